// Amount × factor where the factor comes from bonuses that can fall below
// zero (a giftstone taken out, a negative sign fraction): a negative factor
// scales to zero rather than into a meaningless product.
#pragma once

#include "game/core/MegaInt.h"

inline RPG::MegaInt Scaled(const RPG::MegaInt& amount, float factor) {
  return amount * (factor < 0.0f ? 0.0f : factor);
}
