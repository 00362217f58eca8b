// The ten lifetime achievements: their records from the game database, the
// counters the game feeds, the claims for essence and the save section
// "AchivementsManager". Each achievement climbs three tiers (bronze, silver,
// gold) of ten levels; reaching a level's target lights the achievement
// button and slides the notice banner in (InGameNoticeManager), and the
// player claims the reward by hand in the achievement list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/MegaInt.h"
#include "game/core/SingletonCrossScene.h"

// The list index of each achievement.
enum class AchivType : int {
  TAP = 0,
  CRIT = 1,
  KILL = 2,
  LVL_COMPLETE = 3,
  SEE_VISION = 4,
  UP_VIG = 5,
  UP_DEX = 6,
  UP_WILL = 7,
  UP_GIFT = 8,
  REBORN = 9,
};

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

  // The current tier's target and reward lists; null for a tier outside 0..2.
  const std::vector<RPG::MegaInt>* Needs() const;
  const std::vector<int32_t>* Essences() const;
};

class AchivementsManager : public SingletonCrossScene<AchivementsManager> {
 public:
  static constexpr int kLevels = 10;
  static constexpr int kTiers = 3;

  std::vector<AchivInfo> achivements_list;
  // An achievement notice the player has not looked at yet.
  bool glow_btn = false;

  // The database's records, in order, in place of the list held so far; a
  // record whose id was already listed keeps its progress (tier, level,
  // counter, completion), so reading the database again loses nothing.
  void LoadAchivements(const std::vector<AchivInfo>& _achivements_list);
  // Game start: lights the achievement button while a notice is unseen.
  void Init();
  void PostLoad() {}

  // Adds `_val` to counter `_id`; a counter stepping exactly onto its target
  // (from onboarding state 5 on) raises the notice and remembers the glow.
  void AddAchiv(int _id, int _val);
  // Sets counter `_id` to `_val`; the notice as above, the glow not remembered.
  void ChangeAchivVal(int _id, int _val);
  // The current target of achievement `_id` (zero when it has none).
  RPG::MegaInt GetMaxNeed(int _id) const;
  // The essence the current level pays (0 when it has none).
  int32_t GetReward(int _id) const;
  // Whether the achievement's tier is above `_type` or its level is at least
  // `_level` within tier `_type`.
  bool IsAchivementReached(int _achivement, int _type, int _level) const;
  // The current level's reward can be claimed: not complete, and the counter
  // has reached the target.
  bool IsRewardReady(int _id) const;
  // Claims the current level's reward: essence, then the next level, tier or
  // completion. Refused (false, with a log line) unless the reward is ready.
  bool GetPrice(int _id);
  void DeactivateGlow() { glow_btn = false; }

  // The save section "AchivementsManager".
  std::string Save() const;
  // A missing child, a value that does not parse, an id outside the list, a
  // level outside 0..9, a tier outside 0..2 or a counter group outside
  // 0..999 throw platform::Error, and nothing is changed.
  void Load(const std::string& _text);
  // Every achievement back to its start; the records stay.
  void ResetToStart();

  // `_val` as a big number, in groups of three digits (0 for a negative value).
  static RPG::MegaInt FromInt(int64_t _val);

 private:
  AchivInfo* At(int _id);
  const AchivInfo* At(int _id) const;
  // The notice when counter `_id` now stands exactly on its target.
  void CheckTarget(int _id, bool _remember_glow);
};
