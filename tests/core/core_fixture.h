// Shared by the core tests: a temporary data folder and the test cipher settings.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/preferences.h"
#include "platform/settings.h"

namespace core_tests {

// Test-only cipher settings; the game's own live in assets/settings.xml.
inline constexpr const char* kTestPassword = "C0FFEE00-1234-4ABC-9DEF-0123456789AB";
inline constexpr const char* kTestSalt = "TestSalt01";

inline void InstallTestSettings(const char* password = kTestPassword, const char* salt = kTestSalt) {
  platform::Settings s;
  s.save_password = password;
  s.save_salt = salt;
  platform::Settings::install(s);
}

// A fresh data folder (and so fresh preferences) for one test, removed after it.
class TempDataDir {
 public:
  TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spiritwalk-core-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    platform::set_data_dir(path_);
  }
  ~TempDataDir() {
    platform::set_data_dir("");
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Fixture files of this test folder.
inline std::string TestData(const std::string& name) {
  return std::string(SPIRITWALK_TEST_DATA_DIR) + "/" + name;
}

}  // namespace core_tests
