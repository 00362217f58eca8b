// The manager through which every subsystem writes to the interface: labels
// and progress bars register under their scene object's name, and code sets
// them by that name ("L_dust", "PB_hp").
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/rect_transform.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "game/core/SingletonCrossScene.h"
#include "game/giftstones/GUITalentsScreen.h"
#include "game/rewards/GUIAchivementsScreen.h"
#include "game/ui/GUIScreens.h"
#include "game/ui/ProgressBarControl.h"

class GUIManager : public SingletonCrossScene<GUIManager> {
 public:
  std::vector<engine::Template> prefabs;
  std::vector<engine::Ref<engine::RectTransform>> conteiners;
  std::vector<engine::Ref<engine::RectTransform>> scroll_views;
  std::vector<engine::Ref<engine::Object>> other_objs;
  GUIGameScreen game_screen;
  GUIInfoScreen info_screen;
  GUIMiracleScreen miracle_screen;
  GUIAdventureScreen adv_screen;
  GUICardScreen card_screen;
  GUISeedScreen seed_screen;
  GUIAchivementsScreen achiv_screen;
  GUITalentsScreen talent_screen;
  GUITalentDetailScreen tal_det_screen;

  std::map<std::string, engine::Ref<engine::Text>, std::less<>> labels;
  std::map<std::string, engine::Ref<ProgressBarControl>, std::less<>> pb_bars;

  // The first registration of a name wins; a later one is ignored. An entry
  // whose object is gone gives way to the next object of that name.
  void RegisterLabel(const std::string& name, engine::Text* label);
  void RegisterPB(const std::string& name, ProgressBarControl* bar);

  void SetText(const std::string& name, const std::string& value);
  // Colour as four 8-bit channels.
  void SetTextColor(const std::string& name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // The label's text, or the empty text for an unknown name.
  std::string GetText(const std::string& name) const;
  void SetProgress(const std::string& name, float value, bool anim);
  void SetProgress(const std::string& name, float value, const std::string& label, bool anim);
  void SetProgress2(const std::string& name, float value, bool anim);
  void SetProgress2(const std::string& name, float value, const std::string& label, bool anim);
  void ClearUI();

  // Subscribes the counters to the currency and language signals.
  void awake() override;
  // Fills the screens at the start of a game.
  void Init();
  // Redraws one panel content by id (0..7; any other id does nothing).
  void UpdateContent(int id);
  void UpdateHPViews(bool anim);
  void UpdateStaminaViews(bool anim);
  void UpdateExpViews(bool anim);
  void UpdateSpiritLvlViews();
  void UpdateDustEssenceViews();
  // Called after a sign switch; nothing to redraw.
  void UpdateSign() {}

  engine::Text* FindLabel(const std::string& name) const;
  ProgressBarControl* FindPB(const std::string& name) const;

 private:
  ProgressBarControl* BarOrLog(const std::string& name) const;
  engine::Text* LabelOrLog(const std::string& name) const;
};

// On an object that carries a label, a bar or both: registers them under the
// object's name when the object is created.
class UIRegistrator : public engine::Behaviour {
 public:
  void awake() override;
  // Registers the label and the bar of `object` under its name.
  static void Register(engine::Object& object);
};

// Hands the screens' templates and containers to GUIManager and registers the
// labels and bars of objects that start hidden.
class UITuner : public engine::Behaviour {
 public:
  std::vector<engine::Template> prefabs;
  std::vector<engine::Ref<engine::RectTransform>> conteiners;
  std::vector<engine::Ref<engine::RectTransform>> scroll_views;
  std::vector<engine::Ref<engine::Object>> other_objs;
  std::vector<engine::Ref<engine::Object>> first_register_objs;

  void awake() override;
};
