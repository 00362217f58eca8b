// The achievement list of side panel 4: one row per achievement, built from
// the row template the first time the panel opens, refreshed every time after.
#pragma once

#include <array>
#include <vector>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "game/core/MegaInt.h"
#include "game/ui/GUIScreens.h"

class ProgressBarControl;

// One row: the current tier's stars, the bar toward the target, the
// description and the reward; state 0 in progress, 1 reward ready (its claim
// button calls GetPrice), 2 complete.
class AchivView : public engine::Behaviour {
 public:
  static constexpr float kRowStep = 270.0f;
  static constexpr float kRowTop = 30.0f;
  static constexpr float kRowBottom = -290.0f;

  engine::Ref<engine::RectTransform> rect;
  // The achievement's name.
  engine::Ref<engine::Text> title;
  std::vector<engine::Ref<engine::Object>> bronze_stars;
  std::vector<engine::Ref<engine::Object>> silver_stars;
  std::vector<engine::Ref<engine::Object>> gold_stars;
  std::array<engine::Ref<engine::Object>, 3> states;
  engine::Ref<engine::Object> fullpanel;
  engine::Ref<ProgressBarControl> pb;
  std::vector<engine::Ref<engine::Text>> descr;
  engine::Ref<engine::Text> price;

  int cur_id = -1;
  RPG::MegaInt max_need;
  int cur_type = 0;
  int cur_lvl = 0;
  int cur_state = 0;

  // Texts built from language keys follow a language switch.
  void awake() override;
  void UpdateStatus(int _id);
  void SetMaxNeed();
  void SetPos();
  // The claim button.
  void GetPrice();
};

class GUIAchivementsScreen : public GUIScreen {
 public:
  engine::Template prefab;
  engine::Ref<engine::RectTransform> achive_conteiner;
  bool first = true;
  std::vector<engine::Ref<AchivView>> pool;

  // Takes the row template (GUIManager.prefabs[0]) and the container
  // (GUIManager.conteiners[0]).
  void InitUI();
  // Before the panel slides in: the rows built once, refreshed afterwards.
  void UpdateItems();
  void GenerateItems();
  void UpdateStatus();
  void UpdateDustEssenceView() {}
};
