// Adventures: separate runs of stages bought with the keys bosses drop. While
// one runs the level strip hides, the adventure's name and background replace
// the level's, and the fight plays the adventure's stages until its last boss
// or the player's death. Starting and leaving fade the screen; the keys, the
// running adventure and its stage are kept in the save section
// "AdventureSystem".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/color.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "game/core/SingletonCrossScene.h"

// One row of the adventure panel; its start button calls
// AdventureSystem.StartAdventure(id).
class AdventureView : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rect;
  int id = 0;
  engine::Ref<engine::Text> count;
  engine::Ref<engine::Text> price;

  // "x" and the keys owned; the keys it costs.
  void UpdateContent();
};

class AdventureSystem : public SingletonCrossScene<AdventureSystem> {
 public:
  static constexpr int kAdventures = 5;
  static constexpr int kForgottenBound = 4;
  static constexpr float kFadeHold = 1.5f;  // seconds of real time
  static constexpr float kFadeStep = 0.1f;
  static constexpr float kFadeWait = 0.02f;

  // Scene-set.
  std::vector<engine::Ref<AdventureView>> views;
  engine::Ref<engine::RectTransform> item_controller;
  engine::Ref<engine::CanvasGroup> alpha_control;
  engine::Ref<engine::Object> level_switcher;
  engine::Ref<engine::Text> level_name;
  // 0 the location, 1 adventures 0 to 3, 2 Forgotten_bound.
  std::vector<engine::SpritePtr> back_sprites;
  engine::Ref<engine::SpriteRenderer> background;

  bool nowFade = false;
  std::array<int32_t, kAdventures> key_counts{};
  std::array<int32_t, kAdventures> prices{15, 15, 15, 15, 10};
  std::array<engine::Color, kAdventures> color_backs{
      engine::Color{255 / 255.0f, 199 / 255.0f, 199 / 255.0f, 1.0f},
      engine::Color{104 / 255.0f, 162 / 255.0f, 203 / 255.0f, 1.0f},
      engine::Color{147 / 255.0f, 210 / 255.0f, 168 / 255.0f, 1.0f},
      engine::Color{197 / 255.0f, 236 / 255.0f, 255 / 255.0f, 1.0f},
      engine::Color{1.0f, 1.0f, 1.0f, 1.0f},
  };
  // The AdventureName: -1 while no adventure runs.
  int32_t cur_adventure = -1;
  int32_t cur_stage = 0;
  int32_t cur_maxstage = 0;

  void awake() override;
  void on_disable() override;

  int GetCount(int _id) const;
  // Keys owned never go below 0 (nor past the largest count).
  void AddCount(int _id, int _count);
  int GetPrice(int _id) const;
  // The stages of adventure `_id`: 30 in Forgotten_bound, 40 in the others.
  static int MaxStageOf(int _id);
  // The language key of adventure `_id`'s name, as the language files hold it:
  // "adv_0" and the name of the next adventure ("adv_05" for the last).
  static std::string NameKey(int _id);

  void UpdateItems();
  void UpdateItemContent();
  // Game start: the rows, and the running adventure's name and background.
  void Init();

  // A start button: spends the keys and hands the fight over. Too few keys,
  // an adventure already running, or the back-level mode refuse it.
  void StartAdventure(int _id);
  // The fight leaves the adventure (its last boss, or the player's death).
  void StopAdveture(bool _kill_cur_enemy);
  void SwitchBackground(int _plane_id);

  // The save section "AdventureSystem". A value that does not parse, a
  // missing element, a key id outside 0..4, a negative key count, an
  // adventure outside -1..4, or a running adventure whose stage count is not
  // its own or whose stage is outside 1..that count throw platform::Error,
  // and nothing is changed.
  std::string Save() const;
  void Load(const std::string& _text);
  void ResetToStart();

 private:
  void ShowName();
  void StartFade();
  engine::Routine Fade();
  engine::Routine AnimFade(bool _reverse);
  void SetOverlayAlpha(float _fraction);
};
