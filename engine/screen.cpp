/*
 * Fits the reference portrait area into a window by the smaller of the two axis ratios and centres
 * it, measuring the backend afresh on each screen_of call.
 */
#include "engine/screen.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

ScreenInfo compute_screen(int window_width, int window_height) {
  ScreenInfo s;
  s.window_width = std::max(window_width, 1);
  s.window_height = std::max(window_height, 1);
  // A 1000 × 1334 window gives min(1.33, 1) = 1: a 750 × 1334 viewport at x 125, y 0.
  float scale = std::min(static_cast<float>(s.window_width) / kReferenceWidth,
                         static_cast<float>(s.window_height) / kReferenceHeight);
  s.viewport_width = std::clamp(static_cast<int>(std::lrintf(kReferenceWidth * scale)), 1, s.window_width);
  s.viewport_height = std::clamp(static_cast<int>(std::lrintf(kReferenceHeight * scale)), 1, s.window_height);
  s.viewport_x = (s.window_width - s.viewport_width) / 2;
  s.viewport_y = (s.window_height - s.viewport_height) / 2;
  s.scale_factor = static_cast<float>(s.viewport_height) / kReferenceHeight;
  return s;
}

ScreenInfo screen_of(Engine& engine) {
  Backend& b = engine.backend();
  return compute_screen(b.window_width(), b.window_height());
}

}  // namespace engine
