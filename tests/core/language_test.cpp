// Localization: the key-table reader, the XML texts, the choice of language,
// the registered labels and images, the save section and the language buttons.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "game/core/LanguageSystem.h"
#include "game/ui/UISwitchControl.h"
#include "platform/app_services.h"
#include "platform/error.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;
using Table = std::map<std::string, std::string, std::less<>>;

TEST(KeyTable, ReaderCases) {
  struct Case {
    const char* text;
    Table expected;
  };
  // The key ends at the first ";;" and the value at the next one or at the line's end, so
  // "a;;middle;;ignored" yields "middle". A single ';' separates nothing, which is why ";x" is
  // skipped while ";;keyless" gives an empty key.
  const Case cases[] = {
      {"a;;Alpha\nb;;Beta", {{"a", "Alpha"}, {"b", "Beta"}}},
      {"a;;Alpha\r\nb;;Beta\r\n", {{"a", "Alpha"}, {"b", "Beta"}}},     // CRLF
      {"a;;middle;;ignored;;more", {{"a", "middle"}}},                  // two separators
      {"a;;", {{"a", ""}}},                                             // ends after the separator
      {"no separator\n\n;x\nk;;v", {{"k", "v"}}},                       // skipped lines
      {";;keyless", {{"", "keyless"}}},
      {"a;; spaced \\n text ", {{"a", " spaced \\n text "}}},           // used as it stands
      {"a;;first\na;;second", {{"a", "first"}}},                        // the first wins
  };
  // Each case reads into a fresh table, because the whole table is compared and a leftover key
  // would break the match.
  for (const Case& c : cases) {
    Table t;
    LanguageSystem::ReadKeyTable(c.text, t);
    EXPECT_EQ(t, c.expected) << c.text;
  }
  platform::LogCapture log;
  Table t;
  LanguageSystem::ReadKeyTable("dup;;1\ndup;;2\n", t);
  // The first value wins, but the repeat is still logged as an error that names the key.
  EXPECT_TRUE(log.contains(platform::LogLevel::error, "Ключ dup локализованного текста уже встречается в массиве"));
}

class Language : public ::testing::Test {
 protected:
  TestEngine te;
  platform::RecordingAppServices app;
  LanguageSystem* ls = nullptr;

  void SetUp() override {
    // The services pointer is global and app belongs to the fixture, so TearDown must clear it
    // before app is destroyed.
    platform::set_app_services(&app);
    ls = te->create_object("lang")->add_component<LanguageSystem>();
  }
  void TearDown() override { platform::set_app_services(nullptr); }

  // Built as a template is, so the key is set before the item wakes.
  template <class Item>
  engine::Text* LabelWith(const char* key) {
    // The object is named after its key and gets its Text before the Item, so the item finds a
    // label beside it when it wakes.
    engine::Object* o = te->instantiate([key](engine::Engine& e, engine::Object* parent) {
      engine::Object* obj = e.create_object(key, parent);
      obj->add_component<engine::Text>();
      obj->add_component<Item>()->key_name = key;
      return obj;
    });
    return o->get_component<engine::Text>();
  }
};

TEST_F(Language, DeviceLanguageChoosesTheStartLanguage) {
  struct Case {
    const char* locale;
    int id;
  };
  // Locales without a language of their own, here "uk" and "pt_BR", fall back to English (1), and
  // both Chinese scripts share id 3.
  const Case cases[] = {{"ru_RU", 0}, {"en_GB", 1}, {"uk", 1}, {"pt_BR", 1}, {"fr", 2}, {"zh_CN", 3},
                        {"zh-Hant", 3}, {"zh-Hans", 3}, {"ja", 4}, {"de_AT", 5}, {"es", 6}};
  for (const Case& c : cases) {
    app.language = platform::language_from_locale(c.locale);
    // -1 means no language chosen. Without this reset Init would keep the id from the previous
    // case and ignore the new locale.
    ls->cur_lang = -1;
    ls->Init();
    EXPECT_EQ(ls->GetCurLang(), c.id) << c.locale;
    EXPECT_EQ(ls->lang_name, LanguageSystem::kCodes[static_cast<size_t>(c.id)]);
  }
  // A saved language stays whatever the device says.
  ls->cur_lang = 0;
  app.language = 4;
  ls->Init();
  EXPECT_EQ(ls->GetCurLang(), 0);
  EXPECT_EQ(ls->GetLocalText("pause"), "Пауза");
  EXPECT_EQ(ls->GetLocalText("no such key"), "");
}

