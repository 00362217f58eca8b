// Pointer and key input for one frame.
#pragma once

#include <vector>

namespace engine {

enum class TouchPhase { began, moved, stationary, ended, cancelled };

struct Vec2 {
  float x = 0.0f, y = 0.0f;
};

struct Touch {
  int finger_id = 0;
  TouchPhase phase = TouchPhase::began;
  Vec2 position;  // pixels, origin at the lower left
  Vec2 delta;
};

class Input {
 public:
  const std::vector<Touch>& touches() const { return touches_; }
  int touch_count() const { return static_cast<int>(touches_.size()); }
  // The back key (Escape on the desktop) was released this frame.
  bool back_released() const { return back_released_; }

  // Backends fill the frame's state in step 1.
  void begin_frame();
  void set_touches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  void press_back() { back_released_ = true; }

 private:
  std::vector<Touch> touches_;
  bool back_released_ = false;
};

}  // namespace engine
