// One owned giftstone and everything a single stone does by itself: its
// prices, its experience table, one upgrade step, the two repairs, breaking
// and mending. Who pays, and what a change means for the sign bonuses, is the
// giftstone system's (TalentsSystem).
#pragma once

#include <cstdint>

#include "game/core/MegaInt.h"

namespace platform {
class Random;
}

// Gift kinds 0..7 and rarities 0..5 (common, uncommon, rare, mystical,
// legendary, epic): every table of the giftstones is indexed by them.
constexpr int kGiftKinds = 8;
constexpr int kRarities = 6;

class InvSlot {
 public:
  int32_t id = -1;
  int32_t power = 100;
  int32_t lvl = 1;
  int32_t max_lvl = 25;
  RPG::MegaInt exp{0};
  // The sign slot 0..11 the stone is set in; -1 when in none.
  int32_t equip_slot = 0;
  int32_t rare = 0;
  bool broken = true;
  int32_t strength = 0;
  int32_t max_strength = 50;
  // Experience needed for the next level, grown for cache_lvl.
  RPG::MegaInt cache_exp{0, 100};
  int32_t cache_lvl = 1;
  RPG::MegaInt cache_price_up{75};
  RPG::MegaInt cache_price_up2{50};

  // For loading: the save reader sets every field.
  InvSlot() = default;
  // A new stone of kind `_id` and rarity `_rare` (both in range).
  InvSlot(int _id, int _rare, int _equip_slot, bool _broken, int _lvl);

  RPG::MegaInt GetUpgradePrice() const { return cache_price_up; }
  RPG::MegaInt GetRepairPrice() const { return cache_price_up2; }
  // The essence price of a full repair at the current onboarding state.
  int GetRepairPrice2() const;
  static int RepairPrice2For(int _rare, int _flow_state);
  // Experience needed for the next level (grows the table once per level rise).
  RPG::MegaInt GetXPTable();

  void UpPrice();
  void UpRepairPrice();
  void ResetPriceForRepair();

  // One upgrade step; true when this step broke the stone. Nothing at all
  // for a broken stone or one at its maximum level.
  bool UpLevel(platform::Random& random);
  bool UpLevel();
  // One dust repair step; true when it made a broken stone whole.
  bool Repair(platform::Random& random);
  bool Repair();
  // A full repair; true when it made a broken stone whole.
  bool Repair2();

  // The per-rarity table.
  struct RarityRow {
    int groups;      // base-1000 groups of the starting prices
    int max_lvl;
    int power;
    int gain_min, gain_max;  // power gained per upgrade, both ends included
    int essence_price;       // the full repair from onboarding state 15
  };
  static const RarityRow& Rarity(int _rare);
  // 75·1000^(g−1) and 50·1000^(g−1).
  static RPG::MegaInt StartUpgradePrice(int _rare);
  static RPG::MegaInt BaseRepairPrice(int _rare);
};
