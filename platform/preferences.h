// Integer key-value preferences, kept in one small file in the data folder
// ("prefs.xml") and replaced atomically on every change.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Preferences {
 public:
  // The process-wide store over data_dir(); reloaded when the data folder changes.
  static Preferences& instance();

  explicit Preferences(std::string path);

  bool has_key(const std::string& key) const;
  int get_int(const std::string& key, int fallback = 0) const;
  void set_int(const std::string& key, int value);
  // Several values with one write of the file (none when nothing changes).
  void set_ints(const std::vector<std::pair<std::string, int>>& values);
  void delete_key(const std::string& key);
  // Written at once by every change; exposed for tests.
  void reload();
  const std::string& path() const { return path_; }

 private:
  void write() const;
  std::string path_;
  std::map<std::string, int> values_;
};

}  // namespace platform
