// The achievement records from the game database. Counting, claiming and the
// save section join this manager with the rewards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/MegaInt.h"
#include "game/core/SingletonCrossScene.h"

// One achievement: ten targets and rewards per tier (bronze, silver, gold).
class AchivInfo {
 public:
  int32_t id = 0;
  std::string name;
  std::string descr;
  std::vector<RPG::MegaInt> bronze_need;
  std::vector<int32_t> bronze_essence;
  std::vector<RPG::MegaInt> silver_need;
  std::vector<int32_t> silver_essence;
  std::vector<RPG::MegaInt> gold_need;
  std::vector<int32_t> gold_essence;
  int32_t cur_lvl = 0;
  int32_t cur_type = 0;
  RPG::MegaInt cur_need;  // the counter; the empty number at first
  bool complete = false;
};

class AchivementsManager : public SingletonCrossScene<AchivementsManager> {
 public:
  std::vector<AchivInfo> achivements_list;

  // The database's records, in order, in place of the list held so far; a
  // record whose id was already listed keeps its progress (tier, level,
  // counter, completion), so reading the database again loses nothing.
  void LoadAchivements(const std::vector<AchivInfo>& _achivements_list);
  void Init() {}
  // Adds `_count` to the counter of achievement kind `_type` (its index).
  void AddAchiv(int _type, int _count);
  // Sets the progress of achievement `_type` to `_val` (a level reached).
  void ChangeAchivVal(int _type, int _val);
  // Whether tier `_tier` of achievement `_type` has reached level `_lvl`.
  bool IsAchivementReached(int _type, int _tier, int _lvl) const;
};