TEST_F(Language, LabelsGetTheirTextsAndFontsBeforeAndAfterTheChoice) {
  engine::Text* early = LabelWith<TranslateItem>("pause");
  EXPECT_EQ(early->text, "");  // no language yet
  app.language = 3;
  ls->Init();
  EXPECT_EQ(early->text, "暂停");
  EXPECT_EQ(early->font, LanguageSystem::DefaultFont(3));
  // This item wakes after the choice, so it has to fetch its text itself; no further switch comes
  // to fill it in.
  engine::Text* late = LabelWith<TranslateItem>("resume");
  EXPECT_EQ(late->text, "继续");

  // These entries are put in by hand and exist only until the next switch, which loads the texts
  // of the new language.
  ls->ui_text["ui_a"] = "interface";
  ls->tut_text["tut_a"] = "lesson";
  engine::Text* ui = LabelWith<TranslateUIItem>("ui_a");
  engine::Text* tut = LabelWith<TranslateTutItem>("tut_a");
  EXPECT_EQ(ui->text, "interface");
  EXPECT_EQ(tut->text, "lesson");

  engine::Text* font_only = te->create_object("font only")->add_component<engine::Text>();
  // A label in this list has no key: a switch changes its font and leaves its text alone.
  ls->texts_for_change_font.emplace_back(font_only);
  int redraws = 0;
  ls->on_language_switched.add_listener([&] { ++redraws; });
  // Going from Chinese (3) to German (5) has to bring the default font back as well as change the
  // words.
  ls->SwitchLang(5);
  EXPECT_EQ(early->text, "Pause");
  EXPECT_EQ(early->font, engine::kDefaultFontFamily);
  EXPECT_EQ(font_only->font, engine::kDefaultFontFamily);
  EXPECT_EQ(ui->text, "");  // the German file has no such id
  EXPECT_EQ(redraws, 1);
  ls->SwitchLang(5);  // the language in use: nothing
  EXPECT_EQ(redraws, 1);
}

TEST_F(Language, ImagesMoveOnlyForLanguagesTheyHaveAPlaceFor) {
  engine::Object* o = te->create_object("img");
  auto& rect = engine::rect_of(*o);
  rect.set_anchored_position({5.0f, 5.0f});
  auto* img = o->add_component<TranslateImage>();
  img->obj_to_translate = &rect;
  // The index in poses is the language id, so two entries cover only 0 and 1. Language 4 has none,
  // and the image stays at x = 20 where language 1 put it.
  img->poses = {{10.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}};
  ls->RegistrationItem(img);
  ls->SwitchLang(1);
  EXPECT_FLOAT_EQ(rect.anchored_position().x, 20.0f);
  ls->SwitchLang(4);
  EXPECT_FLOAT_EQ(rect.anchored_position().x, 20.0f);
  ls->SwitchLang(0);
  EXPECT_FLOAT_EQ(rect.anchored_position().x, 10.0f);
}

TEST_F(Language, XmlTextsFillTheFourCollections) {
  // The ids 9 and 3 are out of order on purpose: achievements are looked up by their position in
  // the file, so index 1 gives "Second", while monsters are looked up by id.
  ls->ReadTexts(
      "<gametext><tutorial><text id=\"t1\">Tap <b>here</b></text></tutorial>"
      "<uitext><text id=\"u1\">Settings</text></uitext>"
      "<achivements><achiv id=\"9\">First</achiv><achiv id=\"3\">Second</achiv></achivements>"
      "<monsters><mnstr id=\"7\"><name>Wisp</name><descr>Glows</descr></mnstr></monsters></gametext>");
  // Text inside nested tags is joined to the text around it, and the tags themselves are dropped.
  EXPECT_EQ(ls->tut_text.at("t1"), "Tap here");
  EXPECT_EQ(ls->ui_text.at("u1"), "Settings");
  EXPECT_EQ(ls->GetAchivDescr(1), "Second");
  EXPECT_EQ(ls->GetAchivDescr(2), "");
  EXPECT_EQ(ls->GetAchivDescr(-1), "");
  ASSERT_NE(ls->GetMonsterDescriptionById(7), nullptr);
  EXPECT_EQ(ls->GetMonsterDescriptionById(7)->descr, "Glows");
  EXPECT_EQ(ls->GetMonsterDescriptionById(8), nullptr);
  EXPECT_THROW(ls->ReadTexts("<gametext>"), platform::Error);
}

