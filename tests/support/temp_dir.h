// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends; optionally installed as the data folder. Tests that
// write and fsync thousands of times ask for a folder in memory (/dev/shm, a
// tmpfs, where there is one): the same files and renames, without waiting on
// the disk.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/files.h"

namespace testing_support {

class TempDir {
 public:
  enum class Place { kTemp, kMemory };

  explicit TempDir(bool as_data_dir = true, Place place = Place::kTemp) {
    std::string pattern = (Base(place) / "spiritwalk-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    if (as_data_dir) {
      platform::set_data_dir(path_);
      installed_ = true;
    }
  }
  ~TempDir() {
    if (installed_) platform::set_data_dir("");
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Whether the folder is on a memory file system.
  bool in_memory() const { return path_.rfind("/dev/shm/", 0) == 0; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Names of the entries directly in the folder.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.insert(e.path().filename().string());
    return names;
  }

 private:
  static std::filesystem::path Base(Place place) {
    std::error_code ec;
    if (place == Place::kMemory && std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
      return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }

  std::string path_;
  bool installed_ = false;
};

}  // namespace testing_support
