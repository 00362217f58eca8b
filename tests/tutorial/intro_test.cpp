// The intro's two routines on scripted frames: the wisp's three phases with
// the land, the clouds and the sky, and the four lines of text with their
// fades and holds, up to the start of the map.
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/material.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "game/tutorial/IntroManager.h"
#include "game/tutorial/MapLineManager.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

class IntroTest : public TutorialTest {
 protected:
  // The intro with its wisp, land, cloud, sky, camera, one small wisp and the stars.
  IntroManager* BuildIntro() {
    Object* cam_obj = e().create_object("camera");
    cam = cam_obj->add_component<engine::Camera>();
    cam->background_color = IntroManager::kSkyStart;
    camera_actor = cam_obj->add_component<WayPointActor>();
    camera_actor->wpg = Path({{0, 0, 0}, {0, 5, 0}});
    small = e().create_object("small wisp")->add_component<WayPointActor>();
    small->wpg = Path({{0, 0, 0}, {1, 0, 0}}, {}, false);
    small->object().set_active(false);
    stars = e().create_object("stars");
    stars->set_active(false);

    auto* intro = e().create_object("intro")->add_component<IntroManager>();
    intro->wisp = e().create_object("wisp");
    intro->face = std::make_shared<engine::Material>("face");
    intro->land = e().create_object("land")->add_component<engine::SpriteRenderer>();
    intro->cloud = e().create_object("cloud")->add_component<engine::SpriteRenderer>();
    intro->camera_actor = camera_actor;
    intro->wisps = {small};
    intro->stars = stars;
    return intro;
  }

  engine::Camera* cam = nullptr;
  WayPointActor* camera_actor = nullptr;
  WayPointActor* small = nullptr;
  Object* stars = nullptr;
};

// However far d overshoots 1 on a phase's last step, the phase ends exactly
// on its values; the camera flies only from the end of the second phase, the
// stars and the small wisps come only at the end of the third.
TEST_F(IntroTest, EachPhaseEndsExactlyOnItsValuesWhateverTheFrameTime) {
  for (double dt : {1.0 / 30.0, 0.11, 1.0 / 3.0}) {
    SCOPED_TRACE(dt);
    te.set_dt(dt);
    IntroManager* intro = BuildIntro();
    auto blend = [&] { return intro->face->get_float(engine::Material::kBlend); };
    auto wisp = [&] { return intro->wisp->transform().local_position; };

    te.step();
    EXPECT_EQ(blend(), 0.0f);
    EXPECT_EQ(intro->land->color.a, 0.0f);
    EXPECT_EQ(intro->cloud->color.a, 0.0f);
    EXPECT_EQ(intro->cam.get(), cam);

    // Nothing moves for the first 8 s.
    te.run_for(7.9);
    EXPECT_EQ(blend(), 0.0f);

    ASSERT_TRUE(StepUntil([&] { return blend() == 1.0f; }));
    EXPECT_EQ(wisp(), IntroManager::kWispAfterA);
    EXPECT_EQ(intro->land->color.a, IntroManager::kLandAlpha);
    EXPECT_FALSE(camera_actor->IsFlying());

    ASSERT_TRUE(StepUntil([&] { return camera_actor->IsFlying(); }));
    EXPECT_EQ(wisp(), IntroManager::kWispAfterB);
    EXPECT_EQ(blend(), 0.0f);
    EXPECT_EQ(intro->land->color.a, 0.0f);
    EXPECT_EQ(intro->cloud->color.a, 1.0f);
    EXPECT_EQ(cam->background_color, IntroManager::kSkyStart);
    EXPECT_FALSE(stars->active_self());

    ASSERT_TRUE(StepUntil([&] { return stars->active_self(); }));
    EXPECT_EQ(wisp(), IntroManager::kWispAfterC);
    EXPECT_EQ(cam->background_color, IntroManager::kSkyEnd);
    EXPECT_TRUE(small->object().active_self());
    EXPECT_TRUE(small->IsFlying());
    e().destroy(&intro->object());
    te.step();
  }
}

// At a steady 30 frames a second a step comes every second frame and a phase
// of factor 1 takes about 2 s; the second phase, at 0.75, about 2.67 s.
TEST_F(IntroTest, ThePhasesLastAsTheirFactorsSayAtThirtyFrames) {
  IntroManager* intro = BuildIntro();
  te.step();
  const double t0 = now();
  double a_end = 0, b_end = 0, c_end = 0;
  ASSERT_TRUE(StepUntil([&] { return intro->face->get_float(engine::Material::kBlend) == 1.0f; }));
  a_end = now() - t0;
  ASSERT_TRUE(StepUntil([&] { return camera_actor->IsFlying(); }));
  b_end = now() - t0;
  ASSERT_TRUE(StepUntil([&] { return stars->active_self(); }));
  c_end = now() - t0;
  EXPECT_NEAR(a_end, 8.05 + 2.0, 0.1);
  EXPECT_NEAR(b_end - a_end, 2.0 / 0.75 + 0.05, 0.1);
  EXPECT_NEAR(c_end - b_end, 2.0 + 0.05, 0.1);
}

