// Seedable random source with the game's conventions. Virtual so that tests
// can script the exact sequence of draws a piece of logic makes.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 5489u) : engine_(seed) {}
  virtual ~Random() = default;

  void seed(uint64_t seed) { engine_.seed(seed); }

  // Integer in [min, max_exclusive); min when the range is empty.
  virtual int range_exclusive(int min, int max_exclusive);
  // Integer in [min, max] with both ends included.
  virtual int range_inclusive(int min, int max);
  // Float in the closed range [min, max].
  virtual float range(float min, float max);
  // Float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 protected:
  uint32_t next_u32() { return static_cast<uint32_t>(engine_()); }

 private:
  std::mt19937 engine_;
};

}  // namespace platform
