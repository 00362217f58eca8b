// The private data folder and whole-file access. Replacing a file always goes
// through a temporary file in the same folder and a rename, so a crash or a
// power cut leaves either the old or the new content, never a cut-short file.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/error.h"
#include "platform/log.h"
#include "platform/text_format.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string& data_dir_storage() {
  static std::string dir;
  return dir;
}

std::string strip_trailing_slashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::string default_data_dir() {
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return strip_trailing_slashes(xdg) + "/spiritwalk";
  return home_dir() + "/.local/share/spiritwalk";
}

void ensure_dir(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) log_error("the data folder '" + dir + "' could not be created: " + ec.message());
}

std::string errno_text() { return std::strerror(errno); }

std::string parent_dir(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Write the whole buffer, retrying short writes and interrupted calls.
bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::string> read_all(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

}  // namespace

const std::string& data_dir() {
  std::string& dir = data_dir_storage();
  if (dir.empty()) {
    dir = default_data_dir();
    ensure_dir(dir);
  }
  return dir;
}

void set_data_dir(const std::string& dir) {
  if (dir.empty()) {
    // Back to the default folder on next use.
    data_dir_storage().clear();
    return;
  }
  data_dir_storage() = strip_trailing_slashes(dir);
  ensure_dir(data_dir_storage());
}

std::string data_path(const std::string& name) { return data_dir() + "/" + name; }

bool file_exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<std::string> read_text_file(const std::string& path) {
  auto text = read_all(path);
  if (text && text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
  return text;
}

std::optional<std::string> read_binary_file(const std::string& path) { return read_all(path); }

void write_file_atomic(const std::string& path, const std::string& content) {
  if (path.empty()) throw ArgumentError("write_file_atomic: empty path");
  static std::atomic<unsigned> counter{0};
  const std::string dir = parent_dir(path);
  const std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw Error("cannot write '" + path + "': " + errno_text());
  auto fail = [&](const char* step) {
    std::string reason = errno_text();
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw Error("cannot write '" + path + "' (" + step + "): " + reason);
  };
  if (!write_all(fd, content.data(), content.size())) fail("write");
  if (::fsync(fd) != 0) fail("sync");
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) fail("close");
  if (::rename(temp.c_str(), path.c_str()) != 0) fail("rename");

  // Make the rename itself durable; a failure here loses nothing already written.
  int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

int remove_stale_temporaries(const std::string& path) {
  // Names are path + ".tmp-<pid>-<n>" (write_file_atomic); a live process may
  // still be writing its own, so only those of dead processes go.
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".tmp-";
  std::error_code ec;
  fs::directory_iterator it(parent_dir(path), ec);
  if (ec) return 0;
  int removed = 0;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos) continue;
    pid_t pid = 0;
    bool digits = true;
    for (size_t i = 0; i < dash; ++i) {
      if (rest[i] < '0' || rest[i] > '9' || pid > 100'000'000) {
        digits = false;
        break;
      }
      pid = pid * 10 + (rest[i] - '0');
    }
    if (!digits || pid <= 0) continue;
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH && ::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

void move_file(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0)
    throw Error("cannot move '" + from + "' to '" + to + "': " + errno_text());
}

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string unreadable_name(const std::string& path, double local_now) {
  const std::string stem = path + ".unreadable-" + format_datetime_compact(local_now);
  std::string name = stem;
  // Anything by that name counts, a folder too: a rename onto it would fail or
  // replace it. A name that cannot even be looked at ends the search (the
  // rename then reports why).
  auto taken = [](const std::string& candidate) {
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(candidate, ec).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
  };
  for (int n = 2; taken(name) && n < 100000; ++n) name = stem + "-" + std::to_string(n);
  return name;
}

DataFolderLock::DataFolderLock(const std::string& dir) {
  const std::string path = dir + "/" + kFileName;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A lock file left in a folder that has since become read-only still locks.
  if (fd_ < 0 && (errno == EACCES || errno == EROFS)) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) {
    reason_ = "the lock file '" + path + "' cannot be opened: " + errno_text();
    return;
  }
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::held;
    // Who holds it, for a person looking at the folder; the lock itself is the flock.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, pid.data(), pid.size(), 0);
    return;
  }
  if (errno == EWOULDBLOCK) {
    state_ = State::busy;
    reason_ = "another copy of the game is using the data folder '" + dir + "'";
  } else {
    reason_ = "the lock file '" + path + "' cannot be locked: " + errno_text();
  }
  ::close(fd_);
  fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
