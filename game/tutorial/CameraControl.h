// The map camera's drag control: once the map camera's flight is over, the
// player drags the camera over the map within fixed bounds, and a tap (a
// press and release that never moved more than 5 pixels) loads "Game".
//
// A horizontal drag moves the camera along world z, a vertical one along
// world y; the camera faces +x with z to its left, so the map follows the
// finger. Positions are screen pixels from the lower left corner.
#pragma once

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

class CameraControl : public engine::Behaviour {
 public:
  // Pixels a finger may move on an axis and still not drag it.
  static constexpr int kTapSlop = 5;
  static constexpr float kDragFactor = 0.1f;
  static constexpr float kMinZ = 44.0f, kMaxZ = 84.0f;
  static constexpr float kMinY = 397.0f, kMaxY = 482.0f;

  // World units per pixel of drag: (screen width / screen height) × 0.1.
  float multiplex = 0.0f;
  float multipley = 0.0f;
  engine::Rect screen_rect;
  // The pointer at the last press.
  engine::Vec2 mous_pos;
  // The camera position being dragged, and the one the drag started from.
  engine::Vec3 scroll_position;
  engine::Vec3 new_scroll_pos;
  engine::Ref<engine::Camera> cur_camera;
  bool isEnable = false;

  void start() override;
  void update() override;
  // True: the drag starts from where the camera stands, and input is taken.
  // False: input is ignored; nothing else changes.
  void Activate(bool _state);

 private:
  void Press(engine::Vec2 pointer);
  void Hold(engine::Vec2 pointer);
  void Release(engine::Vec2 pointer, bool cancelled);

  // A press was seen while enabled and has not been released.
  bool tracking_ = false;
  // The largest distance on each axis from the press, in whole pixels.
  int max_dx_ = 0;
  int max_dy_ = 0;
};
