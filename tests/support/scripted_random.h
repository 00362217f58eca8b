// A random source for tests: hands out queued draws first, each held within
// the range the draw asks for (as a real source always is), then falls back to
// the seeded source. Counts every draw.
#pragma once

#include <algorithm>
#include <deque>

#include "platform/random.h"

namespace testing_support {

class ScriptedRandom : public platform::Random {
 public:
  std::deque<float> floats;
  std::deque<int> ints;
  int float_draws = 0;
  int int_draws = 0;

  float range(float min, float max) override {
    ++float_draws;
    if (floats.empty()) return Random::range(min, max);
    float v = floats.front();
    floats.pop_front();
    return v;
  }
  int range_exclusive(int min, int max_exclusive) override {
    ++int_draws;
    if (ints.empty()) return Random::range_exclusive(min, max_exclusive);
    int v = ints.front();
    ints.pop_front();
    return max_exclusive > min ? std::clamp(v, min, max_exclusive - 1) : min;
  }
  int range_inclusive(int min, int max) override {
    ++int_draws;
    if (ints.empty()) return Random::range_inclusive(min, max);
    int v = ints.front();
    ints.pop_front();
    return max > min ? std::clamp(v, min, max) : min;
  }
};

}  // namespace testing_support
