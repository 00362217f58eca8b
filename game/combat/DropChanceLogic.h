// The drop tables: weighted draws over integer ranges that decide what a kill
// or an opened urn yields. DropChanceLogic owns the seven tables; the location
// boss's mark chance comes from an estimate of the taps an enemy takes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"

enum class DropType : int {
  Empty = 0,
  BronzeUrn = 1,
  SilverUrn = 2,
  GoldUrn = 3,
  MarkFire = 4,
  MarkIce = 5,
  MarkPoison = 6,
  MarkLightning = 7,
  AncientScrollPieces = 8,
};

enum class DropFromUrn : int {
  Gifstone = 0,
  Shards = 1,
  Dust = 2,
  IreOfAncients = 3,
  SummonsLums = 4,
  Purification = 5,
  Cure = 6,
};

enum class DropDimMstr : int {
  Shards = 0,
  Essence = 1,
  IreOfAncients = 2,
  SummonsLums = 3,
  Purification = 4,
  UpParam = 5,
};

enum class AdventureName : int {
  None = -1,
  Fire_abbys = 0,
  Ice_wasteland = 1,
  Rotten_abode = 2,
  Storm_vortex = 3,
  Forgotten_bound = 4,
};

// One entry of a table.
class DropChance {
 public:
  int32_t id = 0;
  int32_t weight = 0;
  float perc = 0.0f;
  // x: first, y: last draw value that selects this entry.
  engine::Vec2 range{0.0f, 0.0f};
};

class DropList {
 public:
  std::vector<DropChance> m_Items;

  void AddItem(int _id, float _drop_chance);
  void FreeList() { m_Items.clear(); }
  float GetFreePercentage() const;
  void ChangePercentage(int _id, float _percentage);
  void ChangeWeight(int _id, int _weight);
  int GetWeightByDropID(int _id) const;
  int GetItemIDByDropID(int _id) const;
  // One weighted draw (engine random source); -1 for an empty table.
  int GetDrop() const;
  int GetDropByRand(int _rand) const;
  void DebugPercentage() const;

  // The exclusive upper bound of the draws: the last entry's range end.
  int DrawBound() const;

 private:
  static int RangeStart(const DropChance& e) { return static_cast<int>(e.range.x); }
  static int RangeEnd(const DropChance& e) { return static_cast<int>(e.range.y); }
};

class DropChanceLogic {
 public:
  std::vector<DropList> drop_lists;
  float drop_mark_chance = 0.0f;
  int32_t count_session_without_drop_mark = 0;
  int32_t drop_mark_success_correction = 0;

  void Init();
  void GenerateChances();
  int GetCountHitsToKillEnemy() const;
  int GetSecondsToKillMoster() const { return GetCountHitsToKillEnemy() / 10; }
  DropType GetDropMonster();
  DropType GetDropBoss();
  DropFromUrn GetDropFromUrn(int _rare);
  DropDimMstr GetDropDimension(AdventureName _plan_name);

  // The boss's total mark chance for an estimate of `hits` taps per enemy.
  static float MarkChanceForHits(int hits);
  // The estimate from one damage roll's share of the enemy's hit points.
  static int HitsForShare(float p);

 private:
  DropList& Table(size_t index);
};
