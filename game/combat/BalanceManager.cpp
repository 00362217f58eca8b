/*
 * Copies the fight's tuning numbers from the settings into the manager's fields, and leaves a
 * field as it was when the settings don't name it. awake() does this and logs a platform::Error
 * instead of letting it out, so fields taken before the throw keep their new values.
 */
#include "game/combat/BalanceManager.h"

#include "platform/error.h"
#include "platform/log.h"
#include "platform/settings.h"

void BalanceManager::awake() {
  try {
    Apply(platform::Settings::get());
  } catch (const platform::Error& e) {
    platform::log_error(std::string("BalanceManager: ") + e.what());
  }
}

void BalanceManager::Apply(const platform::Settings& _settings) {
  const auto take_int = [&](const char* name, int32_t& field) {
    // The cast drops the fraction, so 3.9 is stored as 3.
    if (_settings.has_balance(name)) field = static_cast<int32_t>(_settings.balance_number(name));
  };
  const auto take_float = [&](const char* name, float& field) {
    if (_settings.has_balance(name)) field = static_cast<float>(_settings.balance_number(name));
  };
  take_int("m_MaxTapHitsPerTic", m_MaxTapHitsPerTic);
  take_float("m_TicTimeForTapHits", m_TicTimeForTapHits);
  take_float("m_MulMosterWaitBeforeAttack", m_MulMosterWaitBeforeAttack);
  take_float("m_FireEffectTimeForPlayer", m_FireEffectTimeForPlayer);
  take_float("m_FreezeEffectTimeForPlayer", m_FreezeEffectTimeForPlayer);
  take_float("m_PoisonEffectTimeForPlayer", m_PoisonEffectTimeForPlayer);
  take_float("m_ShockEffectTimeForPlayer", m_ShockEffectTimeForPlayer);
  take_int("m_MaxTapHitsPerTicDuringFreeze", m_MaxTapHitsPerTicDuringFreeze);
  take_float("m_TicTimeForTapHitsDuringFreeze", m_TicTimeForTapHitsDuringFreeze);
  take_int("m_MaxTapHitsPerTicDuringShock", m_MaxTapHitsPerTicDuringShock);
  take_float("m_TicTimeForTapHitsDuringShock", m_TicTimeForTapHitsDuringShock);
}

// Overwrites the base limits themselves, and only to tighten them: 10 taps per 1.0 s with status
// values 4 and 2.0 becomes 4 per 2.0 s, while 12 and 0.5 would change nothing.
void BalanceManager::ApplyStatusLimits(int32_t _max_hits_during, float _tic_time_during) {
  if (_max_hits_during < m_MaxTapHitsPerTic) m_MaxTapHitsPerTic = _max_hits_during;
  if (_tic_time_during > m_TicTimeForTapHits) m_TicTimeForTapHits = _tic_time_during;
}
