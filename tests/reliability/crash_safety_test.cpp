// A save interrupted at any moment: a child process writes the save (the file,
// then the preferences) and is killed with SIGKILL after a random delay; what
// is on disk then must read as the previous save or the new one, whole, and
// the preference must never run ahead of the file.
//
// SPIRITWALK_KILLS sets the number of kills: 1,000 by default, 200 in the
// sanitizer build, where every fork costs a hundred milliseconds (the full
// run there: SPIRITWALK_KILLS=1000).
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/log.h"
#include "tests/reliability/reliability_fixture.h"

namespace reliability {
namespace {

int KillCount() {
  const char* env = std::getenv("SPIRITWALK_KILLS");
  if (env && *env) return std::atoi(env);
#if defined(__SANITIZE_ADDRESS__)
  return 200;
#else
  return 1000;
#endif
}

std::string Section(int gen) {
  return "\t<UserInfo>\n\t\t<gen>" + std::to_string(gen) + "</gen>\n\t</UserInfo>\n\n";
}

class CrashSafety : public RealSave {
 protected:
  int gen_to_write = 0;
  std::vector<int> loaded_gens;

  void SetUp() override {
    RealSave::SetUp();
    // One tiny section: the kills spread over the whole write, not a long build.
    sls->owners.clear();
    sls->before_save = nullptr;
    sls->owners["UserInfo"] = {
        [this] { return Section(gen_to_write); },
        [this](const std::string& text) {
          const size_t at = text.find("<gen>");
          loaded_gens.push_back(at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 5));
        },
        [] {},
    };
  }

  // In the child: the save of `gen`, then its preference, then exit.
  [[noreturn]] void WriteInChild(int gen) {
    gen_to_write = gen;
    try {
      sls->Save();
      Prefs().set_int("gen", gen);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }

  // What a new run reads: the generation in the file (-1: nothing read).
  int LoadFromDisk() {
    Prefs().reload();
    loaded_gens.clear();
    sls->loaded = false;
    sls->unreadable_reason.clear();
    sls->Load();
    EXPECT_TRUE(sls->unreadable_reason.empty()) << sls->unreadable_reason;
    return loaded_gens.size() == 1 ? loaded_gens[0] : -1;
  }

  // Temporary files a killed write left behind.
  int TemporaryFiles() {
    int n = 0;
    for (const std::string& name : dir.entries())
      if (name.find(".tmp-") != std::string::npos) ++n;
    return n;
  }
};

void SleepMicros(int64_t us) {
  timespec ts{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

TEST_F(CrashSafety, EveryKillLeavesTheOldSaveOrTheNewOneWhole) {
  platform::LogCapture quiet;
  sls->loaded = true;
  gen_to_write = 0;
  sls->Save();
  Prefs().set_int("gen", 0);

  // How long a whole save takes in a child, fork to exit: the delays spread
  // over that span and a little past it.
  using Clock = std::chrono::steady_clock;
  std::vector<int64_t> spans;
  for (int i = 0; i < 7; ++i) {
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) WriteInChild(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    spans.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
  }
  std::sort(spans.begin(), spans.end());
  const int64_t span_us = spans[spans.size() / 2];  // the median: one slow sync must not stretch them all
  const int64_t max_delay_us = span_us + span_us / 5;

  std::mt19937_64 random(20261226);
  std::uniform_int_distribution<int64_t> delay(0, max_delay_us);
  const int kills = KillCount();
  int on_disk = 0;
  int killed = 0, finished = 0, mid_write = 0, kept_old = 0, took_new = 0;
  for (int i = 0; i < kills; ++i) {
    const int next = on_disk + 1;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) WriteInChild(next);
    SleepMicros(delay(random));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
      ++killed;
    } else {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the child's save failed at kill " << i;
      ++finished;
    }
    if (TemporaryFiles() > 0) ++mid_write;

    const int pref = (Prefs().reload(), Prefs().get_int("gen", -1));
    const int read = LoadFromDisk();
    ASSERT_TRUE(read == on_disk || read == next) << "kill " << i << ": read generation " << read << ", wanted "
                                                  << on_disk << " or " << next;
    // The preferences are written only after the file is in place.
    ASSERT_TRUE(pref == on_disk || pref == next) << "kill " << i << ": preference " << pref;
    ASSERT_LE(pref, read) << "kill " << i << ": the preference ran ahead of the file";
    ASSERT_TRUE(KeptAside().empty());
    // Loading the save and the preferences cleared what the kill left.
    ASSERT_EQ(TemporaryFiles(), 0) << "kill " << i;
    for (const std::string& name : dir.entries()) ASSERT_FALSE(name.starts_with("prefs.xml.unreadable")) << name;
    (read == next ? took_new : kept_old) += 1;
    on_disk = read;
    // The next child starts from what is on disk, preference included.
    if (pref != read) Prefs().set_int("gen", read);
  }
  std::printf(
      "[ kills    ] %d of %d survived (delays 0-%lld us over a %lld us save): %d killed, %d during the write, "
      "%d finished first; %d kept the old save, %d the new one\n",
      kept_old + took_new, kills, static_cast<long long>(max_delay_us), static_cast<long long>(span_us), killed,
      mid_write, finished, kept_old, took_new);
  RecordProperty("kills", kills);
  RecordProperty("survived", kept_old + took_new);
  RecordProperty("killed_during_write", mid_write);
  EXPECT_EQ(kept_old + took_new, kills);
  // The delays must really land inside the write, or the test proves nothing.
  EXPECT_GT(mid_write, kills / 20);
  EXPECT_GT(took_new, 0);
  EXPECT_GT(kept_old, 0);
}

// The very first save of a new data folder, killed at any moment: the file
// may be in place before its preferences are (the first start then writes
// "save" and "app_version"). Whatever the kill left, the next start reads
// the file if it is there, never reports it unreadable, and never starts a
// new game over it.
TEST_F(CrashSafety, EveryKillOfTheFirstSaveOfANewFolderLeavesItReadable) {
  platform::LogCapture quiet;
  using Clock = std::chrono::steady_clock;
  auto wipe = [&] {
    for (const std::string& name : dir.entries()) std::filesystem::remove_all(dir.file(name));
    Prefs().reload();
  };
  // The first save of a fresh folder: the load of a first run, then the save.
  auto first_save_in_child = [&] {
    try {
      sls->loaded = false;
      sls->Load();
      gen_to_write = 1;
      sls->Save();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  };
  std::vector<int64_t> spans;
  for (int i = 0; i < 7; ++i) {
    wipe();
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) first_save_in_child();
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    spans.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
  }
  std::sort(spans.begin(), spans.end());
  const int64_t max_delay_us = spans[spans.size() / 2] + spans[spans.size() / 2] / 5;

  std::mt19937_64 random(20261227);
  std::uniform_int_distribution<int64_t> delay(0, max_delay_us);
  const int kills = std::max(20, KillCount() / 2);
  int none = 0, read = 0, file_before_prefs = 0;
  for (int i = 0; i < kills; ++i) {
    wipe();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) first_save_in_child();
    SleepMicros(delay(random));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);

