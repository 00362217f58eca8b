#include "platform/random.h"

namespace platform {

// Lemire's multiply-shift rejection keeps integer draws unbiased and the same
// on every standard library (std::uniform_int_distribution is not).
static uint32_t bounded(uint32_t span, auto&& next) {
  uint64_t m = uint64_t(next()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = uint64_t(next()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<uint32_t>(m >> 32);
}

int Random::range_exclusive(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  uint32_t span = static_cast<uint32_t>(int64_t(max_exclusive) - min);
  return static_cast<int>(int64_t(min) + bounded(span, [this] { return next_u32(); }));
}

int Random::range_inclusive(int min, int max) {
  if (max <= min) return min;
  uint64_t span = uint64_t(int64_t(max) - min) + 1;
  if (span > 0xFFFFFFFFull) return static_cast<int>(int64_t(min) + next_u32());
  return static_cast<int>(int64_t(min) + bounded(static_cast<uint32_t>(span), [this] { return next_u32(); }));
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  // 24 random bits over [0, 2^24 - 1] give every float step of [0, 1], both ends included.
  float t = static_cast<float>(next_u32() >> 8) / 16777215.0f;
  float v = min + (max - min) * t;
  return v > max ? max : v;
}

}  // namespace platform
