/*
 * Turns raw pointer and key events into per-frame state. begin_frame must run before a frame's
 * events are fed: it drops finished touches, resets the others and clears the keys and text, and
 * the touch methods then change phases on top of that. touches_, pending_ and frame_start_ share
 * one index, so entries are added and erased in all three together. The pointer queries all read
 * one primary touch and fall back on last_pointer_ when there is none.
 */
#include "engine/input.h"

#include <algorithm>

namespace engine {

namespace {
bool live(TouchPhase p) { return p != TouchPhase::ended && p != TouchPhase::cancelled; }
}  // namespace

// The pointer aims into touches_, so it holds only until a touch is added or erased.
const Touch* Input::find_touch(int finger_id) const {
  for (const Touch& t : touches_)
    if (t.finger_id == finger_id) return &t;
  return nullptr;
}

Touch* Input::find(int finger_id) {
  for (Touch& t : touches_)
    if (t.finger_id == finger_id) return &t;
  return nullptr;
}

// Finger 0 wins even if another touch began earlier. Otherwise the oldest remaining touch is
// primary, and the next one takes over once that is erased.
const Touch* Input::primary() const {
  if (const Touch* mouse = find_touch(0)) return mouse;
  return touches_.empty() ? nullptr : &touches_.front();
}

Vec2 Input::pointer_position() const {
  const Touch* p = primary();
  return p ? p->position : last_pointer_;
}

bool Input::pointer_pressed() const {
  const Touch* p = primary();
  return p && p->phase == TouchPhase::began;
}

bool Input::pointer_held() const {
  const Touch* p = primary();
  return p && live(p->phase);
}

bool Input::pointer_released() const {
  const Touch* p = primary();
  return p && !live(p->phase);
}

bool Input::key_pressed(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

// keys_ keeps repeats: three backspace presses in one frame count as 3, while key_pressed just
// reports true.
int Input::key_count(Key key) const { return static_cast<int>(std::count(keys_.begin(), keys_.end(), key)); }

void Input::press_key(Key key) {
  if (key == Key::back) back_released_ = true;
  keys_.push_back(key);
}

void Input::begin_frame() {
  // Saved before the erasing below, so pointer_position still answers with the release point once
  // the touch is gone.
  if (const Touch* p = primary()) last_pointer_ = p->position;
  // Walking backwards keeps the indices still to be visited valid after an erase.
  for (size_t i = touches_.size(); i-- > 0;) {
    if (!live(touches_[i].phase)) {
      touches_.erase(touches_.begin() + static_cast<long>(i));
      pending_.erase(pending_.begin() + static_cast<long>(i));
      frame_start_.erase(frame_start_.begin() + static_cast<long>(i));
    }
  }
  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    // Taken before a deferred end moves the touch; deltas in this frame are measured from here.
    frame_start_[i] = t.position;
    t.delta = {};
    if (pending_[i].end) {
      // A touch that began and ended between two frames ends now.
      t.phase = TouchPhase::ended;
      t.delta = pending_[i].position - t.position;
      t.position = pending_[i].position;
      pending_[i] = {};
    } else {
      t.phase = TouchPhase::stationary;
    }
  }
  back_released_ = false;
  keys_.clear();
  text_.clear();
}

void Input::touch_down(int finger_id, Vec2 position) {
  if (Touch* t = find(finger_id)) {
    // A second down without an up (the platform lost the up): the touch goes on, moved.
    if (live(t->phase)) {
      touch_move(finger_id, position);
      return;
    }
    return;  // ended this frame: the new touch waits for the next frame's events
  }
  touches_.push_back({finger_id, TouchPhase::began, position, {}});
  pending_.push_back({});
  frame_start_.push_back(position);
}

// Several moves in a frame do not add up; the delta is taken from the frame's start. From x = 100,
// moves to 110 and then 90 give -10, and a move back to 100 makes the touch stationary again.
void Input::touch_move(int finger_id, Vec2 position) {
  Touch* t = find(finger_id);
  if (!t || !live(t->phase)) return;
  size_t i = static_cast<size_t>(t - touches_.data());
  if (pending_[i].end) return;
  // The phase stays began, or pointer_pressed would miss a press that moved within its first
  // frame.
  if (t->phase == TouchPhase::began) {
    t->delta = position - frame_start_[i];
    t->position = position;
    return;
  }
  t->position = position;
  t->delta = position - frame_start_[i];
  t->phase = (t->delta.x != 0.0f || t->delta.y != 0.0f) ? TouchPhase::moved : TouchPhase::stationary;
}

void Input::touch_up(int finger_id, Vec2 position) {
  Touch* t = find(finger_id);
  if (!t || !live(t->phase)) return;
  size_t i = static_cast<size_t>(t - touches_.data());
  if (t->phase == TouchPhase::began) {
    // The end is held back so that began is seen for a whole frame. A tap down at x = 50 and up at
    // 53 shows began at 50, then ended at 53 with a delta of 3 after the next begin_frame.
    pending_[i] = {true, position};
    return;
  }
  t->delta = position - frame_start_[i];
  t->position = position;
  t->phase = TouchPhase::ended;
}

void Input::cancel_all() {
  for (size_t i = 0; i < touches_.size(); ++i) {
    if (live(touches_[i].phase)) touches_[i].phase = TouchPhase::cancelled;
    pending_[i] = {};
  }
}

void Input::hover(Vec2 position) {
  // A touch on record, even one that ended this frame, keeps its own position as the pointer's.
  if (!primary()) last_pointer_ = position;
}

// last_pointer_ and text_input_active_ survive a reset.
void Input::reset() {
  touches_.clear();
  pending_.clear();
  frame_start_.clear();
  keys_.clear();
  text_.clear();
  back_released_ = false;
}

}  // namespace engine
