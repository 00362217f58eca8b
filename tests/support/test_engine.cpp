/*
 * Runs an engine on clocks that step() advances by dt before each frame, so the frame already sees
 * the new time.
 */
#include "tests/support/test_engine.h"

#include <cmath>

namespace testing_support {

TestEngine::TestEngine(uint64_t seed, double dt) : random_(seed), dt_(dt) {
  engine::EngineConfig config;
  config.real_clock = &real_;
  config.wall_clock = &wall_;
  config.random = &random_;
  engine_ = std::make_unique<engine::Engine>(config);
}

void TestEngine::step() {
  real_.advance(dt_);
  wall_.advance(dt_);
  engine_->frame();
}

void TestEngine::run_for(double seconds) {
  // The 1e-9 stops rounding error just above a whole quotient from adding a frame.
  int frames = static_cast<int>(std::ceil(seconds / dt_ - 1e-9));
  step(frames);
}

}  // namespace testing_support
