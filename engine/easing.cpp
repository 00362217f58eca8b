/*
 * Maps progress to eased progress through stateless curves, gathered in a table with their names.
 * ease_function and to_string index that table by the enumeration's value, so both orders must
 * match. Inputs are not clamped here: outside 0 to 1 the elastic curves hold their end values,
 * while the linear, quadratic and cubic ones run on.
 */
#include "engine/easing.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Penner's back overshoot (about 10 %) and its in-out variant.
constexpr float kBack = 1.70158f;
// The in-out curve plays each half at half height, so it takes a larger constant to keep its
// overshoot visible.
constexpr float kBackInOut = kBack * 1.525f;

float linear(float t) { return t; }

float sine_in(float t) { return 1.0f - std::cos(t * kPi * 0.5f); }
float sine_out(float t) { return std::sin(t * kPi * 0.5f); }
float sine_in_out(float t) { return -(std::cos(kPi * t) - 1.0f) * 0.5f; }

float quad_in(float t) { return t * t; }
float quad_out(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
// The in curve at half size, then its mirror image; both halves give 0.5 at t = 0.5, so the join
// has no jump.
float quad_in_out(float t) {
  if (t < 0.5f) return 2.0f * t * t;
  float u = -2.0f * t + 2.0f;
  return 1.0f - u * u * 0.5f;
}

float cubic_in(float t) { return t * t * t; }
float cubic_out(float t) {
  float u = 1.0f - t;
  return 1.0f - u * u * u;
}
float cubic_in_out(float t) {
  if (t < 0.5f) return 4.0f * t * t * t;
  float u = -2.0f * t + 2.0f;
  return 1.0f - u * u * u * 0.5f;
}

// The square term wins early on and pulls the curve below zero: at t = 0.5 it is about 0.338 -
// 0.425 = -0.088. At 1 the factors leave exactly one.
float back_in(float t) { return (kBack + 1.0f) * t * t * t - kBack * t * t; }
float back_out(float t) {
  float u = t - 1.0f;
  return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}
float back_in_out(float t) {
  if (t < 0.5f) {
    float u = 2.0f * t;
    return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) * 0.5f;
  }
  float u = 2.0f * t - 2.0f;
  return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f;
}

// The elastic curves do not reach their end values by formula; the ends are exact.
float elastic_in(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // One full wave per 3 units of 10t, that is per 0.3 of t.
  constexpr float c = 2.0f * kPi / 3.0f;
  return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c);
}
float elastic_out(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float c = 2.0f * kPi / 3.0f;
  return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * c) + 1.0f;
}
float elastic_in_out(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // Waves of 4.5 units of 20t, or 0.225 of t.
  constexpr float c = 2.0f * kPi / 4.5f;
  if (t < 0.5f) return -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) * 0.5f;
  return std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) * 0.5f + 1.0f;
}

// Four parabolas, each shifted to its own lowest point. As n equals d squared, the first reaches 1
// at t = 1/d, and the second, with its low at 0.75, starts there at 0.25 + 0.75 = 1, so the pieces
// meet.
float bounce_out(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
// The out curve turned around in both time and value.
float bounce_in(float t) { return 1.0f - bounce_out(1.0f - t); }
float bounce_in_out(float t) {
  if (t < 0.5f) return (1.0f - bounce_out(1.0f - 2.0f * t)) * 0.5f;
  return (1.0f + bounce_out(2.0f * t - 1.0f)) * 0.5f;
}

struct Entry {
  EaseFunction fn;
  const char* name;
};

// In the order of the enumeration.
constexpr Entry kTable[kEaseCount] = {
    {linear, "linear"},
    {sine_in, "sine_in"},       {sine_out, "sine_out"},       {sine_in_out, "sine_in_out"},
    {quad_in, "quad_in"},       {quad_out, "quad_out"},       {quad_in_out, "quad_in_out"},
    {cubic_in, "cubic_in"},     {cubic_out, "cubic_out"},     {cubic_in_out, "cubic_in_out"},
    {back_in, "back_in"},       {back_out, "back_out"},       {back_in_out, "back_in_out"},
    {elastic_in, "elastic_in"}, {elastic_out, "elastic_out"}, {elastic_in_out, "elastic_in_out"},
    {bounce_in, "bounce_in"},   {bounce_out, "bounce_out"},   {bounce_in_out, "bounce_in_out"},
};

}  // namespace

EaseFunction ease_function(Ease e) {
  int i = static_cast<int>(e);
  // The range test keeps a value cast from a bad integer from reading past the table.
  return i >= 0 && i < kEaseCount ? kTable[i].fn : linear;
}

const char* to_string(Ease e) {
  int i = static_cast<int>(e);
  return i >= 0 && i < kEaseCount ? kTable[i].name : "linear";
}

}  // namespace engine
