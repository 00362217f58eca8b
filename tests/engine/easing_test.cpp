/*
 * Checks the easing curves by value and by shape. A table gives each curve's height at the halfway
 * point, and one loop tests that value together with the fixed ends, 0 at the start and 1 at the
 * end. A second test needs no table: it checks the in, out and in-out curves of a family against
 * each other.
 */
#include <gtest/gtest.h>

#include "engine/easing.h"

namespace {

using engine::Ease;

struct Case {
  Ease ease;
  float at_half;  // worked out by hand from the curve's formula
};

constexpr Case kCases[] = {
    {Ease::linear, 0.5f},
    {Ease::sine_in, 0.29289322f},       {Ease::sine_out, 0.70710678f},     {Ease::sine_in_out, 0.5f},
    {Ease::quad_in, 0.25f},             {Ease::quad_out, 0.75f},           {Ease::quad_in_out, 0.5f},
    {Ease::cubic_in, 0.125f},           {Ease::cubic_out, 0.875f},         {Ease::cubic_in_out, 0.5f},
    {Ease::back_in, -0.0876975f},       {Ease::back_out, 1.0876975f},      {Ease::back_in_out, 0.5f},
    {Ease::elastic_in, -0.015625f},     {Ease::elastic_out, 1.015625f},    {Ease::elastic_in_out, 0.5f},
    {Ease::bounce_in, 0.234375f},       {Ease::bounce_out, 0.765625f},     {Ease::bounce_in_out, 0.5f},
};
static_assert(std::size(kCases) == engine::kEaseCount, "every curve has a row");

TEST(Easing, EachCurveAtStartMiddleAndEnd) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(engine::to_string(c.ease));
    EXPECT_NEAR(engine::ease(c.ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(engine::ease(c.ease, 0.5f), c.at_half, 1e-6f);
    EXPECT_NEAR(engine::ease(c.ease, 1.0f), 1.0f, 1e-6f);
  }
}

// Each in-out curve is its in curve at double speed, then its out curve.
TEST(Easing, InOutJoinsInAndOutAndOutMirrorsIn) {
  const Ease families[][3] = {
      {Ease::sine_in, Ease::sine_out, Ease::sine_in_out},       {Ease::quad_in, Ease::quad_out, Ease::quad_in_out},
      {Ease::cubic_in, Ease::cubic_out, Ease::cubic_in_out},    {Ease::bounce_in, Ease::bounce_out, Ease::bounce_in_out},
  };
  for (const auto& f : families) {
    SCOPED_TRACE(engine::to_string(f[2]));
    // Samples stay below 0.5 so that 2t stays within 0 to 1. For quad at t = 0.3, the first half
    // gives 0.36 * 0.5 = 0.18 and the mirrored point 0.7 gives 0.5 + 0.64 * 0.5 = 0.82.
    for (float t : {0.1f, 0.3f, 0.45f}) {
      EXPECT_NEAR(engine::ease(f[2], t), engine::ease(f[0], 2.0f * t) * 0.5f, 1e-5f);
      EXPECT_NEAR(engine::ease(f[2], 1.0f - t), 0.5f + engine::ease(f[1], 1.0f - 2.0f * t) * 0.5f, 1e-5f);
      EXPECT_NEAR(engine::ease(f[0], t), 1.0f - engine::ease(f[1], 1.0f - t), 1e-5f);
    }
  }
}

TEST(Easing, OutOfRangeEnumIsLinear) {
  // Exact equality works because the linear fallback hands t back unchanged.
  EXPECT_EQ(engine::ease(static_cast<Ease>(999), 0.3f), 0.3f);
}

}  // namespace
