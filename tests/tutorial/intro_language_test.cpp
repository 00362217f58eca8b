// The intro's language: the choice in the save (read, never written), else
// the device's.
#include <string>

#include "game/core/LanguageSystem.h"
#include "game/core/RijndaelManagedEncryption.h"
#include "game/core/SaveLoadSystem.h"
#include "game/tutorial/IntroLanguage.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

// Builds a save's plain text. The header names LanguageSystem in escaped form, so a search for the
// bare name would hit it before the real section; with an empty section the header is all there is
// to find.
std::string Container(const std::string& language_section) {
  return "<save_data>\n\t<UserInfo>\n\t\t<name>&lt;LanguageSystem&gt;</name>\n\t</UserInfo>\n\n" + language_section +
         "</save_data>";
}

// The value goes in as given, so cases can pass numbers out of range or plain words.
std::string Section(const std::string& value) {
  return "\t<LanguageSystem>\n\t\t<cur_lang>" + value + "</cur_lang>\n\t</LanguageSystem>\n\n";
}

TEST(IntroLanguageContainer, ReadsTheChoiceFromItsSectionOnly) {
  struct Case {
    std::string plain;
    int lang;
  };
  // 0 and 6 are accepted while 7, -1 and a word all give -1, the answer for no choice. The case
  // with \r\n shows that line endings don't matter.
  const Case cases[] = {
      {Container(Section("0")), 0},
      {Container(Section("6")), 6},
      {Container(Section("-1")), -1},  // never chosen
      {Container(Section("7")), -1},
      {Container(Section("two")), -1},
      {Container(""), -1},
      {"<save_data>\r\n\t<LanguageSystem>\r\n\t\t<cur_lang>4</cur_lang>\r\n\t</LanguageSystem>\r\n</save_data>", 4},
      // Only whole tag lines open the section.
      {"<save_data>\n\t\t<x>\t<LanguageSystem><cur_lang>3</cur_lang></LanguageSystem></x>\n</save_data>", -1},
      // Cut short inside the section.
      {"<save_data>\n\t<LanguageSystem>\n\t\t<cur_lang>2</cur", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(IntroLanguage::FromContainer(c.plain), c.lang) << c.plain;
}

class IntroLanguageTest : public TutorialTest {
 protected:
  std::string SavePath() const { return platform::data_path(SaveLoadSystem::kFileName); }
  // Encrypts with the salt from the settings, so the test goes through decryption as well as
  // parsing.
  void WriteSave(const std::string& plain) {
    platform::write_file_atomic(SavePath(), Crypto::RijndaelManagedEncryption::EncryptRijndael(
                                                plain, platform::Settings::get().save_salt));
  }
};

TEST_F(IntroLanguageTest, TheSavedChoiceComesBeforeTheDevicesAndTheFileStaysAsItWas) {
  // The device's 5 differs from the saved 0, so a fallback would show. Zero also checks that the
  // lowest language counts as a choice.
  app.language = 5;
  WriteSave(Container(Section("0")));
  // The raw bytes are kept so that even a rewrite with the same choice would be noticed if it
  // changed the encrypted file.
  const std::string before = platform::read_binary_file(SavePath()).value_or("");
  EXPECT_EQ(IntroLanguage::Saved(), 0);
  EXPECT_EQ(IntroLanguage::Current(), 0);
  EXPECT_EQ(IntroLanguage::Text("intro_skip"), "Пропустить");
  EXPECT_EQ(IntroLanguage::Font(), LanguageSystem::DefaultFont(0));
  EXPECT_EQ(platform::read_binary_file(SavePath()).value_or(""), before);
}

TEST_F(IntroLanguageTest, WithoutAChoiceTheDevicesLanguageServes) {
  struct Case {
    const char* what;
    std::string file;  // empty: none
    int device;
    int lang;
  };
  // Devices 3, 4 and 2 all differ from 1, the language that the unknown 42 ends up with, so that
  // default can't pass for the device's own.
  const Case cases[] = {
      {"no save", "", 3, 3},
      {"never chosen", "never", 4, 4},
      {"unreadable", "not a save at all", 2, 2},
      {"a device language of none of ours", "", 42, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestEngine fresh;  // the choice is made once per engine
    // The save path is shared by all cases, so the file of the one before has to go first.
    platform::remove_file(SavePath());
    // "never" is a marker for a valid save holding -1; other non-empty text is written raw,
    // without encryption.
    if (c.file == "never") {
      WriteSave(Container(Section("-1")));
    } else if (!c.file.empty()) {
      platform::write_file_atomic(SavePath(), c.file);
    }
    // Set before the first call to Current(), which settles the choice for this engine.
    app.language = c.device;
    EXPECT_EQ(IntroLanguage::Current(), c.lang);
    // Never moved aside.
    EXPECT_EQ(platform::file_exists(SavePath()), !c.file.empty());
  }
}

TEST_F(IntroLanguageTest, ARunningLanguageManagerDecides) {
  app.language = 1;
  auto* ls = e().create_object("lang")->add_component<LanguageSystem>();
  // The device says 1, so both the 6 and the Spanish text below have to come from this switch.
  ls->SwitchLang(6);
  EXPECT_EQ(IntroLanguage::Current(), 6);
  EXPECT_EQ(IntroLanguage::Text("intro_skip"), "Saltar");
}

}  // namespace
}  // namespace tutorial_test
