// The map camera's drag control: what is a tap and what a drag, the axes a
// drag moves, the bounds, where the next drag starts, and when input counts.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/core/MySceneManager.h"
#include "game/tutorial/CameraControl.h"
#include "game/ui/GUIManager.h"
#include "platform/log.h"
#include "tests/support/input_helpers.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

using engine::Vec2;
namespace input = testing_support;

constexpr Vec3 kStart{135.0f, 405.0f, 64.0f};

class CameraControlTest : public TutorialTest {
 protected:
  CameraControlTest() {
    Object* managers = e().create_object("Managers");
    loader = managers->add_component<MySceneManager>();
    managers->add_component<GUIManager>();
    Object* cam = e().create_object("map camera");
    cam->transform().set_position(kStart);
    control = cam->add_component<CameraControl>();
    te.step();
    m = control->multiplex;
  }

  Vec3 Camera() const { return control->transform().position(); }
  // Whether a tap asked the scene loader for "Game"; the load is cut short
  // so the next gesture finds the loader idle.
  bool Tapped() {
    const bool loading = loader->IsLoading();
    loader->set_enabled(false);
    loader->set_enabled(true);
    return loading;
  }
  // Press at `at`, move through `path` (offsets from the press), release at the last.
  void Gesture(Vec2 at, const std::vector<Vec2>& path) {
    input::press(te, at);
    Vec2 last = at;
    for (Vec2 d : path) input::move(te, last = at + d);
    input::release(te, last);
  }

  MySceneManager* loader;
  CameraControl* control;
  float m = 0.0f;
  // The loader's complaints about the loading screen this test has not built.
  platform::LogCapture quiet;
};

TEST_F(CameraControlTest, TheDragFactorsFollowTheScreensShape) {
  const engine::ScreenInfo s = engine::screen_of(e());
  EXPECT_FLOAT_EQ(control->multiplex, static_cast<float>(s.width()) / static_cast<float>(s.height()) * 0.1f);
  EXPECT_EQ(control->multipley, control->multiplex);
  EXPECT_EQ(control->screen_rect, (engine::Rect{0, 0, static_cast<float>(s.width()), static_cast<float>(s.height())}));
  EXPECT_FALSE(control->isEnable);
}

// Five pixels or less on each axis, all the way through, is a tap; six on
// either is a drag of that axis alone; a finger that went far and came back
// near its start dragged.
TEST_F(CameraControlTest, ATapNeverMovesMoreThanFivePixelsAndADragMovesOnlyItsAxes) {
  struct Case {
    const char* name;
    std::vector<Vec2> path;
    bool tap;
    Vec3 camera;
  };
  const std::vector<Case> cases = {
      {"still", {}, true, kStart},
      {"3 px", {{3, 0}}, true, kStart},
      {"5 px on both axes", {{5, -5}}, true, kStart},
      {"6 px right", {{6, 0}}, false, {kStart.x, kStart.y, kStart.z + 6 * m}},
      {"6 px left", {{-6, 0}}, false, {kStart.x, kStart.y, kStart.z - 6 * m}},
      {"6 px up", {{0, 6}}, false, {kStart.x, kStart.y - 6 * m, kStart.z}},
      {"there and back", {{20, 0}, {2, 0}}, false, {kStart.x, kStart.y, kStart.z + 20 * m}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->transform().set_position(kStart);
    control->Activate(true);
    Gesture({200, 400}, c.path);
    EXPECT_EQ(Tapped(), c.tap);
    EXPECT_NEAR(Camera().x, c.camera.x, 1e-4f);
    EXPECT_NEAR(Camera().y, c.camera.y, 1e-4f);
    EXPECT_NEAR(Camera().z, c.camera.z, 1e-4f);
  }
}

TEST_F(CameraControlTest, TheBoundsHoldTheCameraAndTheNextDragStartsWhereTheLastEnded) {
  control->Activate(true);
  // Right past z = 84, back in the same press: it moves again only once the
  // finger is back past the point where it reached the bound.
  input::press(te, {10, 400});
  input::move(te, {440, 400});
  EXPECT_EQ(Camera().z, CameraControl::kMaxZ);
  input::move(te, {380, 400});
  EXPECT_EQ(Camera().z, CameraControl::kMaxZ);
  input::move(te, {310, 400});
  EXPECT_NEAR(Camera().z, kStart.z + 300 * m, 1e-4f);
  input::release(te, {310, 400});
  EXPECT_FALSE(Tapped());
  // The next drag goes on from there.
  Gesture({200, 400}, {{-10, 0}});
  EXPECT_NEAR(Camera().z, kStart.z + 290 * m, 1e-4f);

  // Down twice: y is held at 482; up far: at 397; left far: at z = 44.
  Gesture({200, 790}, {{0, -780}});
  Gesture({200, 790}, {{0, -780}});
  EXPECT_EQ(Camera().y, CameraControl::kMaxY);
  for (int i = 0; i < 3; ++i) Gesture({200, 10}, {{0, 780}});
  EXPECT_EQ(Camera().y, CameraControl::kMinY);
  for (int i = 0; i < 3; ++i) Gesture({440, 400}, {{-430, 0}});
  EXPECT_EQ(Camera().z, CameraControl::kMinZ);
  EXPECT_EQ(Camera().x, kStart.x);
  EXPECT_FALSE(Tapped());
}

TEST_F(CameraControlTest, InputCountsOnlyWhileActiveOnTheScreenAndFromAPressItSaw) {
  // Off: a tap does nothing.
  Gesture({200, 400}, {});
  EXPECT_FALSE(Tapped());
  // A press made before the control came on is not a tap when released.
  input::press(te, {200, 400});
  control->Activate(true);
  input::release(te, {200, 400});
  EXPECT_FALSE(Tapped());
  // Off the screen nothing happens.
  Gesture({200, 400}, {{400, 0}});
  EXPECT_EQ(Camera(), kStart);
  EXPECT_FALSE(Tapped());
  // A press the window's loss of focus cancels is not a tap.
  input::press(te, {200, 400});
  input::headless(e()).focus(false);
  te.step();
  input::headless(e()).focus(true);
  te.step();
  EXPECT_FALSE(Tapped());
  // Switched off again, it ignores input and keeps its state.
  control->Activate(false);
  Gesture({200, 400}, {{40, 0}});
  EXPECT_EQ(Camera(), kStart);
  EXPECT_FALSE(Tapped());
}

TEST_F(CameraControlTest, ASecondActivationStartsTheDragFromWhereTheCameraStands) {
  control->Activate(true);
  Gesture({200, 400}, {{20, 0}});
  EXPECT_NEAR(Camera().z, kStart.z + 20 * m, 1e-4f);
  control->transform().set_position({135, 430, 50});
  control->Activate(true);
  EXPECT_EQ(control->scroll_position, (Vec3{135, 430, 50}));
  Gesture({100, 400}, {{6, 0}});
  EXPECT_NEAR(Camera().z, 50 + 6 * m, 1e-4f);
  EXPECT_EQ(Camera().y, 430.0f);
}

}  // namespace
}  // namespace tutorial_test
