// The character sheet's vocabulary: one full set of the 46 characteristics,
// and the 44 bonus fractions a sign or a giftstone lays over them.
#pragma once

#include "game/character/RPGCharacteristicMask.h"
#include "game/core/MegaInt.h"

// A full set: amounts are MegaInt, rates and chances single-precision floats.
// Fields in declaration order; their ids (the name table's numbering) are in
// CharacteristicTable.h.
class RPGCharacteristics {
 public:
  RPG::MegaInt hp;
  RPG::MegaInt stamina;
  RPG::MegaInt armor;
  float regen_hp = 0.0f;
  float regen_stamina = 0.0f;
  RPG::MegaInt min_dmg;
  RPG::MegaInt max_dmg;
  float boss_dmg = 0.0f;
  float hold_power = 0.0f;
  RPG::MegaInt dmg_fire;
  RPG::MegaInt dmg_ice;
  RPG::MegaInt dmg_poison;
  RPG::MegaInt dmg_shock;
  float special_fire = 0.0f;
  float special_ice = 0.0f;
  float special_poison = 0.0f;
  float special_shock = 0.0f;
  float special_stun = 0.0f;
  RPG::MegaInt crit_chance;
  RPG::MegaInt crit_power;
  RPG::MegaInt durability;
  RPG::MegaInt agility;
  RPG::MegaInt precision;
  RPG::MegaInt accuracy;
  RPG::MegaInt concentration;
  RPG::MegaInt fury;
  float combo = 0.0f;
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
};
