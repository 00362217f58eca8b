// The map's animation on a small tree: the first point, lines growing one
// after another, points appearing and dimming, the two stars, the retraction
// and the hand-over to the camera's flight; its pacing on the real clock.
#include <string>

#include "engine/line_renderer.h"
#include "engine/particles.h"
#include "engine/sprite_renderer.h"
#include "game/tutorial/CameraControl.h"
#include "game/tutorial/MapLineManager.h"
#include "platform/log.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

// first point p0 ── L0 ──> p1 ─┬─ L1 ──> p2, the creator star (no dark line)
//                              └─ L2 ──> the spirit star
class MapTest : public TutorialTest {
 protected:
  MapTest() {
    map = e().create_object("map")->add_component<MapLineManager>();
    p0 = Point("p0");
    p1 = Point("p1");
    p2 = Point("p2");
    creator = Star<Creator_Anim>("creator");
    spirit = Star<Spirit_Anim>("spirit");
    l0 = Line("L0", {0, 0, 0}, {4, 0, 0}, true);
    l1 = Line("L1", {4, 0, 0}, {8, 0, 0}, false);
    l2 = Line("L2", {4, 0, 0}, {4, 4, 0}, true);
    l0->end_anim = {l1, l2};
    l0->end_point = {p1};
    l1->end_point = {p2};
    l1->star1 = creator;
    l2->star2 = spirit;
    map->begin_point = p0;
    map->begin_anim = {l0};

    Object* cam = e().create_object("map camera");
    camera = cam->add_component<WayPointActor>();
    control = cam->add_component<CameraControl>();
    map->cam_control = control;
    map->wpgs = {Path({{0, 0, -10}, {0, 1, -10}})};
    te.step();
  }

  AnimPoint* Point(const std::string& name) {
    Object* o = e().create_object(name);
    o->add_component<engine::SpriteRenderer>()->color = {1, 1, 1, 1};
    for (const char* child : {"light", "rays"}) {
      engine::ParticleSettings s;
      s.play_on_enable = false;
      e().create_object(child, o)->add_component<engine::ParticleSystem>()->set_settings(s);
    }
    return o->add_component<AnimPoint>();
  }

  template <class T>
  T* Star(const std::string& name) {
    Object* o = e().create_object(name);
    auto* star = o->add_component<T>();
    star->light = e().create_object("light", o)->add_component<engine::SpriteRenderer>();
    star->light->color = {1, 1, 1, 0};
    engine::ParticleSettings s;
    s.play_on_enable = false;
    star->explode = e().create_object("explode", o)->add_component<engine::ParticleSystem>();
    star->explode->set_settings(s);
    star->bright = e().create_object("bright", o)->add_component<engine::ParticleSystem>();
    star->bright->set_settings(s);
    star->star = e().create_object("star", o);
    star->star->set_active(false);
    return star;
  }

  Anim_Line* Line(const std::string& name, Vec3 start, Vec3 end, bool dark) {
    Object* o = e().create_object(name);
    o->add_component<engine::LineRenderer>()->set_positions({9, 9, 9}, {9, 9, 9});
    auto* line = o->add_component<Anim_Line>();
    line->start = start;
    line->end = end;
    if (dark) line->dark_line = e().create_object("dark", o)->add_component<engine::LineRenderer>();
    return line;
  }

  static float Alpha(AnimPoint* p) { return p->point->color.a; }
  static Vec3 Tip(Anim_Line* l) { return l->line->get_position(1); }
  static Vec3 Tail(Anim_Line* l) { return l->line->get_position(0); }
  bool Grown(Anim_Line* l) { return Tail(l) == l->start && Tip(l) == l->end; }

  MapLineManager* map;
  AnimPoint *p0, *p1, *p2;
  Creator_Anim* creator;
  Spirit_Anim* spirit;
  Anim_Line *l0, *l1, *l2;
  WayPointActor* camera;
  CameraControl* control;
};

