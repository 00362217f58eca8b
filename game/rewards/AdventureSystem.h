// Adventures: timed runs with their own stages. (Joins with the rewards.)
#pragma once

#include <array>
#include <cstdint>

#include "game/core/SingletonCrossScene.h"

class AdventureSystem : public SingletonCrossScene<AdventureSystem> {
 public:
  // -1 while no adventure runs.
  int32_t cur_adventure = -1;
  int32_t cur_stage = 1;
  int32_t cur_maxstage = 10;
  // The screen fade of an adventure's start or end runs.
  bool nowFade = false;
  // Keys owned per adventure (0 fire, 1 ice, 2 poison, 3 lightning, 4 ancient scroll).
  std::array<int32_t, 5> keys_count{};

  // Fills the adventure rows at the start of a game.
  void Init() {}
  // Redraws the adventure rows when their panel opens.
  void UpdateItemContent() {}
  void AddCount(int _adventure, int _count) {
    if (_adventure >= 0 && _adventure < static_cast<int>(keys_count.size())) keys_count[_adventure] += _count;
  }
  // Leaves the adventure (its rewards join with the rewards): back to the
  // location through GameManager.StopAdveture.
  void StopAdveture(bool _kill_cur_enemy);
};
