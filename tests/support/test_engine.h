// A headless engine with manual clocks and a seeded random source, for tests.
#pragma once

#include <memory>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace testing_support {

class TestEngine {
 public:
  explicit TestEngine(uint64_t seed = 1234, double dt = 1.0 / 30.0);

  engine::Engine& engine() { return *engine_; }
  engine::Engine* operator->() { return engine_.get(); }
  platform::ManualMonotonicClock& real_clock() { return real_; }
  platform::ManualWallClock& wall_clock() { return wall_; }
  platform::Random& random() { return random_; }
  double dt() const { return dt_; }
  void set_dt(double dt) { dt_ = dt; }

  // Advances both clocks by dt, then runs one frame.
  void step();
  void step(int frames) {
    for (int i = 0; i < frames; ++i) step();
  }
  // Frames until `seconds` of clock time have passed (rounded up).
  void run_for(double seconds);

 private:
  platform::ManualMonotonicClock real_;
  platform::ManualWallClock wall_;
  platform::Random random_;
  double dt_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
