// Waypoint flights: equal time per segment, the rotation along the shorter
// arc, skip, the begin-only destination, paths of one waypoint, a camera path
// with a child that is not a waypoint, and the end check that hands the map
// camera to the player.
#include <cmath>

#include "game/tutorial/CameraControl.h"
#include "game/tutorial/MapLineManager.h"
#include "platform/log.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

class FlightTest : public TutorialTest {
 protected:
  WayPointActor* Actor(WayPointsGroup* path) {
    auto* actor = e().create_object("flyer")->add_component<WayPointActor>();
    actor->wpg = path;
    return actor;
  }
};

TEST_F(FlightTest, EverySegmentTakesTheSameTimeAndTheFlightEndsOnTheLastWaypoint) {
  e().time().target_frame_rate = 60;
  WayPointsGroup* path = Path({{0, 0, 0}, {1, 0, 0}, {101, 0, 0}, {101, 50, 0}}, {{0, 0, 0}, {0, 40, 0}, {0, 80, 0}});
  WayPointActor* actor = Actor(path);
  EXPECT_EQ(e().time().target_frame_rate, WayPointActor::kFrameRate);
  actor->Play();
  EXPECT_EQ(actor->finish, 3);
  std::vector<int> frames_per_segment;
  int frames = 0, seen = actor->cur_wp;
  ASSERT_TRUE(StepUntil([&] {
    ++frames;
    if (actor->cur_wp != seen) {
      frames_per_segment.push_back(frames);
      frames = 0;
      seen = actor->cur_wp;
    }
    return !actor->IsFlying();
  }));
  ASSERT_EQ(frames_per_segment.size(), 3u);
  for (int n : frames_per_segment) EXPECT_NEAR(n, frames_per_segment[0], 1);
  // 2.5 per second of frame time, a step each 0.033 s: about 0.4 s a segment at 30 frames.
  EXPECT_NEAR(frames_per_segment[1], 13, 1);
  EXPECT_EQ(actor->transform().position(), (Vec3{101, 50, 0}));
  EXPECT_EQ(actor->transform().rotation(), path->waypoints[3]->transform().rotation());
}

TEST_F(FlightTest, TheRotationTakesTheShorterWay) {
  // 350° to 10° about y is 20° the short way, 340° the long way.
  WayPointsGroup* path = Path({{0, 0, 0}, {0, 0, 10}}, {{0, 350, 0}, {0, 10, 0}});
  WayPointActor* actor = Actor(path);
  const Quat from = path->waypoints[0]->transform().rotation();
  const Quat to = path->waypoints[1]->transform().rotation();
  actor->Play();
  float widest = 0.0f;
  bool passed_middle = false;
  ASSERT_TRUE(StepUntil([&] {
    const Quat r = actor->transform().rotation();
    widest = std::max(widest, Quat::angle(from, r));
    const Vec3 pos = actor->transform().position();
    if (!passed_middle && pos.z >= 5.0f) {
      passed_middle = true;
      EXPECT_NEAR(Quat::angle(r, Quat::identity()), 0.0f, 2.5f);
    }
    return !actor->IsFlying();
  }));
  EXPECT_TRUE(passed_middle);
  EXPECT_LE(widest, 20.01f);
  EXPECT_NEAR(Quat::angle(actor->transform().rotation(), to), 0.0f, 0.01f);
}

TEST_F(FlightTest, SkipJumpsToTheLastWaypointAndEndsThroughTheEndCheck) {
  WayPointsGroup* path = Path({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 5, 0}}, {{}, {}, {}, {0, 90, 0}});
  WayPointActor* actor = Actor(path);
  auto* control = actor->object().add_component<CameraControl>();
  auto* map = e().create_object("map")->add_component<MapLineManager>();
  map->cam_control = control;
  map->camera_active = true;
  actor->Play();
  te.step(4);
  EXPECT_EQ(actor->cur_wp, 0);
  actor->Skip();
  te.step(2);
  EXPECT_FALSE(actor->IsFlying());
  EXPECT_EQ(actor->cur_wp, actor->finish);
  EXPECT_FALSE(actor->skip_state);
  EXPECT_EQ(actor->transform().position(), (Vec3{30, 5, 0}));
  EXPECT_NEAR(Quat::angle(actor->transform().local_rotation, Quat::euler(0, 90, 0)), 0.0f, 0.01f);
  // The end check handed the camera to the player, from where it stands.
  EXPECT_TRUE(control->isEnable);
  EXPECT_EQ(control->scroll_position, (Vec3{30, 5, 0}));
  // Skip on a finished flight asks nothing.
  actor->Skip();
  EXPECT_FALSE(actor->skip_state);
}

