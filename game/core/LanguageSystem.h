// Localization: the current language, the key table ("lang/<code>") and the
// XML texts ("lang/<code>_text": tutorial, interface, achievement and monster
// texts), the label and image components that register themselves and are
// re-texted, re-fonted and re-placed at every switch, and the save section
// "LanguageSystem".
//
// Language ids: 0 "ru", 1 "en", 2 "france", 3 "china", 4 "jp", 5 "de", 6 "spain".
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/rect_transform.h"
#include "engine/signal.h"
#include "engine/text.h"
#include "game/core/GameSignals.h"
#include "game/core/SingletonCrossScene.h"

class UISwitchControl;
class TranslateItem;
class TranslateTutItem;
class TranslateUIItem;
class TranslateImage;

struct MonstersDescription {
  int id = 0;
  std::string name;
  std::string descr;
};

class LanguageSystem : public SingletonCrossScene<LanguageSystem> {
 public:
  static constexpr int kLanguageCount = 7;
  static constexpr std::array<const char*, kLanguageCount> kCodes = {"ru", "en", "france", "china", "jp", "de", "spain"};

  engine::Ref<UISwitchControl> ui_control;
  // Font family per language id.
  std::vector<std::string> fonts;
  std::vector<engine::Ref<engine::Text>> texts_for_change_font;
  std::vector<engine::Ref<TranslateItem>> items;
  std::vector<engine::Ref<TranslateImage>> imgs;
  std::vector<engine::Ref<TranslateTutItem>> tut_items;
  std::vector<engine::Ref<TranslateUIItem>> ui_items;
  std::vector<MonstersDescription> ui_monsters;
  int cur_lang = -1;
  std::string lang_name;
  std::map<std::string, std::string, std::less<>> lang_mapui;
  std::map<std::string, std::string, std::less<>> tut_text;
  std::map<std::string, std::string, std::less<>> ui_text;
  std::vector<std::string> achiv_text;
  // The views that build their texts themselves redraw on this, at the end
  // of every switch (dust and essence views, the signs carousel, the enemy
  // name join here as they are built).
  engine::Signal<>& on_language_switched = GameSignals::Of().language_switched;

  LanguageSystem();
  // Takes in the labels and images created before it (the boot scene's).
  void awake() override;

  void Init();
  void SwitchLang(int lang_id);
  void SwitchLanguage();
  std::string GetLocalText(std::string_view id) const;
  int GetCurLang() const { return cur_lang; }
  std::string GetAchivDescr(int id) const;
  const MonstersDescription* GetMonsterDescriptionById(int id) const;

  void RegistrationItem(TranslateItem* item);
  void RegistrationItem(TranslateTutItem* item);
  void RegistrationItem(TranslateUIItem* item);
  void RegistrationItem(TranslateImage* item);

  std::string Save() const;
  // Throws platform::Error on malformed XML or a value that does not parse.
  // An id outside −1..6 reads as −1: the device language is chosen again.
  void Load(const std::string& text);
  void ResetToStart() { cur_lang = -1; }

  // ----- the files -----
  // Fills `table` from a key table: lines end at "\n" (a "\r" before it is
  // dropped); key ";;" text [";;" …]; the first occurrence of a key wins, and
  // a repeat is logged.
  static void ReadKeyTable(std::string_view text, std::map<std::string, std::string, std::less<>>& table);
  // Reads the XML texts into this manager's four collections (cleared first).
  // Throws platform::Error on malformed XML.
  void ReadTexts(std::string_view xml);
  // The font family of a language: the CJK font for Chinese and Japanese.
  static std::string DefaultFont(int lang_id);
  // The key table's text in the device's language, for labels of scenes
  // without a language manager (the boot scene, the intro).
  static std::string DeviceText(std::string_view key);

 private:
  const std::string* Font() const;
  void Apply(TranslateItem& item) const;
  void Apply(TranslateTutItem& item) const;
  void Apply(TranslateUIItem& item) const;
};

// A label texted from the key table by `key_name`.
class TranslateItem : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> obj_to_translate;
  std::string key_name;
  // The language manager it is registered with (a new one takes it in again).
  engine::Ref<LanguageSystem> registered;

  void awake() override;
  void SetText(const std::string& text);
  void SetFont(const std::string& font);
};

// A label texted from the tutorial texts by `key_name`.
class TranslateTutItem : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> obj_to_translate;
  std::string key_name;
  // The language manager it is registered with (a new one takes it in again).
  engine::Ref<LanguageSystem> registered;

  void awake() override;
  void SetText(const std::string& text);
  void SetFont(const std::string& font);
};

// A label texted from the interface texts by `key_name`.
class TranslateUIItem : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> obj_to_translate;
  std::string key_name;
  // The language manager it is registered with (a new one takes it in again).
  engine::Ref<LanguageSystem> registered;

  void awake() override;
  void SetText(const std::string& text);
  void SetFont(const std::string& font);
};

// Places its object per language: `poses[lang_id]` as the anchored position.
class TranslateImage : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> obj_to_translate;
  std::vector<engine::Vec3> poses;
  // The language manager it is registered with (a new one takes it in again).
  engine::Ref<LanguageSystem> registered;

  void awake() override;
  void SetPos(int lang_id);
};
