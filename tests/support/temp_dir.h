// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends; optionally installed as the data folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/files.h"

namespace testing_support {

class TempDir {
 public:
  explicit TempDir(bool as_data_dir = true) {
    std::string pattern = (std::filesystem::temp_directory_path() / "spiritwalk-test-XXXXXX").string();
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
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Names of the entries directly in the folder.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.insert(e.path().filename().string());
    return names;
  }

 private:
  std::string path_;
  bool installed_ = false;
};

}  // namespace testing_support