TEST_F(FlightTest, TheEndCheckLeavesTheCameraAloneUntilTheMapAsksForIt) {
  WayPointsGroup* path = Path({{0, 0, 0}, {1, 0, 0}});
  WayPointActor* actor = Actor(path);
  auto* control = actor->object().add_component<CameraControl>();
  auto* map = e().create_object("map")->add_component<MapLineManager>();
  map->cam_control = control;
  actor->Play();
  ASSERT_TRUE(StepUntil([&] { return !actor->IsFlying(); }));
  EXPECT_FALSE(control->isEnable);
  map->camera_active = true;
  actor->Play();
  ASSERT_TRUE(StepUntil([&] { return !actor->IsFlying(); }));
  EXPECT_TRUE(control->isEnable);
}

TEST_F(FlightTest, ABeginOnlyDestinationMovesNothingAndAOneWaypointPathEndsAtOnce) {
  WayPointActor* actor = Actor(Path({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
  actor->transform().set_position({5, 5, 5});
  actor->cur_wp = 2;
  actor->SetDestination(2, true);
  te.step(20);
  EXPECT_EQ(actor->cur_wp, 0);
  EXPECT_FALSE(actor->IsFlying());
  EXPECT_EQ(actor->transform().position(), (Vec3{5, 5, 5}));

  WayPointActor* single = Actor(Path({{3, 3, 3}}));
  single->Play();
  EXPECT_EQ(single->finish, 0);
  te.step();
  EXPECT_FALSE(single->IsFlying());
}

// One object follows one flight: a second Play restarts it rather than
// adding a second flight that fights the first.
TEST_F(FlightTest, PlayDuringAFlightStartsItAgain) {
  WayPointActor* actor = Actor(Path({{0, 0, 0}, {10, 0, 0}}));
  actor->Play();
  te.step(6);
  const Vec3 midway = actor->transform().position();
  EXPECT_GT(midway.x, 0.0f);
  actor->Play();
  int frames = 0;
  float last_x = midway.x;
  bool backwards = false;
  ASSERT_TRUE(StepUntil([&] {
    ++frames;
    const float x = actor->transform().position().x;
    // Restarted from waypoint 0, it only ever moves forward again.
    if (frames > 2 && x < last_x) backwards = true;
    last_x = x;
    return !actor->IsFlying();
  }));
  EXPECT_FALSE(backwards);
  EXPECT_NEAR(frames, 13, 1);
}

TEST_F(FlightTest, ACameraPathLeavesOutAChildThatIsNoWaypoint) {
  Object* root = e().create_object("path");
  for (int i = 0; i < 3; ++i) {
    Object* wp = e().create_object("wp" + std::to_string(i), root);
    wp->transform().set_position({10.0f * static_cast<float>(i), 0, 0});
    if (i != 1) wp->add_component<WayPointUnit>();
  }
  auto* group = root->add_component<WayPointsGroup>();
  group->isCam = true;
  platform::LogCapture log;
  group->Refresh();
  EXPECT_TRUE(log.contains(platform::LogLevel::error, "wp1"));
  ASSERT_EQ(group->waypoints.size(), 2u);
  EXPECT_EQ(group->waypoints[1]->name(), "wp2");
  EXPECT_TRUE(root->children()[0]->get_component<WayPointUnit>()->isCam);
  WayPointActor* actor = Actor(group);
  actor->Play();
  ASSERT_TRUE(StepUntil([&] { return !actor->IsFlying(); }));
  EXPECT_EQ(actor->transform().position(), (Vec3{20, 0, 0}));
}

}  // namespace
}  // namespace tutorial_test
