// Easing curves: pure functions of t in [0, 1], each with e(0) = 0 and e(1) = 1.
// The back and elastic curves overshoot in between; tweens never clamp the eased
// value, only t.
#pragma once

namespace engine {

enum class Ease {
  linear,
  sine_in, sine_out, sine_in_out,
  quad_in, quad_out, quad_in_out,
  cubic_in, cubic_out, cubic_in_out,
  back_in, back_out, back_in_out,
  elastic_in, elastic_out, elastic_in_out,
  bounce_in, bounce_out, bounce_in_out,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::bounce_in_out) + 1;

using EaseFunction = float (*)(float t);

// The curve of `e`; an out-of-range value gives the linear curve.
EaseFunction ease_function(Ease e);
inline float ease(Ease e, float t) { return ease_function(e)(t); }
const char* to_string(Ease e);

}  // namespace engine
