// 44 bonus fractions over the characteristics: a sign's mask, and (with an id)
// one row of a giftstone slot table read from the game database. One `dmg`
// scales both ends of the damage range, and `combo` takes no bonus.
#pragma once

class RPGCharacteristicMask {
 public:
  float hp = 0.0f;
  float stamina = 0.0f;
  float armor = 0.0f;
  float regen_hp = 0.0f;
  float regen_stamina = 0.0f;
  float dmg = 0.0f;
  float boss_dmg = 0.0f;
  float hold_power = 0.0f;
  float dmg_fire = 0.0f;
  float dmg_ice = 0.0f;
  float dmg_poison = 0.0f;
  float dmg_shock = 0.0f;
  float special_fire = 0.0f;
  float special_ice = 0.0f;
  float special_poison = 0.0f;
  float special_shock = 0.0f;
  float special_stun = 0.0f;
  float crit_chance = 0.0f;
  float crit_power = 0.0f;
  float durability = 0.0f;
  float agility = 0.0f;
  float precision = 0.0f;
  float accuracy = 0.0f;
  float concentration = 0.0f;
  float fury = 0.0f;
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
