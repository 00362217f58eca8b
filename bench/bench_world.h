// A headless engine on manual clocks, seeded, for the benchmarks: each frame
// advances the real and wall clocks by the same step.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace bench {

struct World {
  platform::Random random;
  platform::ManualMonotonicClock real;
  platform::ManualWallClock wall;
  engine::Engine engine;

  explicit World(uint64_t seed = 7) : random(seed), engine(Config(*this)) {}

  void Frame(double dt = 1.0 / 30.0) {
    real.advance(dt);
    wall.advance(dt);
    engine.frame();
  }

 private:
  static engine::EngineConfig Config(World& w) {
    engine::EngineConfig c;
    c.random = &w.random;
    c.real_clock = &w.real;
    c.wall_clock = &w.wall;
    return c;
  }
};

}  // namespace bench