TEST_F(Language, EveryLanguageFileIsCompleteForTheInterfaceKeys) {
  Table english;
  LanguageSystem::ReadKeyTable(*te->resources().load_text("lang/en"), english);
  Table russian;
  LanguageSystem::ReadKeyTable(*te->resources().load_text("lang/ru"), russian);
  // Equal sizes here, together with the loop below finding every English key in the Russian table,
  // prove that the two key sets are the same.
  EXPECT_EQ(english.size(), russian.size());
  const char* interface_keys[] = {"game_title", "loading", "tap_to_start", "pause", "resume"};
  for (const char* code : LanguageSystem::kCodes) {
    Table t;
    auto text = te->resources().load_text(std::string("lang/") + code);
    ASSERT_TRUE(text) << code;
    LanguageSystem::ReadKeyTable(*text, t);
    // Indexing adds a missing key with an empty text, so an absent key fails this check just as an
    // empty one does.
    for (const char* key : interface_keys) EXPECT_FALSE(t[key].empty()) << code << " " << key;
    for (const auto& [key, value] : english) EXPECT_TRUE(t.count(key)) << code << " lacks " << key;
    auto xml = te->resources().load_text(std::string("lang/") + code + "_text");
    ASSERT_TRUE(xml) << code;
    EXPECT_NO_THROW(ls->ReadTexts(*xml)) << code;
  }
}

TEST_F(Language, SectionRoundTripsAndOutOfRangeIdsReadAsTheDeviceLanguage) {
  // A system that has chosen nothing still writes its section, with -1 as the value.
  EXPECT_EQ(ls->Save(), "\t<LanguageSystem>\n\t\t<cur_lang>-1</cur_lang>\n\t</LanguageSystem>\n\n");
  ls->cur_lang = 6;
  std::string text = ls->Save();
  // Load gets the section without its line breaks but with the tabs still in it, and must read it
  // all the same.
  std::erase(text, '\n');
  auto* other = te->create_object("other")->add_component<LanguageSystem>();
  other->Load(text);
  EXPECT_EQ(other->cur_lang, 6);
  struct Case {
    const char* value;
    int expected;
  };
  // Only 0 to 6 are language ids. Anything outside reads as -1, which lets the next Init choose by
  // the device, so a bad id never reaches the kCodes lookup.
  for (const Case& c : {Case{"7", -1}, Case{"-2", -1}, Case{"99", -1}, Case{"0", 0}, Case{"-1", -1}}) {
    other->Load(std::string("<LanguageSystem><cur_lang>") + c.value + "</cur_lang></LanguageSystem>");
    EXPECT_EQ(other->cur_lang, c.expected) << c.value;
  }
  other->cur_lang = 2;
  other->Load("<LanguageSystem></LanguageSystem>");
  // A section without the element leaves the field as it was, unlike an out-of-range value, which
  // resets it.
  EXPECT_EQ(other->cur_lang, 2);
  // Text that is no number and a section cut short are both errors and throw; they do not fall
  // back to -1.
  EXPECT_THROW(other->Load("<LanguageSystem><cur_lang>x</cur_lang></LanguageSystem>"), platform::Error);
  EXPECT_THROW(other->Load("<LanguageSystem><cur_lang>"), platform::Error);
}

TEST_F(Language, LanguageButtonsMarkTheChoiceAndSwitch) {
  auto chosen = std::make_shared<engine::Sprite>();
  auto other = std::make_shared<engine::Sprite>();
  engine::Object* row = te->create_object("row");
  // The row stays inactive while it is put together, so the control wakes only once its sprites
  // and all its buttons are in place.
  row->set_active(false);
  auto* control = row->add_component<UISwitchControl>();
  // The first sprite marks the chosen button and the second is for the others.
  control->btn_sprites = {chosen, other};
  for (int i = 0; i < LanguageSystem::kLanguageCount; ++i)
    control->states.emplace_back(te->create_object("b", row)->add_component<engine::Image>());
  row->set_active(true);
  // Waking is enough to make the control known to the language system; the test never registers it
  // by hand.
  EXPECT_EQ(ls->ui_control.get(), control);
  app.language = 1;
  ls->Init();
  // The choice travels both ways: here Init moves the control to the device's language, and below
  // SwitchState on the control changes the language.
  EXPECT_EQ(control->cur_state, 1);
  EXPECT_EQ(control->states[1]->sprite, chosen);
  control->SwitchState(0);
  EXPECT_EQ(ls->GetCurLang(), 0);
  EXPECT_EQ(control->states[1]->sprite, other);
  EXPECT_EQ(control->states[0]->sprite, chosen);
  control->SwitchState(0);  // the one in use: looks only
  EXPECT_EQ(control->states[0]->sprite, chosen);
}

}  // namespace
