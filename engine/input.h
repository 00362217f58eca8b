// Pointer, key and text input, polled once per frame (frame step 1).
//
// Touches persist across frames with phases: a touch begins, is moved or
// stationary in the frames after, and ends or is cancelled; an ended or
// cancelled touch is reported for one frame and then gone. A touch that
// begins and ends between two frames still shows "began" in one frame and
// "ended" in the next. The mouse is finger 0; real touches are fingers 1 and
// up. Positions are screen pixels (the viewport, origin at the lower left).
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class TouchPhase { began, moved, stationary, ended, cancelled };

struct Touch {
  int finger_id = 0;
  TouchPhase phase = TouchPhase::began;
  Vec2 position;  // screen pixels, origin at the lower left
  Vec2 delta;     // since the previous frame
};

// Keys the engine and its text fields use.
enum class Key { back, backspace, enter, tab, left, right, home, end, delete_forward };

class Input {
 public:
  // This frame's touches, in the order they began.
  const std::vector<Touch>& touches() const { return touches_; }
  int touch_count() const { return static_cast<int>(touches_.size()); }
  const Touch* find_touch(int finger_id) const;

  // The primary pointer: the mouse, or else the first touch. Its position
  // stays where it was last seen after a release.
  Vec2 pointer_position() const;
  // The primary button went down this frame / is down (including the frame
  // it went down) / went up or was cancelled this frame.
  bool pointer_pressed() const;
  bool pointer_held() const;
  bool pointer_released() const;

  // The back key (Escape on the desktop) was released this frame.
  bool back_released() const { return back_released_; }
  bool key_pressed(Key key) const;
  // How many times it was pressed this frame (key repeat).
  int key_count(Key key) const;
  // Text typed this frame (UTF-8), for the focused text field.
  const std::string& text_typed() const { return text_; }
  // Whether a text field wants typed text (backends start or stop the platform's text input).
  bool text_input_active() const { return text_input_active_; }
  void set_text_input_active(bool active) { text_input_active_ = active; }

  // ----- fed by backends in step 1 -----
  // Moves on to a new frame: drops ended and cancelled touches, turns the
  // rest stationary, delivers ends deferred from the last frame.
  void begin_frame();
  void touch_down(int finger_id, Vec2 position);
  void touch_move(int finger_id, Vec2 position);
  void touch_up(int finger_id, Vec2 position);
  // Every touch is cancelled (focus lost).
  void cancel_all();
  // The mouse moved without a button held.
  void hover(Vec2 position);
  void press_back() { back_released_ = true; }
  void press_key(Key key);
  void type_text(const std::string& utf8) { text_ += utf8; }
  // Forgets every touch (no phases delivered).
  void reset();

 private:
  struct Pending {
    bool end = false;
    Vec2 position;
  };
  Touch* find(int finger_id);
  const Touch* primary() const;

  std::vector<Touch> touches_;
  std::vector<Pending> pending_;  // parallel to touches_
  std::vector<Vec2> frame_start_;  // parallel: position at the start of this frame
  Vec2 last_pointer_;
  bool back_released_ = false;
  std::vector<Key> keys_;
  std::string text_;
  bool text_input_active_ = false;
};

}  // namespace engine