class TextTest : public TutorialTest {
 protected:
  TextTest() {
    app.language = 0;  // the Part's own lines and numbers
    map = e().create_object("map")->add_component<MapLineManager>();
    Object* o = e().create_object("label");
    label = o->add_component<engine::Text>();
    label->color = {1, 1, 1, 0};
    sequence = o->add_component<TextSequence>();
    sequence->map = map;
  }

  // What the label shows now: which line (-1 none) and its alpha.
  int Line() const {
    for (int i = 0; i < static_cast<int>(sequence->texts.size()); ++i)
      if (label->text == sequence->texts[static_cast<size_t>(i)]) return i;
    return -1;
  }

  MapLineManager* map;
  engine::Text* label;
  TextSequence* sequence;
};

// Line 0 fades in, holds 3 s, fades out, leaves 4 s of empty screen; line 1
// fades in; lines 1 to 3 stand for their holds, each replacing the last at
// once; then the label fades out on real time and the map starts.
TEST_F(TextTest, TheLinesFollowTheirTimeline) {
  te.step();
  const double t0 = now();
  ASSERT_EQ(sequence->texts.size(), 4u);
  EXPECT_EQ(sequence->texts[0], "Смерть - это только начало");
  EXPECT_EQ(sequence->texts[3], "Дальше нельзя");
  EXPECT_EQ(Line(), 0);

  struct Mark {
    const char* what;
    double at;  // seconds after the start
    std::function<bool()> reached;
  };
  const double hold1 = TextSequence::HoldTime(sequence->texts[1]);
  const double hold2 = TextSequence::HoldTime(sequence->texts[2]);
  const double hold3 = TextSequence::HoldTime(sequence->texts[3]);
  // At 30 frames a second a fade of 30 steps, one every second frame, ends
  // 29 steps (1.93 s) after it begins.
  const double fade = 29.0 / 15.0;
  const double first_step = 2.0 + 0.0667;
  const double shown = first_step + fade;
  const double hidden = shown + 3.0 + fade;
  const double line1 = hidden + 4.0;
  const double line1_shown = line1 + fade;
  std::vector<Mark> marks = {
      {"line 0 fully shown", shown, [&] { return label->color.a == 1.0f; }},
      {"line 0 fading out", shown + 3.0, [&] { return label->color.a < 1.0f; }},
      {"line 0 gone", hidden, [&] { return label->color.a == 0.0f; }},
      {"line 1 set", line1, [&] { return Line() == 1; }},
      {"line 1 fully shown", line1_shown, [&] { return label->color.a == 1.0f; }},
      {"line 2", line1_shown + hold1, [&] { return Line() == 2; }},
      {"line 3", line1_shown + hold1 + hold2, [&] { return Line() == 3; }},
      {"the map starts", line1_shown + hold1 + hold2 + hold3, [&] { return map->Started(); }},
  };
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.what);
    ASSERT_TRUE(StepUntil(m.reached));
    EXPECT_NEAR(now() - t0, m.at, 0.1);
  }
  // Line 2 replaced line 1 at full alpha; the last line fades out over 0.5 s of real time.
  EXPECT_EQ(Line(), 3);
  e().time().time_scale = 0.0f;
  te.run_for(0.55);
  EXPECT_EQ(label->drawn_alpha(), 0.0f);
}

// A first step with (almost) no elapsed time leaves d at 0 on the way in:
// line 0 still fades in rather than counting as faded out.
TEST_F(TextTest, AFirstStepWithNoElapsedTimeDoesNotSkipTheFirstLine) {
  // Frames whose sums are exact: the 2 s wait ends on the eighth.
  te.set_dt(0.25);
  te.step();
  te.step(8);
  // The 0.05 s wait then ends on a frame of less than a millisecond.
  te.set_dt(0.0495);
  te.step();
  te.set_dt(0.0007);
  te.step();
  EXPECT_EQ(Line(), 0);
  EXPECT_LE(label->color.a, 0.001f);
  te.set_dt(1.0 / 30.0);
  te.run_for(1.0);
  EXPECT_EQ(Line(), 0);
  EXPECT_GT(label->color.a, 0.3f);
}

// A line holds max(3, 0.16 × its length) seconds, its length in UTF-16 units.
TEST(TextHold, CountsUtf16Units) {
  struct Case {
    std::string line;
    float seconds;
  };
  const Case cases[] = {
      {"Мир, за гранью", 3.0f},                           // 14 units, 25 bytes
      {"abcdefghijklmnopqr", 3.0f},                       // 18
      {"abcdefghijklmnopqrstuvwxy", 0.16f * 25.0f},       // 25: 4 s
      {"Что-то ведёт меня очень далеко", 0.16f * 30.0f},  // 30 units, 55 bytes
      {"\U0001F319\U0001F319\U0001F319\U0001F319\U0001F319\U0001F319\U0001F319\U0001F319\U0001F319\U0001F319",
       0.16f * 20.0f},  // 10 moons: 20 units
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(TextSequence::HoldTime(c.line), c.seconds) << c.line;
}

}  // namespace
}  // namespace tutorial_test
