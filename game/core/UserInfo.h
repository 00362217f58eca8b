// The player record: name, place in the level chain, main characteristics and
// spirit level, the combat values under the current sign, the pools, the two
// currencies and the lifetime counters. GameManager holds the one of the game
// (GameManager.user); every subsystem reads and writes its fields directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/MegaInt.h"

class UserInfo {
 public:
  using MegaInt = RPG::MegaInt;

  int32_t cur_test_lvl = 1;    // location level, 1-based
  int32_t cur_test_stage = 1;  // the enemy's place within the level
  std::string username = "Player";
  int32_t vigor = 1;
  int32_t dexterity = 1;
  int32_t willpower = 1;
  int32_t spirit_lvl = 1;
  MegaInt spirit_xp;
  MegaInt hp{500};
  MegaInt armor{0};
  MegaInt stamina{0, 500};
  float regen_stamina = 0.0f;
  float regen_hp = 0.0f;
  MegaInt min_dmg{1};
  MegaInt max_dmg{3};
  MegaInt dmg_fire;
  MegaInt dmg_ice;
  MegaInt dmg_poison;
  MegaInt dmg_shock;
  float special_fire = 0.0f;
  float special_ice = 0.0f;
  float special_poison = 0.0f;
  float special_shock = 0.0f;
  float special_stun = 0.0f;
  float boss_dmg = 1.0f;
  float hold_power = 1.0f;
  MegaInt crit_chance{10};
  MegaInt crit_power{3};
  MegaInt durability{20};
  MegaInt concentration{20};
  MegaInt fury{20};
  float combo = 10.0f;
  MegaInt agility{10};
  MegaInt precision{10};
  MegaInt accuracy{10};
  float resist_fire = 0.0f;
  float resist_ice = 0.0f;
  float resist_poison = 0.0f;
  float resist_shock = 0.0f;
  float resist_stun = 0.0f;
  float resist_phys = 0.0f;
  float drop_wisp_w = 0.0f;
  float drop_wisp_r = 0.0f;
  float chance_full_res_fire = 0.0f;
  float chance_full_res_ice = 0.0f;
  float chance_full_res_poison = 0.0f;
  float chance_full_res_shock = 0.0f;
  float chance_full_res_phys = 0.0f;
  float chance_destroy_armor = 0.0f;
  float chance_evade_special_mnst_attack = 0.0f;
  float chance_restore_hp = 0.0f;
  float chance_destroy_death_mark = 0.0f;
  float grind_wisp_w = 0.0f;
  float vampiric = 0.0f;
  MegaInt dust{0};
  int32_t essence = 0;
  MegaInt dust_all_time;
  MegaInt kill_count_weak;
  MegaInt kill_count_standart;
  MegaInt kill_count_strong;
  MegaInt kill_count_champion;
  MegaInt kill_count_leader;
  MegaInt kill_count_fire;
  MegaInt kill_count_ice;
  MegaInt kill_count_poison;
  MegaInt kill_count_lightning;
  MegaInt kill_count;
  int32_t m_HitCount = 0;  // taps since the last urn; not saved
  MegaInt tap_count;
  MegaInt crit_tap_count;
  MegaInt max_dmg_all_time;
  int32_t count_ended_lvls = 0;
  int32_t urn_slots = 2;
  int32_t card_in_arm = 3;
  MegaInt cur_hp{500};
  MegaInt cur_armor{0};
  MegaInt cur_stamina{0, 500};

  // A new run after rebirth: every field back to its start value except the
  // name, essence, the lifetime counters, urn_slots, card_in_arm,
  // count_ended_lvls and m_HitCount.
  void StartNewGame();

  // The save section "UserInfo": 66 elements, one per line.
  std::string Save() const;
  // Reads a section (line breaks may be missing). Elements may come in any
  // order; unknown ones are ignored; a missing or empty element keeps the
  // field. A malformed value or text throws platform::Error and leaves the
  // record as it was.
  void Load(std::string_view _text);
};
