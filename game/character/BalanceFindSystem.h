// Developer tables of the growth curves, written as ".statistic" files (one
// number per line) for the designers; nothing in the game reads them. It
// simulates a player over 250 location levels with private copies of the
// curves, and tabulates the enemy damage and idle dust curves.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "game/core/MegaInt.h"
#include "game/core/UserInfo.h"

class BalanceFindSystem : public engine::Behaviour {
 public:
  std::vector<RPG::MegaInt> cache_enemy_hp;
  UserInfo user;
  int lvl = 0;
  int chache_spirit_lvl = 0;
  RPG::MegaInt chache_spirit_lvl_table_xp;
  RPG::MegaInt max_dmg;
  int cache_dmg_lvl = 0;
  RPG::MegaInt cache_dmg;
  int cache_enemy_lvl = 0;
  RPG::MegaInt cache_enemy_hp2;
  RPG::MegaInt chache_cost_characteristic;

  // Where the files go; the data folder unless set.
  std::string output_dir;

  // Runs the simulation when it first runs.
  void start() override { GenerateDifficultyGraphic(); }

  // The 250-level simulation: "difficulty.statistic" (hits to kill per
  // level) and "difficulty_up_param.statistic" (purchases per level).
  void GenerateDifficultyGraphic();
  // "en_dmg.statistic" and "wait_dust.statistic".
  void ExportData();
  void ExportEnemyDMG();
  void DropWaitDust();

  void GenerateEnemyHP(int _lvls);
  RPG::MegaInt GetEnemyHP(int _cur_lvl);
  void UpSpiritLevel(const RPG::MegaInt& _exp);
  void UpDamage();
  void UpCostCharacteristic(int _lvl);
  const RPG::MegaInt& GetXPSpiritLvlTable();

  // The tables the last runs produced (also written to the files).
  std::vector<int> difficulty;
  std::vector<int> difficulty_up_param;

  // Hits a simulated damage of `_dmg` needs on `_hp`: 1 when one blow covers
  // it, else about one over the ratio of twice the damage, at most 1500.
  static int HitsToKill(const RPG::MegaInt& _dmg, const RPG::MegaInt& _hp);

  // The older enemy hit-point factor from level i − 1 to i.
  static float LegacyEnemyHPFactor(int i);

 private:
  std::string PathOf(const char* name) const;
};

// One number per line, each line ending with "\n"; create or overwrite.
void WriteStatistic(const std::string& path, const std::vector<int>& lines);
