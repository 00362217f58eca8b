// The save section "TutorialManager": its text, its round trip through the
// real container (the encrypted one and the legacy plain one), parse errors.
#include <gtest/gtest.h>

#include <memory>

#include "game/combat/GameManager.h"
#include "game/core/RijndaelManagedEncryption.h"
#include "game/core/SaveLoadSystem.h"
#include "game/tutorial/TutorialManager.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace tutorial_testing {
namespace {

// Checks how the tutorial manager's state is written to and read from a save. The tests change the
// manager's public fields, turn them into text with Save, and feed text back through Load, first
// directly and then through SaveLoadSystem and a file on disk. The engine is held by pointer so
// that a test can replace it and read the save with new objects. The temporary folder is declared
// before the engine, so it is created earlier and destroyed later.
class Section : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::TestEngine> te = std::make_unique<testing_support::TestEngine>();
  TutorialManager* tm = TutorialManager::Instance();
};

TEST_F(Section, WritesItsSixLinesAndReadsThemBack) {
  EXPECT_EQ(tm->Save(),
            "\t<TutorialManager>\n\t\t<isEnded>False</isEnded>\n\t\t<cur_stage>0</cur_stage>\n"
            "\t\t<cur_stage_tmp>-1</cur_stage_tmp>\n\t\t<isIndepShows_0>False</isIndepShows_0>\n"
            "\t</TutorialManager>\n\n");
  // Each field moves away from the value checked above, so a field that Load failed to restore
  // would show up in the final comparison.
  tm->isEnded = true;
  tm->cur_stage = -1;
  tm->cur_stage_tmp = 3;
  tm->isIndepShows[0] = true;
  const std::string saved = tm->Save();
  // Without this reset the fields would still hold the saved values, and a Load that did nothing
  // would pass.
  tm->ResetToStart();
  EXPECT_EQ(tm->cur_stage, 0);
  // As the container hands it over: the tag lines included, line breaks removed.
  std::string flat = saved;
  // Only the line breaks go; the tabs between the tags stay, so Load has to step over them.
  std::erase(flat, '\n');
  tm->Load(flat);
  EXPECT_EQ(tm->Save(), saved);
}

TEST_F(Section, ReadsBooleansInAnyCaseKeepsWhatIsMissingAndRejectsWhatDoesNotParse) {
  tm->Load("\t<TutorialManager>\t\t<isEnded>TRUE</isEnded>\t\t<cur_stage>12</cur_stage>\t</TutorialManager>");
  EXPECT_TRUE(tm->isEnded);
  EXPECT_EQ(tm->cur_stage, 12);
  EXPECT_EQ(tm->cur_stage_tmp, -1);
  EXPECT_FALSE(tm->isIndepShows[0]);
  // An unknown tag is skipped without an error. This text has no cur_stage, so the 12 loaded
  // before stays and serves as the reference value for the failing texts below.
  tm->Load("<TutorialManager><isEnded>false</isEnded><other>x</other></TutorialManager>");
  EXPECT_FALSE(tm->isEnded);

  // In order: a word for a number, a number above the 32-bit limit of 2147483647, a word that is
  // no boolean, a missing end tag, and a good stage followed by a bad boolean. The last one shows
  // that fields are not applied one by one: cur_stage must stay 12 and not become 3.
  const char* bad[] = {
      "<TutorialManager><cur_stage>seven</cur_stage></TutorialManager>",
      "<TutorialManager><cur_stage>99999999999</cur_stage></TutorialManager>",
      "<TutorialManager><isIndepShows_0>yes</isIndepShows_0></TutorialManager>",
      "<TutorialManager><cur_stage_tmp>-1</cur_stage_tmp>",
      "<TutorialManager><cur_stage>3</cur_stage><isEnded>1</isEnded></TutorialManager>",
  };
  for (const char* text : bad) {
    EXPECT_THROW(tm->Load(text), platform::Error) << text;
    EXPECT_EQ(tm->cur_stage, 12) << text;  // nothing of a failed section is kept
  }
}

TEST_F(Section, IsTheFirstSectionOfTheSaveAndReadsFromBothContainers) {
  platform::Settings s;
  s.save_password = "tutorial-test-password";
  s.save_salt = "tutorial-test-salt";
  platform::Settings::install(s);
  ASSERT_NE(GameManager::Instance(), nullptr);
  SaveLoadSystem* sls = SaveLoadSystem::Instance();
  ASSERT_NE(sls, nullptr);
  // 16 and true differ from a new manager's 0 and false, so finding them after the load proves
  // that they came from the file.
  tm->cur_stage = 16;
  tm->isIndepShows[0] = true;
  const std::string plain = sls->BuildContainer();
  ASSERT_TRUE(plain.starts_with("<save_data>\n\t<TutorialManager>\n")) << plain.substr(0, 80);

  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy);
    // The assignment builds the new engine before it destroys the old one. Pointers taken earlier
    // belong to the old world, so settings, sls and the manager are all set up or asked for again.
    te = std::make_unique<testing_support::TestEngine>();
    platform::Settings::install(s);
    ASSERT_NE(GameManager::Instance(), nullptr);
    sls = SaveLoadSystem::Instance();
    // Both passes store the same container text, and Load is not told which form it gets; it has
    // to recognise it from the file alone.
    const std::string file = legacy ? plain : Crypto::RijndaelManagedEncryption::EncryptRijndael(plain, s.save_salt);
    platform::write_file_atomic(platform::data_path(SaveLoadSystem::kFileName), file);
    sls->Load();
    EXPECT_TRUE(sls->unreadable_reason.empty()) << sls->unreadable_reason;
    TutorialManager* read = TutorialManager::Instance();
    EXPECT_EQ(read->cur_stage, 16);
    EXPECT_TRUE(read->isIndepShows[0]);
  }
}

}  // namespace
}  // namespace tutorial_testing
