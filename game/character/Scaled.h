// Amount × factor for the character sheet, where factors come from bonuses:
//  - a factor that bonuses took below zero (a giftstone taken out, a negative
//    sign fraction) scales to zero rather than into a meaningless product;
//  - most sign factors are exactly 0 or 1 (no bonus for that characteristic),
//    and those products are answered without the window arithmetic, with the
//    very result it would give.
#pragma once

#include "game/core/MegaInt.h"

namespace character_detail {

// True when every group is a proper base-1000 digit and the top one is not a
// zero: then a product by 1 reproduces the number group for group.
inline bool IsCanonical(const RPG::MegaInt& a) {
  for (int32_t i = 0; i < a.cur_step; ++i) {
    const int32_t g = a.nums[static_cast<size_t>(i)];
    if (g < 0 || g > 999) return false;
  }
  return a.cur_step <= 1 || a.nums[static_cast<size_t>(a.cur_step - 1)] != 0;
}

}  // namespace character_detail

// out := src, touching only the groups either of them uses (the groups above a
// number's Length are always 0).
inline void AssignGroups(RPG::MegaInt& out, const RPG::MegaInt& src) {
  if (&out == &src) return;
  const int32_t used = src.cur_step;
  for (int32_t i = 0; i < used; ++i) out.nums[static_cast<size_t>(i)] = src.nums[static_cast<size_t>(i)];
  for (int32_t i = used; i < out.cur_step; ++i) out.nums[static_cast<size_t>(i)] = 0;
  out.cur_step = used;
}

inline RPG::MegaInt Scaled(const RPG::MegaInt& amount, float factor) {
  if (factor <= 0.0f) {
    // Every window rounds to 0: the empty number stays empty, any other is [0].
    return amount.cur_step <= 0 ? RPG::MegaInt() : RPG::MegaInt::Zero;
  }
  if (factor == 1.0f && character_detail::IsCanonical(amount)) return amount;
  return amount * factor;
}

// out := amount × factor, as Scaled, without building a whole new number when
// the factor is 0 or 1.
inline void ScaleInto(RPG::MegaInt& out, const RPG::MegaInt& amount, float factor) {
  if (factor <= 0.0f) {
    AssignGroups(out, amount.cur_step <= 0 ? RPG::MegaInt() : RPG::MegaInt::Zero);
  } else if (factor == 1.0f && character_detail::IsCanonical(amount)) {
    AssignGroups(out, amount);
  } else {
    out = amount * factor;
  }
}
