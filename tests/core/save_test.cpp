// The save container with fake owners that record what they are handed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/combat/GameManager.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/NetworkManager.h"
#include "game/core/RijndaelManagedEncryption.h"
#include "game/core/SaveLoadSystem.h"
#include "game/ui/FrameServices.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/run_report.h"
#include "tests/core/core_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_engine.h"

namespace {

using Crypto::RijndaelManagedEncryption;
using testing_support::TestEngine;

// The rows in file order, written out by hand: tag and the empty line after it.
// Row 13 is reserved and has no tag.
const std::vector<std::pair<std::string, bool>> kRows = {
    {"TutorialManager", true},  {"UserInfo", true},         {"SoulInfo", true},        {"GameFlowManager", true},
    {"RPGSystem", true},        {"AudioManager", true},     {"AchivementsManager", true}, {"RPGSignManager", true},
    {"TalentsSystem", true},    {"SignSwitcher", true},     {"UrnSystem", false},      {"ShopManager", false},
    {"", false},                {"CardManager", false},     {"MonsterCardManager", false}, {"DeadController", true},
    {"LanguageSystem", true},   {"TabControl", true},       {"AdventureSystem", true}, {"CurrentEnemyInfo", false},
    {"BackLevel", false},       {"GameBlocker", false},     {"InGameNoticeManager", true}, {"CBtnsManager", true},
};

std::string SectionText(const std::string& tag, int row, bool blank) {
  return "\t<" + tag + ">\n\t\t<row>" + std::to_string(row) + "</row>\n\t</" + tag + ">\n" + (blank ? "\n" : "");
}
std::string Flat(std::string s) {
  std::erase(s, '\n');
  return s;
}

struct FakeOwner {
  std::string text;
  std::vector<std::string> received;
  int resets = 0;
  int app_version_seen = -1;
  bool fail = false;  // Load throws, as a reader meeting a bad value does
};

class SaveContainer : public ::testing::Test {
 protected:
  core_tests::TempDataDir dir;
  std::unique_ptr<TestEngine> t;
  SaveLoadSystem* sls = nullptr;
  std::map<std::string, FakeOwner> fakes;

  void SetUp() override {
    core_tests::InstallTestSettings();
    NewRun();
  }

  // A new start of the app: a fresh engine, manager and fake owners.
  void NewRun() {
    fakes.clear();
    t.reset();
    t = std::make_unique<TestEngine>();
    sls = SaveLoadSystem::Instance();
    sls->owners.clear();
    sls->before_save = nullptr;
    for (size_t i = 0; i < kRows.size(); ++i) {
      const auto& [tag, blank] = kRows[i];
      if (tag.empty()) continue;
      FakeOwner& f = fakes[tag];
      f.text = SectionText(tag, static_cast<int>(i + 1), blank);
      sls->owners[tag] = {
          [&f] { return f.text; },
          [this, &f](const std::string& text) {
            f.received.push_back(text);
            f.app_version_seen = sls->app_version;
            if (f.fail) throw platform::Error("bad value");
          },
          [&f] { ++f.resets; },
      };
    }
  }

  std::string SavePath() const { return dir.file("sdata.kvd"); }
  std::string FileText(const std::string& path) const { return platform::read_binary_file(path).value_or("<none>"); }
  platform::Preferences& Prefs() { return platform::Preferences::instance(); }

  // A save file as an earlier run left it.
  void WriteSave(const std::string& content, bool with_prefs = true) {
    platform::write_file_atomic(SavePath(), content);
    if (with_prefs) {
      Prefs().set_int("save", 1);
      Prefs().set_int("app_version", 1);
    }
  }
  void WriteEncrypted(const std::string& plain) {
    WriteSave(RijndaelManagedEncryption::EncryptRijndael(plain, core_tests::kTestSalt));
  }

