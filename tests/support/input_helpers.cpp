/*
 * Feeds touches to the headless backend and steps one frame after each, so a press and its release
 * reach the game in different frames; the touch functions take pixels, which canvas_to_screen
 * makes from canvas points.
 */
#include "tests/support/input_helpers.h"

#include <stdexcept>

#include "engine/camera.h"
#include "engine/screen.h"

namespace testing_support {

engine::HeadlessBackend& headless(engine::Engine& engine) {
  auto* h = dynamic_cast<engine::HeadlessBackend*>(&engine.backend());
  if (!h) throw std::logic_error("the engine does not run on the headless backend");
  return *h;
}

engine::Vec2 canvas_to_screen(engine::Engine& engine, engine::Vec2 p, float z) {
  // The view is built from the current screen size on each call, so a converted point is good only
  // until the size changes.
  engine::ScreenInfo s = engine::screen_of(engine);
  auto view = engine::CameraView::interface_view(static_cast<float>(s.width()), static_cast<float>(s.height()));
  return view.world_to_screen_point({p.x, p.y, z}).xy();
}

void press(TestEngine& te, engine::Vec2 screen, int finger) {
  headless(te.engine()).touch_down(finger, screen);
  te.step();
}

void move(TestEngine& te, engine::Vec2 screen, int finger) {
  headless(te.engine()).touch_move(finger, screen);
  te.step();
}

void release(TestEngine& te, engine::Vec2 screen, int finger) {
  headless(te.engine()).touch_up(finger, screen);
  te.step();
}

void tap(TestEngine& te, engine::Vec2 screen, int finger) {
  press(te, screen, finger);
  release(te, screen, finger);
}

}  // namespace testing_support
