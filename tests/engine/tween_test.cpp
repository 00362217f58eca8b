/*
 * Runs tweens on scene objects in a hand-stepped engine and checks the values they write, the
 * frame in which they complete and the reason given when they are cut short. A tween is started
 * through the tween system, shaped through the handle it returns and moved on by the engine's
 * frames. It ends either by completing or by a cut, and the tests count the two callbacks
 * separately. Starting a second tween of the same kind on an object replaces the first, while
 * other kinds run on beside it. Tests that need exact fractions set the frame time to a quarter
 * second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "engine/rect_transform.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::LoopMode;
using engine::TimeBase;
using engine::TweenCut;
using engine::Vec3;

// A coloured component, as sprites, images and texts are.
class Swatch : public engine::Component, public engine::ColorSource {
 public:
  Color get_color() const override { return color; }
  void set_color(Color c) override { color = c; }
  // Starts with zero alpha, so a fade to opaque has a visible distance to cover.
  Color color{1, 1, 1, 0};
};

// Records completions and cuts so a test can read what happened to each tween.
class Listener : public engine::Behaviour {
 public:
  // Passed as a member function together with its listener, which lets the tween system drop the
  // call when the listener is gone.
  void Done() { ++done; }
  int done = 0;
};

class TweenTest : public ::testing::Test {
 protected:
  engine::Engine& e() { return te_.engine(); }
  engine::TweenSystem& tweens() { return te_->tweens(); }
  engine::Object* make(const char* name) { return e().create_object(name); }
  // The test framework builds a fresh fixture for each test, so objects, tweens and the frame time
  // do not carry over between them.
  testing_support::TestEngine te_;
};

TEST_F(TweenTest, TimeBaseDurationAndTimeScale) {
  struct Case {
    const char* name;
    TimeBase base;
    float time_scale;
    float duration;
    int frames_before_done;  // -1: never within 60 frames
  };
  // At 30 frames per second 0.3 s is 9 frames, and 18 at half speed. A zero duration completes in
  // the first pass even though game time is paused in that case.
  const Case cases[] = {
      {"real time runs while paused", TimeBase::real, 0.0f, 0.3f, 9},
      {"game time stands while paused", TimeBase::game, 0.0f, 0.3f, -1},
      {"game time at full speed", TimeBase::game, 1.0f, 0.3f, 9},
      {"half speed takes twice as long", TimeBase::game, 0.5f, 0.3f, 18},
      {"zero duration completes at the first pass", TimeBase::game, 0.0f, 0.0f, 1},
      {"negative duration too", TimeBase::game, 1.0f, -2.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An engine per case keeps one case's time scale and frame count out of the next.
    testing_support::TestEngine te;
    te->time().time_scale = c.time_scale;
    engine::Object* o = te->create_object("o");
    int completed_at = -1;
    int frame = 0;
    // The callback reads frame by reference while te.step() runs, so it records the number of the
    // step in which the tween completed.
    te->tweens().move_local_to(*o, {3, 0, 0}, c.duration).time_base(c.base).on_complete([&] { completed_at = frame; });
    for (frame = 1; frame <= 60 && completed_at < 0; ++frame) te.step();
    EXPECT_EQ(completed_at, c.frames_before_done);
    // Compared exactly: a completed tween must land on its target without rounding error, and the
    // paused one must not have moved at all.
    EXPECT_EQ(o->transform().local_position.x, c.frames_before_done > 0 ? 3.0f : 0.0f);
  }
}

TEST_F(TweenTest, LoopModesLegByLeg) {
  te_.set_dt(0.25);
  // Both loops agree in the first leg and part in the second: at 1.25 s the ping-pong is on its
  // way back at 7.5, while the restart has begun again and stands at 2.5. The rows avoid whole
  // seconds, where one leg ends and the next begins.
  struct Row {
    double at;
    float ping_pong, restart;
  };
  // 1 s legs from 0 to 10, linear.
  const Row rows[] = {{0.25, 2.5f, 2.5f}, {0.75, 7.5f, 7.5f}, {1.25, 7.5f, 2.5f},
                      {1.75, 2.5f, 7.5f}, {2.25, 2.5f, 2.5f}, {3.5, 5.0f, 5.0f}};
  engine::Object* pp = make("ping-pong");
  engine::Object* rs = make("restart");
  int completions = 0;
  tweens().move_local_to(*pp, {10, 0, 0}, 1.0f).loop(LoopMode::ping_pong).on_complete([&] { ++completions; });
  tweens().move_local_to(*rs, {10, 0, 0}, 1.0f).loop(LoopMode::restart).on_complete([&] { ++completions; });
  double now = 0.0;
  for (const Row& r : rows) {
    // The margin keeps a rounding error in the summed time from adding an extra step.
    while (now + 1e-9 < r.at) {
      te_.step();
      now += 0.25;
    }
    SCOPED_TRACE(r.at);
    EXPECT_NEAR(pp->transform().local_position.x, r.ping_pong, 1e-4f);
    EXPECT_NEAR(rs->transform().local_position.x, r.restart, 1e-4f);
  }
  EXPECT_EQ(completions, 0);  // endless loops never complete
}

TEST_F(TweenTest, CountedPingPongEndsWhereItBeganAndCompletes) {
  engine::Object* o = make("o");
  // A start other than zero tells a return to the beginning from a reset to the origin.
  o->transform().local_position = {1, 0, 0};
  int done = 0;
  // The count is in legs, not round trips: two legs of 0.5 s go out to 5 and back to 1, and the
  // completion comes once, after 1 s.
  tweens().move_local_to(*o, {5, 0, 0}, 0.5f).loop(LoopMode::ping_pong, 2).on_complete([&] { ++done; });
  te_.run_for(0.5);
  EXPECT_NEAR(o->transform().local_position.x, 5.0f, 1e-5f);
  te_.run_for(0.5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(o->transform().local_position.x, 1.0f);
}

TEST_F(TweenTest, NewMoveReplacesOldFromCurrentValueWhileTheTurnGoesOn) {
  engine::Object* card = make("card");
  Swatch* glow = card->add_component<Swatch>();
  int old_done = 0, new_done = 0, turn_done = 0, colour_done = 0;
  std::vector<TweenCut> old_cuts;
  // The move, the turn and the colour are three kinds on one object, so none of them replaces
  // another.
  tweens().move_local_to(*card, {0, 30, 0}, 1.0f).on_complete([&] { ++old_done; }).on_cut([&](TweenCut c) {
    old_cuts.push_back(c);
  });
  tweens().rotate_to(*card, {0, 0, 90}, 1.0f).on_complete([&] { ++turn_done; });
  tweens().color_to(*glow, {1, 1, 1, 1}, 1.0f).on_complete([&] { ++colour_done; });
  te_.run_for(0.5);
  float mid = card->transform().local_position.y;
  EXPECT_NEAR(mid, 15.0f, 1e-3f);

  tweens().move_local_to(*card, {0, 0, 0}, 0.5f).on_complete([&] { ++new_done; });
  // Checked before the next step: the old move is cut inside the call that starts the new one.
  ASSERT_EQ(old_cuts.size(), 1u);
  EXPECT_EQ(old_cuts[0], TweenCut::replaced);
  te_.step();
  // The new move starts at the old one's last value, not at its own start.
  EXPECT_LT(card->transform().local_position.y, mid);
  // The new move goes from 15 to 0 in 15 frames, so one step brings it to about 14. The lower
  // bound of 12 catches a jump towards the target, and the upper bound a start from the old target
  // of 30.
  EXPECT_GT(card->transform().local_position.y, mid * 0.8f);
  // The turn and the colour have half a second left and the new move lasts as long, so one second
  // covers them.
  te_.run_for(1.0);
  EXPECT_EQ(old_done, 0);
  EXPECT_EQ(new_done, 1);
  EXPECT_EQ(turn_done, 1);
  EXPECT_EQ(colour_done, 1);
  EXPECT_EQ(card->transform().local_position.y, 0.0f);
  EXPECT_NEAR(card->transform().local_euler_angles().z, 90.0f, 1e-3f);
  // The replaced move must not be cut a second time by the frames that followed.
  EXPECT_EQ(old_cuts.size(), 1u);
}

TEST_F(TweenTest, RotateToTakesTheShortestWayPerAxis) {
  struct Case {
    Vec3 from, to, halfway;
  };
  // From 0 to 270 the shorter way is -90, so halfway is -45, that is 315. From 20 to -20 it passes
  // through 0.
  const Case cases[] = {
      {{0, 0, 350}, {0, 0, 10}, {0, 0, 0}},
      {{0, 0, 10}, {0, 0, 350}, {0, 0, 0}},
      {{0, 0, 0}, {0, 0, 270}, {0, 0, 315}},
      {{0, 90, 0}, {0, 180, 0}, {0, 135, 0}},
      {{0, 20, 0}, {0, -20, 0}, {0, 0, 0}},
  };
  te_.set_dt(0.25);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.y << "," << c.from.z << " -> " << c.to.y << "," << c.to.z);
    engine::Object* o = make("o");
    o->transform().set_local_euler_angles(c.from);
    tweens().rotate_to(*o, c.to, 1.0f);
    // Two steps of 0.25 s are half of the one-second turn, and the two further down finish it.
    te_.step(2);
    Vec3 e = o->transform().local_euler_angles();
    // The difference is taken as an angle because a value near 0 may be read back as 359.999.
    EXPECT_NEAR(engine::delta_angle(e.y, c.halfway.y), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::delta_angle(e.z, c.halfway.z), 0.0f, 1e-3f);
    te_.step(2);
    e = o->transform().local_euler_angles();
    EXPECT_NEAR(engine::delta_angle(e.y, c.to.y), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::delta_angle(e.z, c.to.z), 0.0f, 1e-3f);
  }
}

TEST_F(TweenTest, RotateByTurnsWholeTurnsAndRotateFromComesBack) {
  te_.set_dt(0.25);
  engine::Object* spinner = make("spinner");
  spinner->transform().set_local_euler_angles({0, 0, 30});
  // A turn by 360 must be kept as a whole turn; reduced to the shortest way, as rotate_to does it,
  // it would be no turn at all.
  tweens().rotate_by(*spinner, {0, 0, 360}, 1.0f).loop(LoopMode::restart);
  engine::Object* card = make("card");
  // The given angle is the start, and the target is the rotation the card had before the call,
  // here 0.
  tweens().rotate_from(*card, {0, 0, 40}, 1.0f);
  EXPECT_NEAR(card->transform().local_euler_angles().z, 40.0f, 1e-3f);  // at once
  // A quarter second turns 90 degrees: from 30 to 120, 210, 300 and 390, which is 30 again. The
  // fifth step belongs to the second round and gives 120 once more.
  const float expected[] = {120, 210, 300, 30, 120};
  for (float z : expected) {
    te_.step();
    EXPECT_NEAR(engine::delta_angle(spinner->transform().local_euler_angles().z, z), 0.0f, 1e-3f);
  }
  EXPECT_NEAR(engine::delta_angle(card->transform().local_euler_angles().z, 0.0f), 0.0f, 1e-3f);
  // The endless spin is still running after its first round, though the card's turn of the same
  // length has ended.
  EXPECT_TRUE(tweens().is_tweening(*spinner, engine::TweenKind::rotate));
}

TEST_F(TweenTest, PathOfThreePointsAtConstantSpeedFacingItsWay) {
  te_.set_dt(0.25);
  engine::Object* wisp = make("wisp");
  engine::Object* plain = make("plain");
  // 3 units along x, then 4 along z: 7 units in 7 s, one unit a second.
  const std::vector<Vec3> path{{0, 0, 0}, {3, 0, 0}, {3, 0, 4}};
  int done = 0;
  // Time is shared out by distance and not by leg: the first leg takes 3 s and the second 4 s.
  // With equal time per leg the corner would be reached at 3.5 s.
  tweens().move_path(*wisp, path, 7.0f).orient_to_path().on_complete([&] { ++done; });
  plain->transform().set_local_euler_angles({0, 0, 45});
  plain->transform().local_position = {-1, 0, 0};  // not on the path: the walk starts here
  // The walk from (-1, 0, 0) to the first point adds one unit, so the path is 8 units long and 8 s
  // again give one unit a second.
  tweens().move_path(*plain, path, 8.0f);
  struct Row {
    double at;
    Vec3 position, forward;
  };
  // Times fall within both legs, on the corner and on the end. At the end the object keeps the
  // heading of the last leg.
  const Row rows[] = {{1.5, {1.5f, 0, 0}, {1, 0, 0}},
                      {3.0, {3, 0, 0}, {0, 0, 1}},  // at the corner it faces its next leg
                      {5.0, {3, 0, 2}, {0, 0, 1}},
                      {7.0, {3, 0, 4}, {0, 0, 1}}};
  double now = 0.0;
  for (const Row& r : rows) {
    while (now + 1e-9 < r.at) {
      te_.step();
      now += 0.25;
    }
    SCOPED_TRACE(r.at);
    Vec3 p = wisp->transform().position();
    EXPECT_NEAR(p.x, r.position.x, 1e-4f);
    EXPECT_NEAR(p.z, r.position.z, 1e-4f);
    Vec3 f = wisp->transform().forward();
    EXPECT_NEAR(f.x, r.forward.x, 1e-4f);
    EXPECT_NEAR(f.z, r.forward.z, 1e-4f);
    // One unit a second from (-1, 0, 0) through the same points.
    EXPECT_NEAR(plain->transform().position().x, std::min(-1.0f + static_cast<float>(r.at), 3.0f), 1e-4f);
  }
  // The last row is at 7 s, where the oriented walk has just ended; the plain one still has a
  // second to go.
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(plain->transform().local_euler_angles().z, 45.0f, 1e-3f);  // not turned
}

TEST_F(TweenTest, WorldLocalAndAnchoredMoves) {
  engine::Object* parent = make("parent");
  parent->transform().local_position = {10, 0, 0};
  parent->transform().local_scale = {2, 2, 2};
  engine::Object* child = e().create_object("child", parent);
  tweens().move_to(*child, {12, 4, 0}, 0.2f);  // world by default
  te_.run_for(0.2);
  // The world target is turned into the parent's space: (12, 4, 0) less (10, 0, 0) is (2, 4, 0),
  // and halved by the scale of 2 it is (1, 2, 0).
  EXPECT_NEAR(child->transform().local_position.x, 1.0f, 1e-5f);
  EXPECT_NEAR(child->transform().local_position.y, 2.0f, 1e-5f);

  engine::Object* panel = make("panel");
  engine::rect_of(*panel).set_size_delta({200, 200});
  engine::Object* item = e().create_object("item", panel);
  engine::RectTransform& r = engine::rect_of(*item);
  r.set_anchors({0, 0}, {0, 0});  // the panel's lower-left corner
  r.set_anchored_position({0, 0});
  tweens().move_to(*item, {50, 60, 5}, 0.2f, engine::MoveSpace::anchored);
  te_.run_for(0.2);
  EXPECT_EQ(r.anchored_position_3d(), (Vec3{50, 60, 5}));
  // The corner of the 200 by 200 panel lies at -100 from its centre, so an anchored x of 50 is -50
  // locally.
  EXPECT_NEAR(item->transform().local_position.x, -50.0f, 1e-4f);
}

TEST_F(TweenTest, ColourOnlyStopLeavesTheMoveRunning) {
  engine::Object* o = make("o");
  Swatch* s = o->add_component<Swatch>();
  int move_done = 0, colour_done = 0;
  TweenCut colour_cut{};
  tweens().move_local_to(*o, {4, 0, 0}, 1.0f).on_complete([&] { ++move_done; });
  tweens().color_to(*s, {0, 0, 0, 1}, 1.0f).on_complete([&] { ++colour_done; }).on_cut([&](TweenCut c) {
    colour_cut = c;
  });
  te_.run_for(0.5);
  // Takes the object, although the tween was started on one of its components.
  tweens().stop_color(*o);
  // Stopping leaves the colour where it was, neither finished nor put back; this copy is compared
  // after another second of frames.
  Color frozen = s->color;
  EXPECT_TRUE(tweens().is_tweening(*o, engine::TweenKind::move));
  EXPECT_FALSE(tweens().is_tweening(*o, engine::TweenKind::color));
  te_.run_for(1.0);
  EXPECT_EQ(move_done, 1);
  EXPECT_EQ(colour_done, 0);
  EXPECT_EQ(colour_cut, TweenCut::stopped);
  EXPECT_EQ(s->color, frozen);
  EXPECT_EQ(o->transform().local_position.x, 4.0f);
}

TEST_F(TweenTest, ColourTweensOnSpritesImagesAndTexts) {
  engine::Object* a = make("sprite");
  engine::Object* b = make("image");
  engine::Object* c = make("text");
  // The three component types are reached through the colour interface alone, so the loops below
  // treat them alike.
  engine::ColorSource* sources[] = {a->add_component<engine::SpriteRenderer>(), b->add_component<engine::Image>(),
                                     c->add_component<engine::Text>()};
  for (engine::ColorSource* src : sources) {
    src->set_color({1, 1, 1, 0});
    // The interface is not itself a component, so the cast goes across to the other base of the
    // same object.
    tweens().color_to(*dynamic_cast<engine::Component*>(src), {1, 0, 0, 1}, 0.2f);
  }
  te_.run_for(0.1);
  // 0.1 s is half of the duration, so alpha has gone from 0 to 0.5.
  for (engine::ColorSource* src : sources) EXPECT_NEAR(src->get_color().a, 0.5f, 1e-4f);
  te_.run_for(0.1);
  for (engine::ColorSource* src : sources) EXPECT_EQ(src->get_color(), (Color{1, 0, 0, 1}));
  // A component without a colour is refused.
  platform::LogCapture log;
  // The listener is a component without the colour interface. The refusal gives back an empty
  // handle, which tests as false, and writes a single log line.
  EXPECT_FALSE(tweens().color_to(*a->add_component<Listener>(), {1, 1, 1, 1}, 1.0f));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(TweenTest, CompletionSkippedWhenItsTargetIsGone) {
  engine::Object* mover = make("mover");
  engine::Object* alive_obj = make("alive");
  engine::Object* doomed_obj = make("doomed");
  Listener* alive = alive_obj->add_component<Listener>();
  Listener* doomed = doomed_obj->add_component<Listener>();
  // Both tweens belong to the mover, while their completions call listeners on other objects. The
  // life of a tween and the life of its callback's target are thus tested apart.
  tweens().value_to(mover, 0, 1, 0.2f, [](float) {}).on_complete(alive, &Listener::Done);
  tweens().scale_to(*mover, {2, 2, 2}, 0.2f).on_complete(doomed, &Listener::Done);
  // The doomed listener must not be read after the frames below, so the test looks at the living
  // one and at the tween count.
  e().destroy(doomed_obj);
  te_.run_for(0.5);
  EXPECT_EQ(alive->done, 1);
  // The tween whose listener was destroyed still ran out and left the system; just its callback
  // was skipped.
  EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, StopHideAndDestroyEndWithoutCompletion) {
  struct Case {
    const char* name;
    TweenCut expected;
  };
  const Case cases[] = {{"stop_all", TweenCut::stopped}, {"hide", TweenCut::disabled},
                        {"hide parent", TweenCut::disabled}, {"destroy", TweenCut::destroyed},
                        {"handle stop", TweenCut::stopped}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestEngine te;
    engine::Object* parent = te->create_object("parent");
    engine::Object* o = te->create_object("o", parent);
    int done = 0;
    std::vector<TweenCut> cuts;
    auto on_cut = [&](TweenCut cut) { cuts.push_back(cut); };
    // Two kinds of tween share the object, so that stopping by handle, which ends one of them, can
    // be told from the cases that end both.
    auto move = te->tweens().move_local_to(*o, {1, 0, 0}, 0.5f).on_complete([&] { ++done; }).on_cut(on_cut);
    te->tweens().value_to(o, 0, 1, 0.5f, [](float) {}).on_complete([&] { ++done; }).on_cut(on_cut);
    // 0.1 s into a tween of 0.5 s, so whatever the case does arrives before completion.
    te.step(3);
    // A std::string makes the comparisons below compare the text and not the pointers.
    std::string n = c.name;
    if (n == "stop_all") te->tweens().stop_all(*o);
    if (n == "hide") o->set_active(false);
    if (n == "hide parent") parent->set_active(false);
    if (n == "destroy") te->destroy(o);
    if (n == "handle stop") move.stop();
    te.run_for(1.0);
    EXPECT_EQ(done, n == "handle stop" ? 1 : 0);  // the handle stops only its own tween
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(cuts.empty());
    for (TweenCut cut : cuts) EXPECT_EQ(cut, c.expected);
    // The handle may still be asked after its tween has ended.
    EXPECT_FALSE(move.running());
  }
}

TEST_F(TweenTest, DelayTakesTheValueCurrentWhenItEnds) {
  te_.set_dt(0.25);
  engine::Object* o = make("o");
  tweens().move_local_to(*o, {10, 0, 0}, 0.5f).delay(0.5f);
  te_.step();
  EXPECT_EQ(o->transform().local_position.x, 0.0f);  // untouched during the delay
  o->transform().local_position = {6, 0, 0};         // moved by other means meanwhile
  // This step uses up the delay exactly, so the tween has yet to advance and the value set by hand
  // stands.
  te_.step();
  EXPECT_EQ(o->transform().local_position.x, 6.0f);
  te_.step();
  // The start was taken as 6 when the delay ended, so halfway to 10 is 8. A start taken at the
  // call would have given 5.
  EXPECT_NEAR(o->transform().local_position.x, 8.0f, 1e-5f);
  te_.step();
  EXPECT_EQ(o->transform().local_position.x, 10.0f);
}

// The arrival of a card: a move-from placed far away, replaced at once by the real move.
TEST_F(TweenTest, MoveFromPlacesAtOnceAndMoveToTakesOver) {
  engine::Object* o = make("o");
  o->transform().local_position = {1, 2, 3};
  tweens().move_from(*o, {1, 2, 603}, 1.0f, engine::MoveSpace::local).ease(Ease::sine_in_out);
  // Written inside the call, before any frame, so the card is not drawn first at its resting
  // place.
  EXPECT_EQ(o->transform().local_position.z, 603.0f);
  int done = 0;
  // Replaces the move-from and starts at the 603 it left behind, going back to 3 in 0.2 s, which
  // is 6 frames.
  tweens().move_local_to(*o, {1, 2, 3}, 0.2f).ease(Ease::sine_in_out).on_complete([&] { ++done; });
  // Three of six frames: the value must lie strictly between the two ends.
  te_.step(3);
  EXPECT_GT(o->transform().local_position.z, 3.0f);
  EXPECT_LT(o->transform().local_position.z, 603.0f);
  te_.step(3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(o->transform().local_position.z, 3.0f);
  // The move-from lasted a full second, so if it had not been replaced it would still be counted
  // here.
  EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, TweenStartedInACallbackJoinsTheNextPass) {
  engine::Object* o = make("o");
  std::vector<int64_t> frames;
  // A zero duration completes in the first pass that sees the tween. If the inner one joined the
  // running pass, both frames would be equal, and a callback that restarts itself could keep one
  // pass going without end.
  tweens().value_to(o, 0, 1, 0.0f, [](float) {}).on_complete([&] {
    frames.push_back(e().time().frame_count);
    tweens().value_to(o, 0, 1, 0.0f, [](float) {}).on_complete([&] { frames.push_back(e().time().frame_count); });
  });
  te_.step(3);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(TweenTest, BadInputIsRefusedWithALogLine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  engine::Object* o = make("o");
  Swatch* s = o->add_component<Swatch>();
  engine::Object* hidden = make("hidden");
  hidden->set_active(false);
  struct Case {
    const char* name;
    // The start is held back in a function so that it runs under the log capture of its own case.
    std::function<engine::Tween()> start;
  };
  // The cases put NaN or infinity into targets, starts, colours, paths and durations. A negative
  // duration is missing on purpose of the rule: it is accepted and completes at the first pass.
  const Case cases[] = {
      {"NaN target", [&] { return tweens().move_local_to(*o, {nan, 0, 0}, 1.0f); }},
      {"NaN duration", [&] { return tweens().scale_to(*o, {1, 1, 1}, nan); }},
      {"NaN colour", [&] { return tweens().color_to(*s, {nan, 1, 1, 1}, 1.0f); }},
      {"NaN value", [&] { return tweens().value_to(o, 0, nan, 1.0f, [](float) {}); }},
      {"NaN path point", [&] { return tweens().move_path(*o, {{0, 0, 0}, {nan, 1, 1}}, 1.0f); }},
      {"infinite target", [&] { return tweens().move_local_to(*o, {0, inf, 0}, 1.0f); }},
      {"infinite start", [&] { return tweens().move_from(*o, {0, 0, -inf}, 1.0f, engine::MoveSpace::local); }},
      {"infinite turn", [&] { return tweens().rotate_by(*o, {0, 0, inf}, 1.0f); }},
      {"infinite scale", [&] { return tweens().scale_to(*o, {inf, 1, 1}, 1.0f); }},
      {"infinite colour", [&] { return tweens().color_to(*s, {1, 1, 1, -inf}, 1.0f); }},
      {"infinite value", [&] { return tweens().value_to(o, -inf, 0, 1.0f, [](float) {}); }},
      {"infinite path point", [&] { return tweens().move_path(*o, {{inf, 0, 0}, {1, 1, 1}}, 1.0f); }},
      {"infinite duration", [&] { return tweens().scale_to(*o, {1, 1, 1}, inf); }},
      {"inactive object", [&] { return tweens().move_local_to(*hidden, {1, 0, 0}, 1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::LogCapture log;
    engine::Tween t = c.start();
    EXPECT_FALSE(t);
    EXPECT_FALSE(t.delay(1).ease(Ease::back_in).running());  // setters on an empty handle are no-ops
    // Exactly one line: the refusal is logged once, and the setters called on the empty handle add
    // nothing.
    EXPECT_EQ(log.lines().size(), 1u);
  }
  platform::LogCapture log;
  // A bad delay, unlike a bad target or duration, does not refuse the tween: it is logged and
  // dropped, and the move still ends on time after 0.5 s.
  tweens().move_local_to(*o, {1, 0, 0}, 0.5f).delay(nan);
  EXPECT_TRUE(log.contains("NaN delay"));
  te_.run_for(0.5);
  EXPECT_EQ(o->transform().local_position.x, 1.0f);  // the bad delay was ignored
  EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  engine::Object* o = make("o");
  int later = 0;
  tweens().value_to(o, 0, 1, 0.0f, [](float) {}).on_complete([] { throw std::runtime_error("boom"); });
  // Started after the throwing one and due in the same pass, so it completes there only if the
  // exception did not break off the pass.
  tweens().value_to(o, 0, 1, 0.0f, [](float) {}).on_complete([&] { ++later; });
  platform::LogCapture log;
  te_.step();
  EXPECT_TRUE(log.contains("boom"));
  EXPECT_EQ(later, 1);
}

TEST_F(TweenTest, EasedValueOvershootsWhereTheCurveDoes) {
  engine::Object* o = make("o");
  // Starts at the top of the range, so the check below can pass only through a value the tween
  // really handed out.
  float lowest = 1.0f;
  // The callback gets the eased value unclamped; held within 0 to 1, the lowest would be 0 and the
  // test would fail.
  tweens().value_to(o, 0.0f, 1.0f, 1.0f, [&](float v) { lowest = std::min(lowest, v); }).ease(Ease::back_in);
  te_.run_for(1.0);
  EXPECT_LT(lowest, -0.05f);  // back-in pulls back before it goes
}

}  // namespace
