#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/error.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDir, OverrideIsUsedAndCreated) {
  TempDir root(false);
  std::string dir = root.path() + "/nested/data";
  platform::set_data_dir(dir + "/");
  EXPECT_EQ(platform::data_dir(), dir);
  EXPECT_EQ(platform::data_path("sdata.kvd"), dir + "/sdata.kvd");
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  platform::set_data_dir("");
}

TEST(DataDir, DefaultFollowsXdgDataHomeThenHome) {
  TempDir root(false);
  platform::set_data_dir("");
  {
    ScopedEnv xdg("XDG_DATA_HOME", (root.path() + "/xdg").c_str());
    EXPECT_EQ(platform::data_dir(), root.path() + "/xdg/spiritwalk");
    EXPECT_TRUE(std::filesystem::is_directory(root.path() + "/xdg/spiritwalk"));
  }
  platform::set_data_dir("");
  {
    // A relative XDG_DATA_HOME is not valid and falls back to the home folder.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/path");
    ScopedEnv home("HOME", root.path().c_str());
    EXPECT_EQ(platform::data_dir(), root.path() + "/.local/share/spiritwalk");
  }
  platform::set_data_dir("");
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  std::string path = platform::data_path("sdata.kvd");
  platform::write_file_atomic(path, "old");
  std::string big(1 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 256);
  platform::write_file_atomic(path, big);
  EXPECT_EQ(platform::read_binary_file(path), big);
  platform::write_file_atomic(path, "");
  EXPECT_EQ(platform::read_binary_file(path), "");
  EXPECT_EQ(dir.entries(), std::set<std::string>{"sdata.kvd"});
}

TEST(Files, FailedWriteThrowsNamingPathAndKeepsTheOldState) {
  TempDir dir;
  // Missing folder: nothing can be created.
  std::string missing = dir.file("no/such/folder/f.txt");
  try {
    platform::write_file_atomic(missing, "x");
    FAIL() << "expected an error";
  } catch (const platform::Error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  // The rename step fails over a folder: the folder stays and the temporary file is gone.
  std::filesystem::create_directory(dir.file("target"));
  EXPECT_THROW(platform::write_file_atomic(dir.file("target"), "x"), platform::Error);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("target")));
  EXPECT_EQ(dir.entries(), std::set<std::string>{"target"});
}

TEST(Files, ReadTextDropsOnlyALeadingByteOrderMark) {
  TempDir dir;
  platform::write_file_atomic(dir.file("bom.txt"), "\xEF\xBB\xBFhi \xEF\xBB\xBF!");
  EXPECT_EQ(platform::read_text_file(dir.file("bom.txt")), "hi \xEF\xBB\xBF!");
  EXPECT_EQ(platform::read_binary_file(dir.file("bom.txt"))->size(), 10u);
  platform::write_file_atomic(dir.file("short.txt"), "\xEF\xBB");
  EXPECT_EQ(platform::read_text_file(dir.file("short.txt")), "\xEF\xBB");

  EXPECT_EQ(platform::read_text_file(dir.file("absent.txt")), std::nullopt);
  EXPECT_EQ(platform::read_text_file(dir.path()), std::nullopt);  // a folder is not a file
  EXPECT_FALSE(platform::file_exists(dir.path()));
  EXPECT_TRUE(platform::file_exists(dir.file("bom.txt")));
}

TEST(Files, MoveAndRemove) {
  TempDir dir;
  platform::write_file_atomic(dir.file("a"), "1");
  platform::move_file(dir.file("a"), dir.file("b"));
  EXPECT_FALSE(platform::file_exists(dir.file("a")));
  EXPECT_EQ(platform::read_text_file(dir.file("b")), "1");
  EXPECT_THROW(platform::move_file(dir.file("a"), dir.file("c")), platform::Error);
  EXPECT_TRUE(platform::remove_file(dir.file("b")));
  EXPECT_FALSE(platform::remove_file(dir.file("b")));
}

}  // namespace

namespace {

// One holder at a time; the next one is told it is busy and takes the lock
// once the first lets go. A folder where no lock file can be made is told
// apart from a busy one.
TEST(DataFolderLock, OneHolderAtATime) {
  TempDir dir(false);
  {
    platform::DataFolderLock first(dir.path());
    ASSERT_EQ(first.state(), platform::DataFolderLock::State::held) << first.reason();
    platform::DataFolderLock second(dir.path());
    EXPECT_EQ(second.state(), platform::DataFolderLock::State::busy);
    EXPECT_NE(second.reason().find("another copy"), std::string::npos) << second.reason();
    EXPECT_NE(second.reason().find(dir.path()), std::string::npos) << second.reason();
  }
  platform::DataFolderLock again(dir.path());
  EXPECT_EQ(again.state(), platform::DataFolderLock::State::held);
  // The lock file says who holds it, for a person looking at the folder.
  EXPECT_EQ(platform::read_text_file(dir.file("spiritwalk.lock")), std::to_string(::getpid()) + "\n");

  platform::write_file_atomic(dir.file("a-file"), "x");
  platform::DataFolderLock inside_a_file(dir.file("a-file"));
  EXPECT_EQ(inside_a_file.state(), platform::DataFolderLock::State::unavailable);
  EXPECT_FALSE(inside_a_file.reason().empty());
}

// A kept copy never replaces another: anything of that name counts, a folder too.
TEST(Files, UnreadableNamesNeverRepeat) {
  TempDir dir(false);
  const std::string path = dir.file("prefs.xml");
  const double local = 1798761600.0;  // 2027-01-01 00:00:00
  const std::string first = platform::unreadable_name(path, local);
  EXPECT_EQ(first, path + ".unreadable-20270101-000000");
  platform::write_file_atomic(first, "1");
  EXPECT_EQ(platform::unreadable_name(path, local), first + "-2");
  std::filesystem::create_directory(first + "-2");
  EXPECT_EQ(platform::unreadable_name(path, local), first + "-3");
  EXPECT_EQ(platform::unreadable_name(path, local + 1.0), path + ".unreadable-20270101-000001");
}

}  // namespace
