// The onboarding state and what it gates, the offline income and the drop
// chances. (The state machine and its effects join with the battle frame.)
#pragma once

#include <cstdint>

#include "game/core/SingletonCrossScene.h"

class GameFlowManager : public SingletonCrossScene<GameFlowManager> {
 public:
  // The onboarding state: gates features by thresholds.
  int32_t state = 0;

  void SetState(int32_t _state);
};
