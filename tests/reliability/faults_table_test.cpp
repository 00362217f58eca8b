// The built game under the faults a player's machine really ends up with.
// One table: each row is a fixture data folder (and, where the row needs it,
// a copy of the game's files), the game run headless over it, and what the
// player sees, what the log says, the exit status and what is on disk
// afterwards. The saves are the game's own: written by the built game, with
// its own settings, then damaged as the row says.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/RijndaelManagedEncryption.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "tests/support/temp_dir.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using Crypto::RijndaelManagedEncryption;

// The game's own settings: the fixture saves must be what the built game reads.
const platform::Settings& GameSettings() {
  // Loaded on the first call and kept for the rest of the process, so the fixtures are encrypted
  // and decrypted with the same settings throughout.
  static const platform::Settings settings =
      platform::Settings::load_file(std::string(SPIRITWALK_ASSETS_DIR) + "/settings.xml");
  return settings;
}
// The settings are installed before the cipher is used, since the call itself receives only the
// text and the salt.
std::string Encrypt(const std::string& plain) {
  platform::Settings::install(GameSettings());
  return RijndaelManagedEncryption::EncryptRijndael(plain, GameSettings().save_salt);
}
// A failed decryption comes back as nullopt instead of an exception, so a check can say "no
// readable save" and the table goes on.
std::optional<std::string> Decrypt(const std::string& cipher) {
  platform::Settings::install(GameSettings());
  try {
    return RijndaelManagedEncryption::DecryptRijndael(cipher, GameSettings().save_salt);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string Read(const fs::path& path) { return platform::read_binary_file(path.string()).value_or("<none>"); }
void Write(const fs::path& path, const std::string& text) { platform::write_file_atomic(path.string(), text); }

// Changes the first occurrence only. When `from` is absent the test fails, but the text is
// returned as it was: without that check a row could run over an undamaged save and seem to pass.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// How a run goes.
struct RunOptions {
  std::vector<std::string> flags;  // after --headless --test-scene --data-dir
  rlim_t file_size_limit = 0;      // 0: none
  bool unprivileged = false;       // as a user the folder's permissions bind (root ignores them)
  // While the game runs (its pid and the path of its output); the game then
  // runs until it quits by itself.
  std::function<void(pid_t, const std::string&)> during;
};

struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal
  std::string output;
};

constexpr uid_t kNobody = 65534;

bool IsRoot() { return ::geteuid() == 0; }

// Starts the game in a child process, copies its output to output_file from a thread, lets
// `during` act on the live process, then polls until it ends. An exit status of 126 means the user
// could not be changed and 127 that the game could not be executed, so neither is mistaken for a
// status the table expects.
Outcome RunGame(const fs::path& data, const RunOptions& o, const fs::path& output_file) {
  std::vector<std::string> args = {SPIRITWALK_GAME_EXE, "--headless", "--test-scene", "--data-dir", data.string()};
  args.insert(args.end(), o.flags.begin(), o.flags.end());
  // Through a pipe, so that a file-size limit on the game never cuts its own output.
  int pipe_fds[2];
  // dup2 gives the game descriptors 1 and 2 without the close-on-exec flag, and the originals
  // close at exec. No stray write end then stays open in the game to hold back the end of file the
  // copier waits for. On failure the returned status is -1, which no row expects.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  const int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_fds[1], 1);
    ::dup2(pipe_fds[1], 2);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Set as both the soft and the hard limit, and in the child alone, so the test process can
    // still write files of any size.
    if (o.file_size_limit) {
      rlimit limit{o.file_size_limit, o.file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The group has to change before the user: once the process has given up root, setgid would be
    // refused.
    if (o.unprivileged && IsRoot() && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(126);
    // execv wants a null-terminated array of mutable pointers. They point into the strings of
    // `args`, which stay in place until the exec replaces the process.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  // Keeps the pipe drained, since a game that filled it would block on its own output. It also
  // keeps the file current for WaitFor while the game runs. The loop ends at end of file, once the
  // game's write ends are gone and the parent has closed its own; the thread owns both descriptors
  // and closes them.
  std::thread copier([read_end = pipe_fds[0], out] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(read_end, buffer, sizeof buffer)) != 0;) {
      // A read interrupted by a signal is tried again; other errors, and a short write, end the
      // copy.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || ::write(out, buffer, static_cast<size_t>(n)) != n) break;
    }
    ::close(read_end);
    ::close(out);
  });
  // Runs on this thread while the copier works, so it may read the output file as it grows. The
  // time limit below starts only after it returns.
  if (o.during) o.during(pid, output_file.string());
  // A run that hangs is a finding too: two minutes, then it is killed.
  int status = 0;
  // `waited` adds up the 10 ms sleeps rather than reading a clock: the limit is passed after about
  // 12,000 rounds, so the real time is two minutes or a little more.
  for (int waited = 0;; waited += 10) {
    // With WNOHANG the call returns 0 while the game is still running, and the loop goes on to the
    // sleep.
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    if (waited > 120'000) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "the game did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The output is read only after the join; before it, the last lines could still be in the pipe.
  copier.join();
  Outcome r;
  // As a shell reports it: a run ended by SIGKILL, signal 9, gives 137.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.output = Read(output_file);
  return r;
}

// Waits until the game's output holds `fragment` (the save has been read).
bool WaitFor(const std::string& output_file, const std::string& fragment, int seconds = 60) {
  // Twenty looks a second, 50 ms apart, so the default of 60 seconds makes 1,200 tries. Running
  // out of time returns false and leaves the failure to the caller.
  for (int i = 0; i < seconds * 20; ++i) {
    if (Read(output_file).find(fragment) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The names and bytes of the files in a folder.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  // A path that is not a folder gives an empty map instead of an exception. The row that puts a
  // file in the folder's place needs this when its state before the run is recorded.
  if (!fs::is_directory(dir, ec)) return files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = Read(e.path());
  return files;
}

// One row's world: a fixture data folder, the game's files when the row
// changes them, and what was on disk before the run.
class Case {
 public:
  testing_support::TempDir root{false};
  // Built from root.path(), so `root` has to stay declared before it: members are initialised in
  // the order of declaration.
  fs::path data = fs::path(root.path()) / "data";
  fs::path assets;  // empty: the game's own
  // Filled by the test after the row's arrange step and before the run, so it holds the damaged
  // state, not the good one.
  std::map<std::string, std::string> before;
  // Set before the on_disk step is called, which lets a row look at the output again there.
  Outcome outcome;

  Case() { fs::create_directories(data); }
  fs::path Save() const { return data / "sdata.kvd"; }
  fs::path Prefs() const { return data / "prefs.xml"; }
  // A copy of the game's files to change.
  fs::path OwnAssets() {
    // Has to be called while the row is arranged, because WithAssets later passes this path to the
    // game. Working on a copy keeps the change from reaching the other rows.
    assets = fs::path(root.path()) / "assets";
    fs::copy(SPIRITWALK_ASSETS_DIR, assets, fs::copy_options::recursive);
    return assets;
  }
  // The files beginning with `prefix`.
  std::vector<std::string> Named(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Files(data))
      if (name.starts_with(prefix)) names.push_back(name);
    return names;
  }
  // What the game's save holds now (nullopt: none or unreadable).
  std::optional<std::string> SavedText() const {
    if (!fs::exists(Save())) return std::nullopt;
    return Decrypt(Read(Save()));
  }
  // The data folder as it was, the lock file aside (a run that stops at
  // start-up may have taken the lock: it holds no data).
  void ExpectUntouched() const {
    // Compares names as well as bytes, so a file added beside the save counts as a change. The
    // lock file is erased from both sides because it may be there before the run, after it, or not
    // at all.
    auto after = Files(data);
    after.erase(platform::DataFolderLock::kFileName);
    auto was = before;
    was.erase(platform::DataFolderLock::kFileName);
    EXPECT_EQ(after, was) << "the data folder changed";
  }
};

// Declared early for FixturePlain, which comes before the definition. The default of 30 frames
// stands here only, as C++ does not let the definition repeat it.
RunOptions Frames(int n = 30);

// A save the built game wrote, with a name of its own so that a read is told
// from a new game: "<username>Fixture</username>".
const std::string& FixturePlain() {
  // The game runs once, over an empty folder, the first time a row asks for the text; later calls
  // return the same string. Rows change copies of it, so one row's damage never reaches another.
  static const std::string plain = [] {
    Case c;
    const Outcome r = RunGame(c.data, Frames(20), fs::path(c.root.path()) / "out.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::optional<std::string> text = c.SavedText();
    EXPECT_TRUE(text) << "the game wrote no readable save";
    return Replace(text.value_or(""), "<username>Player</username>", "<username>Fixture</username>");
  }();
  return plain;
}
// Finding this name in a save afterwards means that the fixture was read; its absence means that a
// new game was started.
constexpr const char* kFixtureName = "<username>Fixture</username>";

// A good save with its preferences, as an earlier run left them.
void GoodSave(Case& c) {
  // Leaves the file and the preference "save" in agreement, so a row that then damages one of them
  // tests that fault alone.
  Write(c.Save(), Encrypt(FixturePlain()));
  Write(c.Prefs(), "<prefs>\n\t<int name=\"app_version\">1</int>\n\t<int name=\"save\">1</int>\n</prefs>\n");
}

// ----- what is on disk afterwards -----

void ReadAndKept(const Case& c) {
  // Looks for the name in the decrypted text instead of comparing bytes, because the game writes
  // its save again before it ends.
  const auto text = c.SavedText();
  ASSERT_TRUE(text);
  EXPECT_NE(text->find(kFixtureName), std::string::npos) << "the save was not the one read";
  EXPECT_TRUE(c.Named("sdata.kvd.unreadable-").empty());
  EXPECT_TRUE(c.Named("sdata.kvd.tmp-").empty());
  EXPECT_NE(Read(c.Prefs()).find("<int name=\"save\">1</int>"), std::string::npos) << "the preference follows the file";
}

void KeptAsideAndNewGame(const Case& c) {
  // A failed ASSERT leaves only this helper, not the row's on_disk function that called it, so
  // whatever follows there still runs and must cope with a missing save.
  const auto kept = c.Named("sdata.kvd.unreadable-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Read(c.data / kept[0]), c.before.at("sdata.kvd")) << "kept byte for byte";
  const auto text = c.SavedText();
  ASSERT_TRUE(text) << "the new game is saved beside it";
  EXPECT_EQ(text->find(kFixtureName), std::string::npos);
}

void SaveUnchanged(const Case& c) {
  // Here the bytes are compared: a save that fails must leave the previous file exactly as it was,
  // with no temporary beside it.
  EXPECT_EQ(Read(c.Save()), c.before.at("sdata.kvd"));
  EXPECT_TRUE(c.Named("sdata.kvd.tmp-").empty());
  EXPECT_TRUE(c.Named("sdata.kvd.unreadable-").empty());
}

// ----- the table -----

struct Row {
  std::string name;
  std::function<void(Case&)> arrange;
  // Called after `arrange`, so it can use what that step set up, such as the path of the copied
  // assets.
  std::function<RunOptions(Case&)> run;
  // An empty string means that nothing is required, and the row is printed with "-" in its place.
  std::string player_sees;  // in the output: the plain message, or the alert the game opens
  std::vector<std::string> log_says;
  // A 3 also changes how the row is run: the test then holds the lock of the data folder itself,
  // playing the copy already running.
  int exit_status;
  std::function<void(Case&)> on_disk;
};

RunOptions Frames(int n) {
  RunOptions o;
  o.flags = {"--frames", std::to_string(n)};
  return o;
}
// Reads c.assets, so the row's arrange step must have called OwnAssets; otherwise the game would
// be given an empty path.
RunOptions WithAssets(Case& c, int n = 30) {
  RunOptions o = Frames(n);
  o.flags.push_back("--assets");
  o.flags.push_back(c.assets.string());
  return o;
}

// A folder only its owner may enter, made read-only for the run (as a user
// the permissions bind).
void ReadOnly(Case& c) {
  // Permissions do not bind root, so the game will run as kNobody. That user gets the data folder
  // and its files, and may pass through the root folder without listing it.
  if (IsRoot()) {
    fs::permissions(c.root.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // The `!` makes use of the result: GCC warns about an ignored return value even when it is
    // cast to void directly.
    for (const auto& e : fs::directory_iterator(c.data)) (void)!::chown(e.path().c_str(), kNobody, kNobody);
    (void)!::chown(c.data.c_str(), kNobody, kNobody);
  }
  for (const auto& e : fs::directory_iterator(c.data))
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Without write permission on the folder no file can be created, renamed or removed in it, which
  // stops both a temporary file and the moving aside of a damaged save.
  fs::permissions(c.data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}
void Writable(Case& c) {
  // The folder comes before its files. Removing files needs write permission on the folder that
  // holds them, so the rows that call ReadOnly undo it first in their checks.
  fs::permissions(c.data, fs::perms::owner_all);
  for (const auto& e : fs::directory_iterator(c.data)) fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write);
}

// A database with one change, in a copy of the game's files.
std::function<void(Case&)> Database(std::function<std::string(const std::string&)> change) {
  // The returned function keeps its own copy of `change`, since it runs long after this call is
  // over. It puts a good save in place as well, so that ExpectUntouched has something to protect.
  return [change](Case& c) {
    GoodSave(c);
    const fs::path db = c.OwnAssets() / "db.xml";
    Write(db, change(Read(db)));
  };
}
std::function<void(Case&)> SettingsFile(std::function<std::string(const std::string&)> change) {
  return [change](Case& c) {
    GoodSave(c);
    const fs::path file = c.OwnAssets() / "settings.xml";
    // An empty std::function, as made from nullptr, stands for removing the file altogether.
    if (!change) {
      fs::remove(file);
      return;
    }
    Write(file, change(Read(file)));
  };
}
// Cuts the first such element only, tags included. The closing tag is the name plus three
// characters: for "exp", "</exp>" is 6 long. In the database row this is why the expected message
// names level #1.
std::string WithoutElement(const std::string& text, const std::string& name) {
  const size_t at = text.find("<" + name + ">");
  const size_t end = text.find("</" + name + ">", at);
  EXPECT_NE(at, std::string::npos) << name;
  return text.substr(0, at) + text.substr(end + name.size() + 3);
}
// Keeps the pair of tags and drops what is between them, so the game meets a list that exists but
// holds no record.
std::string EmptyList(const std::string& text, const std::string& name) {
  const size_t at = text.find("<" + name + ">");
  const size_t end = text.find("</" + name + ">", at);
  EXPECT_NE(at, std::string::npos) << name;
  return text.substr(0, at) + "<" + name + "></" + name + ">" + text.substr(end + name.size() + 3);
}

// Printed once the save has been read. The signals test waits for this line before it touches the
// running game.
const char* kReadSave = "save: the save file was read";
const char* kToldUnreadable = "save: the player will be told \"save_unreadable\"";
const char* kCannotStart = "spiritwalk: The game cannot start: ";
// Serves in both directions: two rows with an unwritable save and the one with a file for a folder
// require it, and the row where the alert was already shown requires its absence.
const char* kNotSaved = "spiritwalk: The game could not be saved: its file cannot be written";

// Building the table runs no game and writes no file. The fixtures are made inside the functions
// each row carries, when its turn comes.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  // ----- the save file decides whether a save exists -----
  rows.push_back({"prefs.xml deleted (or a first save killed before it), with a good sdata.kvd",
                  [](Case& c) {
                    GoodSave(c);
                    fs::remove(c.Prefs());
                  },
                  [](Case&) { return Frames(); }, "", {kReadSave, "the preference \"save\" was missing"}, 0,
                  ReadAndKept});
  // An empty preferences file is treated as damaged, not as missing: a copy is kept under its own
  // name, while the save is still read and the preference written again.
  rows.push_back({"prefs.xml emptied, with a good sdata.kvd",
                  [](Case& c) {
                    GoodSave(c);
                    Write(c.Prefs(), "");
                  },
                  [](Case&) { return Frames(); }, "", {kReadSave, "the preferences file"}, 0,
                  [](Case& c) {
                    ReadAndKept(c);
                    ASSERT_EQ(c.Named("prefs.xml.unreadable-").size(), 1u);
                  }});
  rows.push_back({"prefs.xml damaged, with a good sdata.kvd",
                  [](Case& c) {
                    GoodSave(c);
                    Write(c.Prefs(), "<prefs>\n\t<int name=\"save\">1</in");
                  },
                  [](Case&) { return Frames(); }, "", {kReadSave, "is unreadable"}, 0, ReadAndKept});
  rows.push_back({"a second damaged prefs.xml: each kept copy has its own name",
                  [](Case& c) {
                    GoodSave(c);
                    // Planted under a name of the form the game uses for its copies. The new copy
                    // must not replace it, so two files are expected and this one keeps its text.
                    Write(c.data / "prefs.xml.unreadable-20260101-000000", "the first damaged copy");
                    Write(c.Prefs(), "<prefs><int name=");
                  },
                  [](Case&) { return Frames(); }, "", {kReadSave}, 0,
                  [](Case& c) {
                    ReadAndKept(c);
                    ASSERT_EQ(c.Named("prefs.xml.unreadable-").size(), 2u);
                    EXPECT_EQ(Read(c.data / "prefs.xml.unreadable-20260101-000000"), "the first damaged copy");
                  }});
  rows.push_back({"DeleteSave cut off between its two steps (an empty file, the preference still there)",
                  [](Case& c) {
                    GoodSave(c);
                    // An empty save counts as no save: a new game starts, nothing is kept aside,
                    // and the log says the file is empty instead of unreadable.
                    Write(c.Save(), "");
                  },
                  [](Case&) { return Frames(); }, "", {"save: the save file is empty"}, 0,
                  [](Case& c) {
                    EXPECT_TRUE(c.Named("sdata.kvd.unreadable-").empty()) << "never reported unreadable";
                    const auto text = c.SavedText();
                    ASSERT_TRUE(text);
                    EXPECT_EQ(text->find(kFixtureName), std::string::npos);
                  }});
  // ----- unreadable saves: kept aside, the player told -----
  rows.push_back({"a save that decrypts into garbage text",
                  [](Case& c) {
                    GoodSave(c);
                    // Encrypted properly, so the decryption itself succeeds and the fault is found
                    // only when the sections are looked for.
                    Write(c.Save(), Encrypt("<save_data>\nrubbish, not a save\n</save_data>"));
                  },
                  [](Case&) { return Frames(); }, kToldUnreadable, {"no UserInfo section"}, 0, KeptAsideAndNewGame});
  rows.push_back({"a container without \"UserInfo\"",
                  [](Case& c) {
                    GoodSave(c);
                    const std::string& plain = FixturePlain();
                    const size_t at = plain.find("\t<UserInfo>");
                    // The 14 is the length of the text searched for: a tab, the 11 characters of
                    // "</UserInfo>" and two line ends. The section goes together with its blank
                    // line, leaving the rest of the container in its usual form.
                    const size_t end = plain.find("\t</UserInfo>\n\n") + 14;
                    Write(c.Save(), Encrypt(plain.substr(0, at) + plain.substr(end)));
                  },
                  [](Case&) { return Frames(); }, kToldUnreadable, {"no UserInfo section"}, 0, KeptAsideAndNewGame});
  rows.push_back({"a flipped byte: a block decrypts into random bytes",
                  [](Case& c) {
                    GoodSave(c);
                    std::string file = Read(c.Save());
                    // Picks a letter that differs from the one there, so the file is sure to
                    // change. The expected log line shows that the damage is noticed in the
                    // decrypted text, not as a failure to decrypt.
                    file[200] = file[200] == 'A' ? 'B' : 'A';
                    Write(c.Save(), file);
                  },
                  [](Case&) { return Frames(); }, kToldUnreadable, {"not clean UTF-8 text"}, 0, KeptAsideAndNewGame});
  rows.push_back({"a lock read, then a later section broken: kept aside, and the new game is not locked",
                  [](Case& c) {
                    GoodSave(c);
                    std::string plain = FixturePlain();
                    // Steps over the 13 characters of "<EndLockTime>" to replace the value alone,
                    // whatever the fixture holds there.
                    const size_t at = plain.find("<EndLockTime>") + 13;
                    plain.replace(at, plain.find("</EndLockTime>") - at, "2999-01-01 00:00:00");
                    // "maybe" makes a later section fail after the lock has been read. If values
                    // from the half-read save stayed in memory, the new game would write the year
                    // 2999 into its own save, and the last check looks for that.
                    Write(c.Save(), Encrypt(Replace(plain, "<token_sent>False</token_sent>", "<token_sent>maybe</token_sent>")));
                  },
                  [](Case&) { return Frames(); }, kToldUnreadable, {"section InGameNoticeManager: 'maybe' is not a boolean"}, 0,
                  [](Case& c) {
                    KeptAsideAndNewGame(c);
                    EXPECT_EQ(c.SavedText().value_or("").find("2999-01-01"), std::string::npos) << "the lock survived";
                  }});
  // ----- values the game can bound: clamped, the rest of the save kept -----
  rows.push_back({"a negative dust, NaN and Infinity in floats and volumes",
                  [](Case& c) {
                    GoodSave(c);
                    std::string plain = Replace(FixturePlain(), "<dust>0</dust>", "<dust>-5</dust>");
                    plain = Replace(plain, "<regen_hp>0</regen_hp>", "<regen_hp>NaN</regen_hp>");
                    // The replacement starts at the opening tag and therefore has to contain it
                    // again; only the closing tag is left from the original.
                    const size_t at = plain.find("<cur_music_volume>");
                    plain.replace(at, plain.find("</cur_music_volume>") - at, "<cur_music_volume>Infinity");
                    Write(c.Save(), Encrypt(plain));
                  },
                  [](Case&) { return Frames(); }, "",
                  {kReadSave, "save: clamped UserInfo <dust> from -5 to 0", "save: clamped UserInfo <regen_hp> from NaN to 0",
                   "save: clamped AudioManager <cur_music_volume> from Infinity to 0.7"},
                  0,
                  [](Case& c) {
                    ReadAndKept(c);
                    // Checks the file written afterwards as well as the log: the corrected values
                    // must be the ones saved, 0 for the dust but 0.7 for the volume.
                    const std::string text = c.SavedText().value_or("");
                    EXPECT_NE(text.find("<dust>0</dust>"), std::string::npos);
                    EXPECT_NE(text.find("<cur_music_volume>0.7</cur_music_volume>"), std::string::npos);
                  }});
  rows.push_back({"a sign index and a level out of range",
                  [](Case& c) {
                    GoodSave(c);
                    // Each value has its own fallback: the sign goes from 7 to 0, while the level
                    // goes from -3 to 1, the lowest level.
                    std::string plain = Replace(FixturePlain(), "<cur_sign>0</cur_sign>", "<cur_sign>7</cur_sign>");
                    plain = Replace(plain, "<cur_test_lvl>1</cur_test_lvl>", "<cur_test_lvl>-3</cur_test_lvl>");
                    Write(c.Save(), Encrypt(plain));
                  },
                  [](Case&) { return Frames(); }, "",
                  {kReadSave, "save: clamped RPGSignManager <cur_sign> from 7 to 0",
                   "save: clamped UserInfo <cur_test_lvl> from -3 to 1"},
                  0, ReadAndKept});
  // ----- where the save cannot be written -----
  rows.push_back({"an unreadable save in a read-only folder: not kept, and this game is not saved",
                  [](Case& c) {
                    GoodSave(c);
                    // Moving the file aside is a rename, which the read-only folder refuses.
                    // Saving then has to stay off for the whole run, since a new game written here
                    // would destroy the only copy.
                    Write(c.Save(), "not a save at all");
                    ReadOnly(c);
                  },
                  [](Case&) {
                    RunOptions o = Frames();
                    o.unprivileged = true;
                    return o;
                  },
                  "save: the player will be told \"save_not_kept\"",
                  {"nor moved aside", "is not saved in this run", "saving is off for this run"}, 0,
                  [](Case& c) {
                    Writable(c);
                    EXPECT_EQ(Read(c.Save()), "not a save at all");
                    // The two are the save and the preferences, so not even a lock file was added.
                    EXPECT_EQ(Files(c.data).size(), 2u) << "nothing added beside it";
                  }});
  rows.push_back({"a good save in a read-only folder: read, and the failed save is told",
                  [](Case& c) {
                    GoodSave(c);
                    ReadOnly(c);
                  },
                  [](Case&) {
                    RunOptions o = Frames();
                    // Without this a test run as root would write to the folder in spite of its
                    // permissions, and the save would not fail.
                    o.unprivileged = true;
                    return o;
                  },
                  kNotSaved, {kReadSave, "save failed: cannot write"}, 0,
                  [](Case& c) {
                    Writable(c);
                    SaveUnchanged(c);
                  }});
  rows.push_back({"a save past the file-size limit (ulimit -f): an error, not SIGXFSZ",
                  GoodSave,
                  [](Case&) {
                    RunOptions o = Frames();
                    // Smaller than the save, so the write fails on the way. By default Linux ends
                    // a process that crosses the limit with SIGXFSZ, which would not give the exit
                    // status 0 expected here; "File too large" is the ordinary error for the same
                    // event.
                    o.file_size_limit = 4096;
                    return o;
                  },
                  kNotSaved, {kReadSave, "save failed: cannot write", "File too large"}, 0, SaveUnchanged});
  rows.push_back({"a failed save going to the background: told once in the game, not again at the quit",
                  GoodSave,
                  [](Case&) {
                    RunOptions o = Frames(40);
                    // The save fails at frame 20, and the frames left after the return at 21 give
                    // the game time to show its alert before it quits at 40.
                    o.flags.insert(o.flags.end(), {"--at", "20:background", "--at", "21:foreground"});
                    o.file_size_limit = 4096;
                    return o;
                  },
                  "save: the player is told that the game could not be saved", {kReadSave, "save failed: cannot write"},
                  0,
                  [](Case& c) {
                    SaveUnchanged(c);
                    EXPECT_EQ(c.outcome.output.find(kNotSaved), std::string::npos) << "told twice";
                  }});
  rows.push_back({"a data folder that is a file",
                  [](Case& c) {
                    // The Case has already created the folder, so it must go before a file can
                    // take its name. The state recorded before the run is then empty, and the
                    // check reads the file directly.
                    fs::remove_all(c.data);
                    Write(c.data, "a file where the folder should be");
                  },
                  [](Case&) { return Frames(); }, kNotSaved, {"save failed: cannot write"}, 0,
                  [](Case& c) { EXPECT_EQ(Read(c.data), "a file where the folder should be"); }});
  // Nothing in the row itself starts another copy: the exit status 3 tells the test to take the
  // lock before the run.
  rows.push_back({"a second copy of the game on the same data folder",
                  GoodSave,
                  [](Case&) { return Frames(); }, "spiritwalk: Spiritwalk is already running with the data folder",
                  {}, 3, [](Case& c) { c.ExpectUntouched(); }});
  // ----- a broken installation stops the start-up, the save untouched -----
  rows.push_back({"the database without an element of a record",
                  Database([](const std::string& db) { return WithoutElement(db, "exp"); }),
                  [](Case& c) { return WithAssets(c); },
                  std::string(kCannotStart) + "its database is damaged (game database: gameinfo/levels/level #1 (id 1) has no element <exp>)",
                  {}, 1, [](Case& c) { c.ExpectUntouched(); }});
  // Only the start of the message is compared; the rest depends on where the cut falls in the
  // database.
  rows.push_back({"the database cut short",
                  Database([](const std::string& db) { return db.substr(0, db.size() / 2); }),
                  [](Case& c) { return WithAssets(c); }, std::string(kCannotStart) + "its database is damaged (game database: ",
                  {}, 1, [](Case& c) { c.ExpectUntouched(); }});
  rows.push_back({"the database missing",
                  [](Case& c) {
                    // The good save is put there first, to show that a start refused for a missing
                    // database leaves it alone.
                    GoodSave(c);
                    fs::remove(c.OwnAssets() / "db.xml");
                  },
                  [](Case& c) { return WithAssets(c); },
                  std::string(kCannotStart) + "its database is damaged (game database: the resource \"db\" is missing)", {},
                  1, [](Case& c) { c.ExpectUntouched(); }});
  // The file is still well-formed XML, so this passes the parser and must be refused for its
  // content: a list with no records.
  rows.push_back({"an empty <levels>", Database([](const std::string& db) { return EmptyList(db, "levels"); }),
                  [](Case& c) { return WithAssets(c); },
                  std::string(kCannotStart) + "its database is damaged (game database: there is no record gameinfo/levels/level",
                  {}, 1, [](Case& c) { c.ExpectUntouched(); }});
  rows.push_back({"an empty <enemies>", Database([](const std::string& db) { return EmptyList(db, "enemies"); }),
                  [](Case& c) { return WithAssets(c); },
                  std::string(kCannotStart) + "its database is damaged (game database: there is no record gameinfo/enemies/npc",
                  {}, 1, [](Case& c) { c.ExpectUntouched(); }});
  rows.push_back({"assets/settings.xml missing", SettingsFile(nullptr), [](Case& c) { return WithAssets(c); },
                  std::string(kCannotStart) + "its settings are broken (settings.xml is not in the assets)", {}, 1,
                  [](Case& c) { c.ExpectUntouched(); }});
  rows.push_back({"settings without the cipher password",
                  SettingsFile([](const std::string& s) { return WithoutElement(s, "save_password"); }),
                  [](Case& c) { return WithAssets(c); },
                  std::string(kCannotStart) + "its settings are broken (setting 'save_password' is missing)", {}, 1,
                  [](Case& c) { c.ExpectUntouched(); }});
  rows.push_back({"settings without the cipher salt",
                  SettingsFile([](const std::string& s) { return WithoutElement(s, "save_salt"); }),
                  [](Case& c) { return WithAssets(c); },
                  std::string(kCannotStart) + "its settings are broken (setting 'save_salt' is missing)", {}, 1,
                  [](Case& c) { c.ExpectUntouched(); }});
  rows.push_back({"a malformed cipher salt: named, its value never shown",
                  SettingsFile([](const std::string& s) {
                    // Steps over the 11 characters of "<save_salt>" and puts five characters where
                    // ten are required. The expected message gives the name of the setting and the
                    // rule it breaks.
                    const size_t at = s.find("<save_salt>") + 11;
                    return s.substr(0, at) + "short" + s.substr(s.find("</save_salt>"));
                  }),
                  [](Case& c) { return WithAssets(c); },
                  std::string(kCannotStart) + "its settings are broken (setting 'save_salt' is malformed: not 10 characters long)",
                  {}, 1, [](Case& c) { c.ExpectUntouched(); }});
  return rows;
}

TEST(Faults, EachRowAsThePlayerMeetsIt) {
  // Each row gets a fresh Case, and its failures mostly do not stop the loop, so one run reports
  // on the whole table.
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    Case c;
    row.arrange(c);
    // Taken before the lock and the game can add anything, so later differences come from the run.
    c.before = Files(c.data);
    std::optional<platform::DataFolderLock> other_copy;
    // Held until the end of this round of the loop, so the lock is in force for the whole run of
    // the game.
    if (row.exit_status == 3) other_copy.emplace(c.data.string());
    const RunOptions options = row.run(c);
    // For a user other than root, makes sure that the permissions took effect. On a file system
    // that ignores them the row would prove nothing, so it is reported and skipped. Root is left
    // out because access() would grant it the write anyway.
    if (options.unprivileged && !IsRoot() && ::access(c.data.c_str(), W_OK) == 0) {
      ADD_FAILURE() << "the folder could not be made read-only";
      continue;
    }
    c.outcome = RunGame(c.data, options, fs::path(c.root.path()) / "out.txt");
    const std::string& out = c.outcome.output;
    EXPECT_EQ(c.outcome.status, row.exit_status) << out;
    if (!row.player_sees.empty()) {
      EXPECT_NE(out.find(row.player_sees), std::string::npos) << out;
    }
    for (const std::string& line : row.log_says) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // The row as it went, for the record.
    std::string seen = "-";
    // Cuts out the line from the expected text up to its end, so the printed record shows the
    // complete message even where the row gives only its beginning.
    if (const size_t at = out.find(row.player_sees); !row.player_sees.empty() && at != std::string::npos)
      seen = out.substr(at, out.find('\n', at) - at);
    std::printf("[ faults   ] %s: exit %d; the player sees: %s\n", row.name.c_str(), c.outcome.status, seen.c_str());
    // No secret is ever shown.
    EXPECT_EQ(out.find(GameSettings().save_password), std::string::npos);
    EXPECT_EQ(out.find(GameSettings().save_salt), std::string::npos);
    // In a sanitizer build a report can appear in the output although the exit status is the
    // expected one, so the text is searched too.
    EXPECT_EQ(out.find("AddressSanitizer"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
    row.on_disk(c);
  }
}

// A running game: a second copy says so and stops; the signals that close a
// terminal or stop a process save as closing the window does; the headless
// game goes to the background on SIGUSR1 (and saves) and comes back on SIGUSR2.
TEST(Faults, SignalsSaveAndASecondCopyStops) {
  for (int signo : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signo));
    Case c;
    GoodSave(c);
    // A name other than the fixture's, written over the save from GoodSave. Finding it at the end
    // proves that the save made at the quit holds the game read here.
    Write(c.Save(), Encrypt(Replace(FixturePlain(), kFixtureName, "<username>Before</username>")));
    c.before = Files(c.data);
    Outcome second;
    RunOptions o;
    // Runs inside RunGame while the first game is alive. The ASSERT in it leaves only this
    // function; the first game would then get no signal and run until the time limit ends it.
    o.during = [&](pid_t pid, const std::string& output) {
      ASSERT_TRUE(WaitFor(output, kReadSave));
      // The second copy, while the first holds the folder.
      second = RunGame(c.data, Frames(), fs::path(c.root.path()) / "second.txt");
      EXPECT_EQ(Read(c.Save()), c.before.at("sdata.kvd")) << "the second copy touched the save";
      // To the background: the save is written while the game runs.
      ::kill(pid, SIGUSR1);
      bool saved = false;
      // Up to 600 looks 50 ms apart, about 30 seconds. A change in the bytes counts as the save,
      // whatever it contains.
      for (int i = 0; i < 600 && !saved; ++i) {
        saved = Read(c.Save()) != c.before.at("sdata.kvd");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      EXPECT_TRUE(saved) << "SIGUSR1 did not save";
      ::kill(pid, SIGUSR2);
      ::kill(pid, signo);
    };
    // No --frames is given, so the signal sent last is what ends this run.
    const Outcome first = RunGame(c.data, o, fs::path(c.root.path()) / "first.txt");
    EXPECT_EQ(second.status, 3) << second.output;
    EXPECT_NE(second.output.find("Spiritwalk is already running"), std::string::npos) << second.output;
    // Shows that the signal was handled: left to its default action, SIGTERM, number 15, would
    // give 143 here.
    EXPECT_EQ(first.status, 0) << first.output;
    const auto text = c.SavedText();
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("<username>Before</username>"), std::string::npos) << "the quit saved the game it read";
    // The save at the background and the one at the quit must both have put their temporary file
    // in place.
    EXPECT_TRUE(c.Named("sdata.kvd.tmp-").empty());
  }
}

}  // namespace
}  // namespace reliability
