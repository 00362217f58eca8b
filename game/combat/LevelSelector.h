// The level strip over the fight: numbered labels 78 units apart, the current
// level at x = 0, its steps forward and back, and the back-level mode (the
// current-level marker hidden, the next button shown).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/text.h"

class LevelSelector : public engine::Behaviour {
 public:
  static constexpr float kStep = 78.0f;

  std::vector<engine::Ref<engine::RectTransform>> labels;
  std::vector<engine::Ref<engine::Text>> texts;
  std::vector<engine::Vec2> cur_pos;
  std::vector<engine::Vec2> next_pos;
  int32_t cur_lvl = 1;
  // The label the strip recycles next.
  int32_t shift = 0;
  engine::Ref<engine::Object> label_cur_lvl;
  engine::Ref<engine::Object> btn_next;
  std::vector<engine::Ref<engine::Object>> element_icons;
  bool isAnimSwitch = false;

  void Init();
  void StartNewGame();
  // One level on, or one back (entering the back-level mode).
  void Next();
  void Prev(bool changeMonster);
  engine::Routine AnimSwitch(bool next);
  // The save section "BackLevel" (its values are the battle manager's).
  std::string Save() const;
  static std::string SaveOf(bool _back_level, int _old_cur_enemy_id);
  void Load(const std::string& _text);
  static void ReadSection(const std::string& _text, bool& _back_level, int32_t& _old_cur_enemy_id);

 private:
  // Label j at (78 × j + x0, 0) showing first + j.
  void Layout(float x0, int first);
};