    const bool file = platform::file_exists(SavePath());
    const bool pref = (Prefs().reload(), Prefs().has_key("save"));
    ASSERT_TRUE(file || !pref) << "kill " << i << ": the preference ran ahead of the file";
    if (file && !pref) ++file_before_prefs;
    const int gen = LoadFromDisk();  // fails the test on an unreadable save
    ASSERT_TRUE(KeptAside().empty()) << "kill " << i;
    if (file) {
      ASSERT_EQ(gen, 1) << "kill " << i << ": the first save was not read";
      ASSERT_TRUE(Prefs().has_key("save")) << "kill " << i << ": the preference is written again from the file";
      ++read;
    } else {
      ASSERT_EQ(gen, -1) << "kill " << i;
      ++none;
    }
  }
  std::printf("[ kills    ] first save of a new folder: %d kills: %d left no file, %d the file (%d of them before its "
              "preferences), every file read\n",
              kills, none, read, file_before_prefs);
  RecordProperty("first_save_kills", kills);
  RecordProperty("first_save_file_before_prefs", file_before_prefs);
  EXPECT_GT(read, 0);
  EXPECT_GT(none, 0);
}

}  // namespace
}  // namespace reliability

namespace reliability {
namespace {

// Only the temporaries of processes that are gone are removed: a live one may
// still be writing.
TEST(StaleTemporaries, OnlyThoseOfDeadProcessesGo) {
  testing_support::TempDir dir;
  const pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string save = dir.file("sdata.kvd");
  const std::string mine = save + ".tmp-" + std::to_string(::getpid()) + "-0";
  const std::string gone = save + ".tmp-" + std::to_string(dead) + "-3";
  const std::string other = dir.file("prefs.xml.tmp-" + std::to_string(dead) + "-1");
  for (const std::string& name : {save, mine, gone, other, save + ".tmp-x-1", save + ".tmp--1"})
    platform::write_file_atomic(name, "x");
  EXPECT_EQ(platform::remove_stale_temporaries(save), 1);
  EXPECT_FALSE(platform::file_exists(gone));
  for (const std::string& name : {save, mine, other, save + ".tmp-x-1", save + ".tmp--1"})
    EXPECT_TRUE(platform::file_exists(name)) << name;
}

}  // namespace
}  // namespace reliability
