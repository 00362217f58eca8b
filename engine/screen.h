// The screen: the window and the letterboxed viewport the game draws into.
//
// The interface is laid out for a reference of 750 × 1334 (portrait); the
// window shows it scaled with its aspect kept, centred, with bars where the
// window's aspect differs. "Screen" coordinates are pixels of that viewport
// with the origin at its lower-left corner (x right, y up): touch positions,
// camera screen points and the screen width and height all use them.
#pragma once

#include "engine/math.h"

namespace engine {

class Engine;

inline constexpr float kReferenceWidth = 750.0f;
inline constexpr float kReferenceHeight = 1334.0f;

struct ScreenInfo {
  int window_width = 0, window_height = 0;
  // The viewport in window pixels (origin top-left).
  int viewport_x = 0, viewport_y = 0, viewport_width = 0, viewport_height = 0;
  // Viewport pixels per reference unit.
  float scale_factor = 1.0f;

  int width() const { return viewport_width; }
  int height() const { return viewport_height; }
  // Window pixels (top-left origin, y down) ↔ screen pixels (viewport, lower-left origin, y up).
  Vec2 window_to_screen(Vec2 window) const {
    return {window.x - static_cast<float>(viewport_x),
            static_cast<float>(viewport_y + viewport_height) - window.y};
  }
  Vec2 screen_to_window(Vec2 screen) const {
    return {screen.x + static_cast<float>(viewport_x),
            static_cast<float>(viewport_y + viewport_height) - screen.y};
  }
  bool contains(Vec2 screen) const {
    return screen.x >= 0.0f && screen.y >= 0.0f && screen.x <= static_cast<float>(viewport_width) &&
           screen.y <= static_cast<float>(viewport_height);
  }
};

// The letterboxed layout for a window of that size.
ScreenInfo compute_screen(int window_width, int window_height);
// The screen of the engine's backend now.
ScreenInfo screen_of(Engine& engine);

}  // namespace engine
