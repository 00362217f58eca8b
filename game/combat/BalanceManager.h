// Tuning values of the fight: the tap-rate limit, the enemy's wait before an
// attack, and the element statuses on the player. Read from the balance block
// of the settings when the manager wakes.
#pragma once

#include <cstdint>

#include "game/core/SingletonCrossScene.h"

namespace platform {
struct Settings;
}

class BalanceManager : public SingletonCrossScene<BalanceManager> {
 public:
  int32_t m_MaxTapHitsPerTic = 0;
  float m_TicTimeForTapHits = 0.0f;
  float m_MulMosterWaitBeforeAttack = 0.0f;
  float m_FireEffectTimeForPlayer = 0.0f;
  float m_FreezeEffectTimeForPlayer = 0.0f;
  float m_PoisonEffectTimeForPlayer = 0.0f;
  float m_ShockEffectTimeForPlayer = 0.0f;
  int32_t m_MaxTapHitsPerTicDuringFreeze = 0;
  float m_TicTimeForTapHitsDuringFreeze = 0.0f;
  int32_t m_MaxTapHitsPerTicDuringShock = 0;
  float m_TicTimeForTapHitsDuringShock = 0.0f;

  void awake() override;
  // Takes every value the settings' balance block names; others stay.
  void Apply(const platform::Settings& _settings);

  // The limits while frozen or shocked: the smaller tap count and the longer
  // window, so that the status slows the tapping.
  void ApplyStatusLimits(int32_t _max_hits_during, float _tic_time_during);
  void ApplyFreezeLimits() { ApplyStatusLimits(m_MaxTapHitsPerTicDuringFreeze, m_TicTimeForTapHitsDuringFreeze); }
  void ApplyShockLimits() { ApplyStatusLimits(m_MaxTapHitsPerTicDuringShock, m_TicTimeForTapHitsDuringShock); }
};
