// Touch input: phases across frames, the primary pointer, focus loss and
// the back key, as the headless backend feeds them.
#include <gtest/gtest.h>

#include "engine/collider.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/event_system.h"
#include "engine/input.h"
#include "engine/rect_transform.h"
#include "tests/support/input_helpers.h"
#include "tests/support/test_engine.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using testing_support::headless;

TouchPhase phase_of(engine::Engine& e, int finger) {
  const engine::Touch* t = e.input().find_touch(finger);
  EXPECT_NE(t, nullptr) << "finger " << finger;
  return t ? t->phase : TouchPhase::cancelled;
}

TEST(Input, TouchesPersistWithPhasesAcrossFrames) {
  testing_support::TestEngine te;
  auto& hb = headless(te.engine());
  hb.touch_down(0, {10, 10});
  te.step();
  EXPECT_EQ(phase_of(te.engine(), 0), TouchPhase::began);
  EXPECT_TRUE(te->input().pointer_pressed());
  te.step();
  EXPECT_EQ(phase_of(te.engine(), 0), TouchPhase::stationary);
  EXPECT_TRUE(te->input().pointer_held());
  hb.touch_move(0, {14, 7});
  te.step();
  EXPECT_EQ(phase_of(te.engine(), 0), TouchPhase::moved);
  EXPECT_EQ(te->input().find_touch(0)->delta, (Vec2{4, -3}));
  hb.touch_down(2, {100, 100});
  hb.touch_up(0, {15, 7});
  te.step();
  EXPECT_EQ(phase_of(te.engine(), 0), TouchPhase::ended);
  EXPECT_TRUE(te->input().pointer_released());
  EXPECT_EQ(phase_of(te.engine(), 2), TouchPhase::began);
  EXPECT_EQ(te->input().touch_count(), 2);
  te.step();
  // The ended touch is gone; the other finger is now the primary pointer.
  EXPECT_EQ(te->input().touch_count(), 1);
  EXPECT_EQ(te->input().pointer_position(), (Vec2{100, 100}));
  hb.touch_up(2, {100, 100});
  te.step(2);
  EXPECT_EQ(te->input().touch_count(), 0);
  EXPECT_EQ(te->input().pointer_position(), (Vec2{100, 100}));  // stays where it was last seen
}

TEST(Input, ATouchThatBeganAndEndedBetweenTwoFramesShowsBothPhases) {
  testing_support::TestEngine te;
  auto& hb = headless(te.engine());
  hb.touch_down(0, {10, 10});
  hb.touch_move(0, {12, 10});
  hb.touch_up(0, {13, 10});
  te.step();
  EXPECT_EQ(phase_of(te.engine(), 0), TouchPhase::began);
  te.step();
  EXPECT_EQ(phase_of(te.engine(), 0), TouchPhase::ended);
  EXPECT_EQ(te->input().find_touch(0)->position, (Vec2{13, 10}));
  te.step();
  EXPECT_EQ(te->input().touch_count(), 0);
}

TEST(Input, FocusLossCancelsEveryTouchAndTheBackKeyLastsOneFrame) {
  testing_support::TestEngine te;
  auto& hb = headless(te.engine());
  hb.touch_down(0, {10, 10});
  hb.touch_down(1, {20, 20});
  te.step();
  hb.focus(false);
  hb.back();
  te.step();
  EXPECT_EQ(phase_of(te.engine(), 0), TouchPhase::cancelled);
  EXPECT_EQ(phase_of(te.engine(), 1), TouchPhase::cancelled);
  EXPECT_TRUE(te->input().back_released());
  // A late up for a cancelled touch is ignored.
  hb.touch_up(0, {10, 10});
  te.step();
  EXPECT_EQ(te->input().touch_count(), 0);
  EXPECT_FALSE(te->input().back_released());
}

// A touch area: a collider with a pointer handler, hit through a camera ray.
struct Area : engine::Behaviour, engine::PointerHandler {
  int downs = 0, ups = 0;
  void on_pointer_down(const engine::PointerEvent&) override { ++downs; }
  void on_pointer_up(const engine::PointerEvent&) override { ++ups; }
};

TEST(Input, PointerEventsReachTouchAreasThroughTheirCamera) {
  testing_support::TestEngine te;
  // A world collider under a world camera.
  auto* cam = te->create_object("camera");
  cam->add_component<engine::Camera>();
  cam->transform().local_position = {0, 0, -10};
  auto* area = te->create_object("area");
  area->add_component<engine::BoxCollider>()->size = {2, 2, 2};
  auto* handler = area->add_component<Area>();
  // A touch area on the interface: a rect-shaped collider under a canvas.
  auto* canvas = engine::create_canvas(te.engine(), "Canvas");
  auto* slot = engine::create_ui_object(te.engine(), "card_2", &canvas->object());
  engine::rect_of(*slot).set_size_delta({100, 140});
  engine::rect_of(*slot).set_anchored_position_3d({-200, -500, 368});
  auto* box = slot->add_component<engine::BoxCollider>();
  box->fit_rect = true;
  auto* slot_handler = slot->add_component<Area>();
  te.step();

  engine::ScreenInfo s = engine::screen_of(te.engine());
  testing_support::tap(te, {s.width() / 2.0f, s.height() / 2.0f});
  EXPECT_EQ(handler->downs, 1);
  EXPECT_EQ(handler->ups, 1);
  EXPECT_FALSE(te->events().is_pointer_over_ui(0));
  testing_support::tap(te, testing_support::canvas_to_screen(te.engine(), {-200, -500}, 368));
  EXPECT_EQ(slot_handler->downs, 1);
  EXPECT_EQ(handler->downs, 1);
}

}  // namespace
