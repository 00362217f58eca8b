// The level records of the game database and their holder. Nothing else reads
// them: the level chain runs on UserInfo.cur_test_lvl and the growth curves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/SingletonCrossScene.h"

class LevelInfo {
 public:
  int32_t ID = 0;
  std::string name;
  std::string load_text;
  float talent_drop_C = 0.0f;
  float talent_drop_U = 0.0f;
  float talent_drop_R = 0.0f;
  float talent_drop_M = 0.0f;
  float talent_drop_L = 0.0f;
  float talent_drop_E = 0.0f;
  float exp = 0.0f;
  float drop_souls = 0.0f;
  float boss_power = 0.0f;
  int32_t boss_max_count = 0;
  float enemy_hp = 0.0f;
  float enemy_power = 0.0f;
  float enemy_speed = 0.0f;
  int32_t count_lvls = 0;
  int32_t count_stages = 0;
  float spell_card_drop_C = 0.0f;
  float spell_card_drop_U = 0.0f;
  float spell_card_drop_R = 0.0f;
  float spell_card_drop_M = 0.0f;
  float spell_card_drop_L = 0.0f;
  float spell_card_drop_E = 0.0f;
  float weakness_fire = 0.0f;
  float weakness_ice = 0.0f;
  float weakness_poison = 0.0f;
  float weakness_shock = 0.0f;
  float weakness_stun = 0.0f;
  // Not in the database; they stay 0.
  float chanse_special_attack_fire = 0.0f;
  float chanse_special_attack_ice = 0.0f;
  float chanse_special_attack_poison = 0.0f;
  float chanse_special_attack_shock = 0.0f;
  float chanse_special_attack_stun = 0.0f;
};

class LevelSystem : public SingletonCrossScene<LevelSystem> {
 public:
  std::vector<LevelInfo> levels;

  // Appends every record, in order.
  void Load(const std::vector<LevelInfo>& _levels);
};