TEST_F(MapTest, TheMapDrawsRetractsAndHandsTheCameraOver) {
  // Hidden at start: lines at the origin, points transparent.
  EXPECT_EQ(Tip(l0), Vec3{});
  EXPECT_EQ(Tail(l0), Vec3{});
  EXPECT_EQ(Alpha(p0), 0.0f);

  map->StarAnimation();
  const double t0 = now();
  ASSERT_TRUE(StepUntil([&] { return Alpha(p0) > 0.0f; }));
  EXPECT_NEAR(now() - t0, 1.0, 0.1);
  EXPECT_TRUE(p0->light->is_playing());
  EXPECT_TRUE(p0->rays->is_playing());
  ASSERT_TRUE(StepUntil([&] { return Tip(l0) != Vec3{}; }));
  EXPECT_NEAR(now() - t0, 2.0, 0.1);

  // A line grows from its start, at 8.25 per second of frame time: at 30
  // frames three steps, and the fourth ends it.
  EXPECT_EQ(Tail(l0), l0->start);
  EXPECT_NEAR(Tip(l0).x, 4.0f * 8.25f / 30.0f, 1e-4f);
  EXPECT_EQ(l0->dark_line->get_position(1), Vec3{});
  te.step(3);
  EXPECT_TRUE(Grown(l0));
  // Its dark line, its following lines and its points, all at once.
  EXPECT_EQ(l0->dark_line->get_position(0), l0->start);
  EXPECT_EQ(l0->dark_line->get_position(1), l0->end);
  te.step();
  EXPECT_NE(Tip(l1), Vec3{});
  EXPECT_NE(Tip(l2), Vec3{});
  EXPECT_GT(Alpha(p1), 0.0f);
  EXPECT_EQ(Alpha(p2), 0.0f);

  // The spirit star stops at half its glow on its 10th step; the creator's
  // full glow on its 20th starts the retraction.
  ASSERT_TRUE(StepUntil([&] { return spirit->star->active_self(); }));
  EXPECT_FLOAT_EQ(spirit->light->color.a, 0.5f);
  EXPECT_TRUE(spirit->explode->is_playing());
  EXPECT_TRUE(spirit->bright->is_emitting());
  int frames = 0;
  ASSERT_TRUE(StepUntil([&] {
    ++frames;
    return creator->star->active_self();
  }));
  EXPECT_EQ(frames, 10);
  EXPECT_FLOAT_EQ(creator->light->color.a, 1.0f);
  EXPECT_TRUE(Grown(l1) && Grown(l2));
  EXPECT_EQ(Alpha(p2), 1.0f);

  // The tree retracts towards its ends; the first point stays lit, the others dim to 0.8.
  ASSERT_TRUE(StepUntil([&] { return Tail(l0) == l0->end; }));
  EXPECT_EQ(Tip(l0), l0->end);
  EXPECT_EQ(l0->dark_line->get_position(0), l0->start);  // the trace stays
  ASSERT_TRUE(StepUntil([&] { return Tail(l2) == l2->end && Tail(l1) == l1->end; }));
  EXPECT_TRUE(map->camera_active);
  EXPECT_EQ(camera->wpg.get(), map->wpgs[0].get());
  EXPECT_TRUE(camera->IsFlying());
  te.step(10);
  EXPECT_EQ(Alpha(p0), 1.0f);
  EXPECT_EQ(Alpha(p1), AnimPoint::kDimmed);
  EXPECT_EQ(Alpha(p2), AnimPoint::kDimmed);
  EXPECT_TRUE(p1->rays->is_stopped());
  // Retracting the creator's line leaves the creator star as it is.
  EXPECT_FLOAT_EQ(creator->light->color.a, 1.0f);
  EXPECT_TRUE(creator->star->active_self());
  EXPECT_FLOAT_EQ(spirit->light->color.a, 0.5f);

  // The flight's end hands the camera to the player.
  ASSERT_TRUE(StepUntil([&] { return control->isEnable; }));
  EXPECT_FALSE(camera->IsFlying());
  EXPECT_EQ(camera->transform().position(), (Vec3{0, 1, -10}));

  // It runs once.
  platform::LogCapture log;
  map->StarAnimation();
  map->StarAnimation2();
  EXPECT_TRUE(log.contains(platform::LogLevel::warning, "once"));
}

// Lines and points step when 0.033 s of real time have passed, at most once a
// frame: at a high frame rate the gap decides, at a low one each step grows
// with the frame and the last is cut at 1 (or at 0.8 when dimming).
TEST_F(MapTest, TheRealClockGapPacesTheStepsAndTheLastStepIsCut) {
  struct Case {
    double dt;
    int steps;  // steps of L0's growth, the cut last one included
  };
  for (const Case& c : {Case{1.0 / 120.0, 15}, Case{0.1, 2}}) {
    SCOPED_TRACE(c.dt);
    te.set_dt(c.dt);
    Anim_Line* line = Line("solo", {0, 0, 0}, {1, 0, 0}, false);
    AnimPoint* point = Point("solo point");
    line->end_point = {point};
    te.step();
    line->StartAnim();
    std::vector<double> at;
    Vec3 tip = Tip(line);
    ASSERT_TRUE(StepUntil([&] {
      if (Tip(line) != tip) {
        at.push_back(now());
        tip = Tip(line);
      }
      return Grown(line);
    }));
    EXPECT_EQ(static_cast<int>(at.size()), c.steps);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], kMapStepGap - 1e-9);
    EXPECT_EQ(Tip(line), line->end);
    ASSERT_TRUE(StepUntil([&] { return Alpha(point) == 1.0f; }));
    point->StartAnim2(false);
    ASSERT_TRUE(StepUntil([&] { return Alpha(point) == AnimPoint::kDimmed; }));
  }
}

// A step of the wall clock (the player changing the date) neither stalls nor
// rushes the map: its pacing is the monotonic clock's.
TEST_F(MapTest, AWallClockStepDoesNotStallTheMap) {
  map->StarAnimation();
  te.step(30);
  te.wall_clock().set(te.wall_clock().now_local() - 86400.0);
  int frames = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        ++frames;
        te.wall_clock().set(te.wall_clock().now_local() - 3600.0);
        return control->isEnable;
      },
      600));
  EXPECT_LT(frames, 200);
}

}  // namespace
}  // namespace tutorial_test
