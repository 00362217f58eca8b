// Adventures: timed runs with their own stages. (Joins with the rewards.)
#pragma once

#include <cstdint>

#include "game/core/SingletonCrossScene.h"

class AdventureSystem : public SingletonCrossScene<AdventureSystem> {
 public:
  // -1 while no adventure runs.
  int32_t cur_adventure = -1;
  int32_t cur_stage = 1;
  int32_t cur_maxstage = 10;

  // Leaves the adventure (its rewards join with the rewards): back to the
  // location through GameManager.StopAdveture.
  void StopAdveture(bool _kill_cur_enemy);
};
