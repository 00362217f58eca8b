// The frame's clocks, sampled once at the start of every frame.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  // Set only by the game's pause manager; 0 freezes game time.
  float time_scale = 1.0f;
  // The frame's unscaled time (capped at kMaxDelta) times time_scale.
  float delta_time = 0.0f;
  float unscaled_delta_time = 0.0f;
  // Scaled and unscaled time since start-up, accumulated frame by frame.
  double time = 0.0;
  double unscaled_time = 0.0;
  // The real clock, unaffected by the time scale, sampled at frame start.
  double realtime_since_startup = 0.0;
  int64_t frame_count = 0;
  int target_frame_rate = 30;

  static constexpr float kMaxDelta = 1.0f / 3.0f;
};

}  // namespace engine
