#include "game/tutorial/CameraControl.h"

#include <algorithm>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/screen.h"
#include "game/core/Managers.h"
#include "game/core/MySceneManager.h"

namespace {

// Pixel differences are cut to whole pixels towards zero.
int Pixels(float difference) { return static_cast<int>(difference); }

// Whether the primary pointer (the mouse, else the first touch) ended this
// frame by a cancel rather than a release.
bool PrimaryCancelled(const engine::Input& input) {
  const engine::Touch* primary = input.find_touch(0);
  if (!primary && !input.touches().empty()) primary = &input.touches().front();
  return primary && primary->phase == engine::TouchPhase::cancelled;
}

}  // namespace

void CameraControl::start() {
  const engine::ScreenInfo screen = engine::screen_of(engine());
  const float w = static_cast<float>(screen.width());
  const float h = static_cast<float>(screen.height());
  const float factor = h > 0.0f ? w / h * kDragFactor : 0.0f;
  multiplex = factor;
  multipley = factor;
  screen_rect = {0.0f, 0.0f, w, h};
  cur_camera = object().get_component<engine::Camera>();
}

void CameraControl::Activate(bool _state) {
  if (_state) {
    scroll_position = transform().position();
    new_scroll_pos = scroll_position;
  }
  isEnable = _state;
}

void CameraControl::update() {
  if (!isEnable) return;
  const engine::Input& input = engine().input();
  const engine::Vec2 pointer = input.pointer_position();
  // The largest distance from the press counts wherever the finger went, so
  // a finger that wandered and came back is still a drag.
  if (tracking_ && (input.pointer_held() || input.pointer_released())) {
    max_dx_ = std::max(max_dx_, std::abs(Pixels(pointer.x - mous_pos.x)));
    max_dy_ = std::max(max_dy_, std::abs(Pixels(pointer.y - mous_pos.y)));
  }
  const engine::ScreenInfo screen = engine::screen_of(engine());
  if (pointer.x < 0.0f || pointer.x > static_cast<float>(screen.width()) || pointer.y < 0.0f ||
      pointer.y > static_cast<float>(screen.height()))
    return;
  if (input.pointer_pressed()) Press(pointer);
  if (input.pointer_held()) Hold(pointer);
  if (input.pointer_released()) Release(pointer, PrimaryCancelled(input));
}

void CameraControl::Press(engine::Vec2 pointer) {
  if (std::abs(Pixels(pointer.x - mous_pos.x)) > kTapSlop || std::abs(Pixels(pointer.y - mous_pos.y)) > kTapSlop)
    new_scroll_pos = scroll_position;
  mous_pos = pointer;
  tracking_ = true;
  max_dx_ = 0;
  max_dy_ = 0;
}

void CameraControl::Hold(engine::Vec2 pointer) {
  const int dx = Pixels(mous_pos.x - pointer.x);
  if (std::abs(dx) > kTapSlop)
    scroll_position.z = std::clamp(new_scroll_pos.z - static_cast<float>(dx) * multiplex, kMinZ, kMaxZ);
  const int dy = Pixels(mous_pos.y - pointer.y);
  if (std::abs(dy) > kTapSlop)
    scroll_position.y = std::clamp(new_scroll_pos.y + static_cast<float>(dy) * multipley, kMinY, kMaxY);
  transform().set_position(scroll_position);
}

void CameraControl::Release(engine::Vec2 pointer, bool cancelled) {
  const bool was_tracking = tracking_;
  tracking_ = false;
  const bool still = std::abs(Pixels(pointer.x - mous_pos.x)) <= kTapSlop &&
                     std::abs(Pixels(pointer.y - mous_pos.y)) <= kTapSlop && max_dx_ <= kTapSlop &&
                     max_dy_ <= kTapSlop;
  // Only a press seen here and released in place is a tap; a press that
  // began before the control was on, or a cancel, never loads the game.
  if (was_tracking && still && !cancelled) {
    if (MySceneManager* loader = Find<MySceneManager>()) loader->LoadScene("Game");
    return;
  }
  new_scroll_pos = scroll_position;
}