  std::vector<std::string> Received(const std::string& tag) { return fakes[tag].received; }
  int TotalReceived() {
    int n = 0;
    for (auto& [tag, f] : fakes) n += static_cast<int>(f.received.size());
    return n;
  }
};

TEST_F(SaveContainer, ContainerTextByteForByte) {
  std::string want = "<save_data>\n";
  for (size_t i = 0; i < kRows.size(); ++i)
    if (!kRows[i].first.empty()) want += SectionText(kRows[i].first, static_cast<int>(i + 1), kRows[i].second);
  want += "</save_data>";
  EXPECT_EQ(sls->BuildContainer(), want);

  // Only the owners that exist are written.
  sls->owners.erase("SoulInfo");
  sls->owners.erase("CBtnsManager");
  const std::string some = sls->BuildContainer();
  EXPECT_EQ(some.find("SoulInfo"), std::string::npos);
  EXPECT_EQ(some.find("CBtnsManager"), std::string::npos);
  EXPECT_TRUE(some.ends_with(SectionText("InGameNoticeManager", 23, true) + "</save_data>"));
}

TEST_F(SaveContainer, AnOwnerWhoseTextCouldBreakTheContainerIsRefused) {
  sls->loaded = true;
  const std::string bad[] = {
      "\t<UserInfo>\n\t</UserInfo>\n",                         // the empty line is missing
      "<UserInfo>\n\t</UserInfo>\n\n",                         // the tab is missing
      "\t<UserInfo>\n\t</SoulInfo>\n\t</UserInfo>\n\n",        // a line that reads as another close tag
      "\t<UserInfo>\n\t<GameBlocker>\n\t</UserInfo>\n\n",      // ... or an open tag
  };
  for (const std::string& text : bad) {
    fakes["UserInfo"].text = text;
    EXPECT_THROW(sls->Save(), platform::Error);
    EXPECT_FALSE(platform::file_exists(SavePath()));
    EXPECT_FALSE(Prefs().has_key("save"));
  }
}

TEST_F(SaveContainer, FirstRunThenSaveThenReload) {
  sls->Load();
  EXPECT_TRUE(sls->loaded);
  EXPECT_EQ(TotalReceived(), 0);
  EXPECT_TRUE(sls->unreadable_reason.empty());

  sls->Save();
  EXPECT_EQ(Prefs().get_int("save", -1), 1);
  EXPECT_EQ(Prefs().get_int("app_version", -1), 1);
  const std::string file = FileText(SavePath());
  EXPECT_TRUE(RijndaelManagedEncryption::IsBase64String(file));
  EXPECT_EQ(file.find_first_of("\r\n "), std::string::npos);  // one line, no newline at the end
  EXPECT_EQ(RijndaelManagedEncryption::DecryptRijndael(file, core_tests::kTestSalt), sls->BuildContainer());

  NewRun();
  sls->Load();
  for (size_t i = 0; i < kRows.size(); ++i) {
    const auto& [tag, blank] = kRows[i];
    if (tag.empty()) continue;
    // Each owner gets exactly its section, tags included, line breaks removed.
    EXPECT_EQ(Received(tag), std::vector<std::string>{Flat(SectionText(tag, static_cast<int>(i + 1), blank))}) << tag;
  }
}

TEST_F(SaveContainer, BrokenInputs) {
  struct Case {
    const char* name;
    std::string body;
    std::map<std::string, std::vector<std::string>> want;
  };
  const Case cases[] = {
      {"a close tag missing: both texts go to the next section's owner",
       "\t<UserInfo>\n\t\t<u/>\n\t</UserInfo>\n\n\t<TutorialManager>\n\t\t<a>1</a>\n\t<SoulInfo>\n\t\t<b>2</b>\n\t</SoulInfo>\n",
       {{"UserInfo", {"\t<UserInfo>\t\t<u/>\t</UserInfo>"}},
        {"SoulInfo", {"\t<TutorialManager>\t\t<a>1</a>\t<SoulInfo>\t\t<b>2</b>\t</SoulInfo>"}}}},
      {"an open tag with a trailing blank is not an open tag",
       "\t<UserInfo> \n\t\t<a>1</a>\n\t</UserInfo>\n\n\t<SoulInfo>\n\t<UserInfo> \n\t</SoulInfo>\n",
       {{"UserInfo", {"\t</UserInfo>"}}, {"SoulInfo", {"\t<SoulInfo>\t<UserInfo> \t</SoulInfo>"}}}},
      {"a section twice is handed over twice",
       "\t<UserInfo>\n\t\t<a>1</a>\n\t</UserInfo>\n\n\t<UserInfo>\n\t\t<a>2</a>\n\t</UserInfo>\n",
       {{"UserInfo", {"\t<UserInfo>\t\t<a>1</a>\t</UserInfo>", "\t<UserInfo>\t\t<a>2</a>\t</UserInfo>"}}}},
      {"carriage returns end lines too",
       "\t<UserInfo>\r\n\t\t<a>1</a>\r\t</UserInfo>\r\n\r\n",
       {{"UserInfo", {"\t<UserInfo>\t\t<a>1</a>\t</UserInfo>"}}}},
      {"lines outside sections are ignored",
       "stray\n\t\t<a>1</a>\n\t<UserInfo>\n\t</UserInfo>\nstray\n\t<CBtnsManager>\n\t\t<c/>\n\t</CBtnsManager>\n",
       {{"UserInfo", {"\t<UserInfo>\t</UserInfo>"}}, {"CBtnsManager", {"\t<CBtnsManager>\t\t<c/>\t</CBtnsManager>"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    WriteEncrypted("<save_data>\n" + c.body + "</save_data>");
    sls->Load();
    EXPECT_TRUE(sls->unreadable_reason.empty()) << sls->unreadable_reason;
    int expected_total = 0;
    for (const auto& [tag, texts] : c.want) {
      EXPECT_EQ(Received(tag), texts) << tag;
      expected_total += static_cast<int>(texts.size());
    }
    EXPECT_EQ(TotalReceived(), expected_total);
  }
}

TEST_F(SaveContainer, LegacyFileIsReadOnceAndRewrittenEncrypted) {
  const std::string legacy = platform::read_binary_file(core_tests::TestData("legacy_save.txt")).value();
  platform::write_file_atomic(SavePath(), legacy);
  Prefs().set_int("save", 1);  // no "app_version": the earlier format
  sls->Load();
  EXPECT_TRUE(sls->unreadable_reason.empty()) << sls->unreadable_reason;
  for (size_t i = 0; i < 22; ++i) {
    if (kRows[i].first.empty()) continue;
    ASSERT_EQ(Received(kRows[i].first).size(), 1u) << kRows[i].first;
    EXPECT_EQ(fakes[kRows[i].first].app_version_seen, 0);  // owners can renumber legacy values
  }
  EXPECT_EQ(Received("CBtnsManager").size(), 0u);  // the legacy container has 22 sections
  EXPECT_EQ(Received("InGameNoticeManager").size(), 0u);
  EXPECT_EQ(sls->app_version, 1);

  sls->Save();
  const std::string file = FileText(SavePath());
  EXPECT_FALSE(file.starts_with("<save_data>"));
  EXPECT_TRUE(RijndaelManagedEncryption::IsBase64String(file));
  EXPECT_EQ(Prefs().get_int("app_version", -1), 1);

  NewRun();
  sls->Load();
  EXPECT_EQ(Received("CBtnsManager").size(), 1u);  // now the encrypted container, all sections
  EXPECT_EQ(fakes["UserInfo"].app_version_seen, 1);
}

TEST_F(SaveContainer, TheContentTellsTheFormatNotThePreference) {
  // An encrypted file under a preference that claims the legacy format, and
  // the other way round: both read.
  WriteEncrypted("<save_data>\n" + SectionText("UserInfo", 2, true) + "</save_data>");
  Prefs().set_int("app_version", 0);
  sls->Load();
  EXPECT_EQ(Received("UserInfo").size(), 1u);

  NewRun();
  WriteSave("<save_data>\n" + SectionText("UserInfo", 2, true) + "</save_data>");
  sls->Load();
  EXPECT_EQ(Received("UserInfo").size(), 1u);
  EXPECT_EQ(fakes["UserInfo"].app_version_seen, 0);
}

TEST_F(SaveContainer, DeleteSave) {
  sls->Load();
  sls->Save();
  sls->DeleteSave();
  EXPECT_TRUE(platform::file_exists(SavePath()));
  EXPECT_EQ(FileText(SavePath()), "");
  EXPECT_FALSE(Prefs().has_key("save"));
  EXPECT_TRUE(sls->notsave);
  sls->Save();  // the rest of the run writes nothing
  EXPECT_EQ(FileText(SavePath()), "");
  EXPECT_FALSE(Prefs().has_key("save"));

  NewRun();
  sls->Load();  // a new game, and the empty file is not "unreadable"
  EXPECT_EQ(TotalReceived(), 0);
  EXPECT_TRUE(sls->unreadable_reason.empty());
  EXPECT_FALSE(sls->notsave);
}

TEST_F(SaveContainer, SaveBeforeLoadTouchesNothing) {
  sls->Load();
  sls->Save();
  const std::string file = FileText(SavePath());
  const std::string prefs = FileText(dir.file("prefs.xml"));

  NewRun();
  for (auto& [tag, f] : fakes) f.text = "\t<" + tag + ">\n\t</" + tag + ">\n";  // empty managers
  platform::LogCapture log;
  sls->Save();
  EXPECT_TRUE(log.contains(platform::LogLevel::warning, "not been loaded"));
  EXPECT_EQ(FileText(SavePath()), file);
  EXPECT_EQ(FileText(dir.file("prefs.xml")), prefs);
}

TEST_F(SaveContainer, NothingIsWrittenWhileAnUpdateIsRequired) {
  sls->Load();
  sls->save_blocked = [] { return true; };
  sls->Save();
  EXPECT_FALSE(platform::file_exists(SavePath()));
  EXPECT_FALSE(Prefs().has_key("save"));
  EXPECT_FALSE(Prefs().has_key("app_version"));
}

TEST_F(SaveContainer, AnInterruptedWriteLeavesTheOldFileLoadable) {
  sls->Load();
  sls->Save();
  const std::string old_file = FileText(SavePath());

  // An owner fails while the container is built: nothing is touched.
  sls->owners["SoulInfo"].save = []() -> std::string { throw platform::Error("cannot build"); };
  EXPECT_THROW(sls->Save(), platform::Error);
  EXPECT_EQ(FileText(SavePath()), old_file);

  // A crash between writing the temporary file and the rename leaves the
  // temporary file behind; the old file still reads.
  platform::write_file_atomic(dir.file("sdata.kvd.tmp-999-0"), "half a fi");
  NewRun();
  sls->Load();
  EXPECT_TRUE(sls->unreadable_reason.empty()) << sls->unreadable_reason;
  EXPECT_EQ(Received("SoulInfo").size(), 1u);
}

TEST_F(SaveContainer, AnUnreadableFileIsKeptAsideAndTheGameStartsNew) {
  auto other_key = [] {
    core_tests::InstallTestSettings("11111111-2222-3333-4444-555555555555");
    std::string c = RijndaelManagedEncryption::EncryptRijndael("<save_data>\n</save_data>", core_tests::kTestSalt);
    core_tests::InstallTestSettings();
    return c;
  };
  const struct {
    const char* name;
    std::string content;
    const char* failing_owner;
  } cases[] = {
      {"not Base64", "this is not base64!", nullptr},
      {"a file of blanks", " \n", nullptr},
      {"another key", other_key(), nullptr},
      {"bad padding", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", nullptr},
      {"a section that fails to parse",
       RijndaelManagedEncryption::EncryptRijndael(
           "<save_data>\n" + SectionText("TutorialManager", 1, true) + SectionText("UserInfo", 2, true) + "</save_data>",
           core_tests::kTestSalt),
       "UserInfo"},
      // Decrypts, but is no save of ours.
      {"a container without the UserInfo section",
       RijndaelManagedEncryption::EncryptRijndael(
           "<save_data>\n" + SectionText("TutorialManager", 1, true) + SectionText("SoulInfo", 3, true) + "</save_data>",
           core_tests::kTestSalt),
       nullptr},
      {"a container that is garbage inside",
       RijndaelManagedEncryption::EncryptRijndael("<save_data>\nnothing of ours\n</save_data>", core_tests::kTestSalt),
       nullptr},
      {"a control character in the text",
       RijndaelManagedEncryption::EncryptRijndael(
           "<save_data>\n" + SectionText("UserInfo", 2, true) + "\x01</save_data>", core_tests::kTestSalt),
       nullptr},
      {"bytes that are not UTF-8",
       RijndaelManagedEncryption::EncryptRijndael(
           "<save_data>\n" + SectionText("UserInfo", 2, true) + "\xC3\x28</save_data>", core_tests::kTestSalt),
       nullptr},
      {"a C1 control in UTF-8",
       RijndaelManagedEncryption::EncryptRijndael(
           "<save_data>\n" + SectionText("UserInfo", 2, true) + "\xC2\x85</save_data>", core_tests::kTestSalt),
       nullptr},
      {"a legacy plain file with a control character",
       "<save_data>\n" + SectionText("UserInfo", 2, true) + "\x7F</save_data>", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    NewRun();
    if (c.failing_owner) fakes[c.failing_owner].fail = true;
    WriteSave(c.content);
    int told = 0;
    std::string told_reason;
    sls->on_unreadable = [&](const std::string& reason) {
      ++told;
      told_reason = reason;
    };
    platform::LogCapture log;
    EXPECT_NO_THROW(sls->Load());

    // Kept aside under the date of the local clock, content and all.
    const std::string aside = SavePath() + ".unreadable-20270101-000000";
    EXPECT_EQ(sls->unreadable_path, aside);
    EXPECT_EQ(FileText(aside), c.content);
    EXPECT_FALSE(platform::file_exists(SavePath()));
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(told_reason.empty());
    EXPECT_EQ(sls->unreadable_reason, told_reason);
    EXPECT_EQ(sls->save_warning, "save_unreadable");
    EXPECT_FALSE(sls->save_exists);
    EXPECT_TRUE(log.contains(platform::LogLevel::error, told_reason));
    // Every owner is back at its defaults, also those loaded before the failure.
    for (auto& [tag, f] : fakes) EXPECT_EQ(f.resets, 1) << tag;

    // The game goes on and saves a new, readable file beside the old one.
    sls->Save();
    EXPECT_EQ(FileText(aside), c.content);
    NewRun();
    sls->Load();
    EXPECT_TRUE(sls->unreadable_reason.empty());
    EXPECT_EQ(Received("UserInfo").size(), 1u);
  }
}

TEST_F(SaveContainer, MissingCipherSettingsStopTheLoadAndTouchNothing) {
  WriteEncrypted("<save_data>\n" + SectionText("UserInfo", 2, true) + "</save_data>");
  const std::string file = FileText(SavePath());
  core_tests::InstallTestSettings("", "");
  EXPECT_THROW(sls->Load(), platform::Error);
  core_tests::InstallTestSettings();
  EXPECT_EQ(FileText(SavePath()), file);
  EXPECT_FALSE(sls->loaded);
  EXPECT_EQ(TotalReceived(), 0);
}

TEST_F(SaveContainer, TwoUnreadableFilesInOneSecondKeepBoth) {
  WriteSave("first!");
  sls->Load();
  NewRun();
  WriteSave("second");
  sls->Load();
  EXPECT_EQ(FileText(SavePath() + ".unreadable-20270101-000000"), "first!");
  EXPECT_EQ(FileText(SavePath() + ".unreadable-20270101-000000-2"), "second");
}

// Whether a save exists is decided by the file: a lost or damaged prefs.xml,
// or a first save killed after the rename and before the preferences, never
// costs it. The preference is written again for what still reads it.
TEST_F(SaveContainer, TheFileDecidesWhetherASaveExists) {
  const std::string plain = "<save_data>\n" + SectionText("UserInfo", 2, true) + "</save_data>";
  const struct {
    const char* name;
    const char* prefs;  // nullptr: no prefs.xml at all
  } cases[] = {
      {"prefs.xml deleted, or never written", nullptr},
      {"prefs.xml emptied", ""},
      {"prefs.xml damaged", "<prefs><int name=\"save\">1</in"},
      {"prefs.xml without the key", "<prefs>\n\t<int name=\"app_version\">1</int>\n</prefs>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    platform::write_file_atomic(SavePath(), RijndaelManagedEncryption::EncryptRijndael(plain, core_tests::kTestSalt));
    if (c.prefs) platform::write_file_atomic(dir.file("prefs.xml"), c.prefs);
    platform::LogCapture log;
    Prefs().reload();
    NewRun();
    EXPECT_TRUE(SaveLoadSystem::SaveExists());  // before the load: the file is there
    sls->Load();
    EXPECT_TRUE(sls->unreadable_reason.empty()) << sls->unreadable_reason;
    EXPECT_EQ(Received("UserInfo").size(), 1u);
    EXPECT_TRUE(sls->save_exists);
    EXPECT_TRUE(SaveLoadSystem::SaveExists());
    EXPECT_EQ(Prefs().get_int("save", -1), 1);
    EXPECT_EQ(FileText(SavePath()), RijndaelManagedEncryption::EncryptRijndael(plain, core_tests::kTestSalt));
  }
  // And no file is no save, whatever the preference says.
  std::filesystem::remove_all(dir.path());
  std::filesystem::create_directories(dir.path());
  Prefs().reload();
  Prefs().set_int("save", 1);
  NewRun();
  EXPECT_FALSE(SaveLoadSystem::SaveExists());
  sls->Load();
  EXPECT_FALSE(SaveLoadSystem::SaveExists());
  sls->Save();
  EXPECT_TRUE(SaveLoadSystem::SaveExists());
}

// DeleteSave cut off between emptying the file and deleting the preference:
// the next start finds no save, says nothing about an unreadable one, and
// finishes the deletion.
TEST_F(SaveContainer, AnInterruptedDeleteIsNoSave) {
  sls->Load();
  sls->Save();
  platform::write_file_atomic(SavePath(), "");  // the first of DeleteSave's two steps
  ASSERT_TRUE(Prefs().has_key("save"));
  NewRun();
  int told = 0;
  sls->on_unreadable = [&](const std::string&) { ++told; };
  EXPECT_FALSE(SaveLoadSystem::SaveExists());
  sls->Load();
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(sls->unreadable_reason.empty());
  EXPECT_TRUE(sls->save_warning.empty());
  EXPECT_EQ(TotalReceived(), 0);
  EXPECT_FALSE(Prefs().has_key("save"));
  EXPECT_FALSE(SaveLoadSystem::SaveExists());
  for (const std::string& name : {std::string("sdata.kvd")}) EXPECT_EQ(FileText(dir.file(name)), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2)
      << "only the empty save and prefs.xml";
}

// What the player is told when a save cannot be written: once per run, while
// the old file stays whole and the game goes on; during the quit, after the
// game has closed.
class AlertRecorder : public FrameServices {
 public:
  std::vector<std::string> alerts;
  std::string GetLocalText(const std::string& key) override { return "[" + key + "]"; }
  void OpenAlert(const std::string& text) override { alerts.push_back(text); }
};

using testing_support::FileSizeLimit;

TEST_F(SaveContainer, AFailedSaveKeepsTheOldFileAndTellsThePlayerOnce) {
  AlertRecorder recorder;
  FrameServices::Install(&recorder);
  platform::clear_run_report();
  sls->Load();
  sls->Save();
  const std::string old_file = FileText(SavePath());
  {
    FileSizeLimit full(16);
    platform::LogCapture log;
    EXPECT_THROW(sls->Save(), platform::Error);
    EXPECT_THROW(sls->Save(), platform::Error);
    EXPECT_EQ(recorder.alerts, std::vector<std::string>{"[save_failed]"});
    EXPECT_EQ(log.count("the player is told that the game could not be saved"), 1);
  }
  EXPECT_EQ(FileText(SavePath()), old_file);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2)
      << "no temporary file is left";
  EXPECT_TRUE(platform::exit_message().empty());
  fakes["UserInfo"].text = SectionText("UserInfo", 99, true);
  sls->Save();  // room again: the game goes on saving
  EXPECT_NE(FileText(SavePath()), old_file);

  // At quit there is no screen left: the app tells it after the game closes.
  NewRun();
  FrameServices::Install(&recorder);
  recorder.alerts.clear();
  sls->Load();
  t->engine().request_quit();
  {
    FileSizeLimit full(16);
    platform::LogCapture log;
    EXPECT_THROW(sls->Save(), platform::Error);
  }
  EXPECT_TRUE(recorder.alerts.empty());
  EXPECT_EQ(platform::exit_message(), "[save_failed]");
  platform::clear_run_report();
  FrameServices::Install(nullptr);
}

// A folder the save cannot be written in at all (the data folder is a file).
TEST_F(SaveContainer, ADataFolderThatIsAFileFailsTheSaveAsAnError) {
  AlertRecorder recorder;
  sls->Load();
  FrameServices::Install(&recorder);
  const std::string file = dir.file("not-a-folder");
  platform::write_file_atomic(file, "x");
  platform::LogCapture log;
  platform::set_data_dir(file);
  EXPECT_THROW(sls->Save(), platform::Error);
  EXPECT_EQ(recorder.alerts.size(), 1u);
  platform::set_data_dir(dir.path());
  EXPECT_EQ(FileText(file), "x");
  FrameServices::Install(nullptr);
}

// The real binding: the player record through GameManager.user.
TEST(SaveSections, ThePlayerRecordRoundTripsThroughTheContainer) {
  core_tests::TempDataDir dir;
  core_tests::InstallTestSettings();
  {
    TestEngine t;
    SaveLoadSystem* sls = SaveLoadSystem::Instance();
    sls->Load();
    GameManager* gm = GameManager::Instance();
    gm->user.username = "Kit <&>";
    gm->user.dust = RPG::MegaInt{1, 2, 3};
    gm->cur_stage = 6;  // the battle's stage is what the record saves
    sls->Save();
  }
  {
    TestEngine t;
    SaveLoadSystem::Instance()->Load();
    const UserInfo& user = GameManager::Instance()->user;
    EXPECT_EQ(user.username, "Kit <&>");
    EXPECT_EQ(user.dust.ToSaveString(), "1,2,3");
    EXPECT_EQ(user.cur_test_stage, 6);
  }
  {
    // A bad value in the record's section: the record starts new.
    platform::write_file_atomic(
        platform::data_path("sdata.kvd"),
        Crypto::RijndaelManagedEncryption::EncryptRijndael(
            "<save_data>\n\t<UserInfo>\n\t\t<essence>9</essence>\n\t\t<dust>x</dust>\n\t</UserInfo>\n\n</save_data>",
            core_tests::kTestSalt));
    TestEngine t;
    GameManager::Instance()->user.essence = 5;
    SaveLoadSystem* sls = SaveLoadSystem::Instance();
    sls->Load();
    EXPECT_NE(sls->unreadable_reason.find("UserInfo"), std::string::npos) << sls->unreadable_reason;
    EXPECT_EQ(GameManager::Instance()->user.essence, 0);
    EXPECT_EQ(GameManager::Instance()->user.username, "Player");
  }
}

}  // namespace

namespace {

TEST(SaveSections, TheStageGoesToTheAdventureWhileOneRunsAndAnUpdateStopsTheSave) {
  core_tests::TempDataDir dir;
  core_tests::InstallTestSettings();
  TestEngine t;
  SaveLoadSystem* sls = SaveLoadSystem::Instance();
  sls->Load();
  GameManager* gm = GameManager::Instance();
  gm->user.cur_test_stage = 2;
  AdventureSystem::Instance()->cur_adventure = 1;
  gm->cur_stage = 7;
  sls->Save();
  EXPECT_EQ(AdventureSystem::Instance()->cur_stage, 7);
  EXPECT_EQ(gm->user.cur_test_stage, 2);

  platform::remove_file(platform::data_path("sdata.kvd"));
  NetworkManager::Instance()->need_upgrade = true;
  sls->Save();
  EXPECT_FALSE(platform::file_exists(platform::data_path("sdata.kvd")));
}

}  // namespace
