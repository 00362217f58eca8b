// The private data folder and whole-file access.
#pragma once

#include <optional>
#include <string>

namespace platform {

// $XDG_DATA_HOME/spiritwalk/ (or ~/.local/share/spiritwalk/) unless set.
// Created on first use. Always ends without a slash.
const std::string& data_dir();
// --data-dir, or a test's temporary folder.
void set_data_dir(const std::string& dir);
// data_dir() + "/" + name.
std::string data_path(const std::string& name);

bool file_exists(const std::string& path);
// The whole file as UTF-8 text, a byte-order mark dropped; nothing if it cannot be read.
std::optional<std::string> read_text_file(const std::string& path);
// The whole file as bytes; nothing if it cannot be read.
std::optional<std::string> read_binary_file(const std::string& path);
// Atomic replace: a temporary file in the same folder, written, flushed and
// synced, then renamed over `path`. An interruption leaves the old or the new
// file whole. Throws platform::Error naming the path on failure.
void write_file_atomic(const std::string& path, const std::string& content);
// Removes the temporary files an interrupted write_file_atomic(path, …) left
// beside `path` (those of processes that are gone); returns how many.
int remove_stale_temporaries(const std::string& path);
// Renames; throws platform::Error on failure.
void move_file(const std::string& from, const std::string& to);
bool remove_file(const std::string& path);
// The name a damaged file is kept under beside `path`:
// path + ".unreadable-<yyyyMMdd-HHmmss>" at the local time given, with "-2",
// "-3", … added while that name is taken, so no kept copy replaces another.
std::string unreadable_name(const std::string& path, double local_now);

// The advisory lock one copy of the game holds on its data folder for the
// whole run: flock() on "spiritwalk.lock" in the folder, released when the
// process ends however it ends.
class DataFolderLock {
 public:
  enum class State {
    held,        // this process holds it
    busy,        // another process holds it
    unavailable  // the lock file cannot be made or opened (a read-only folder)
  };
  static constexpr const char* kFileName = "spiritwalk.lock";

  // Tries once, without waiting.
  explicit DataFolderLock(const std::string& dir);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return state_; }
  // Why it is busy or unavailable, in plain words.
  const std::string& reason() const { return reason_; }

 private:
  int fd_ = -1;
  State state_ = State::unavailable;
  std::string reason_;
};

}  // namespace platform
