// The scene loader's timeline on fake scenes with manual clocks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "game/core/AnimLoadText.h"
#include "game/core/MySceneManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ProgressBarControl.h"
#include "platform/log.h"
#include "platform/run_report.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

// The raw pointers are owned by the engine in `te`; they stay null until the builder of "Main"
// runs inside SetUp.
class SceneLoader : public ::testing::Test {
 protected:
  TestEngine te;
  MySceneManager* loader = nullptr;
  engine::Image* fade = nullptr;
  engine::Object* screen = nullptr;
  engine::Object* ui = nullptr;
  ProgressBarControl* bar = nullptr;

  void SetUp() override {
    auto empty = [](engine::Engine& e, engine::Scene&) { e.create_object("content"); };
    te->register_scene("A", empty);
    te->register_scene("B", empty);
    te->register_scene("Game", empty);
    te->register_scene("IntroMap", empty);
    // Runs inside load_scene below and fills the fixture's pointers through `this`.
    te->register_scene("Main", [this](engine::Engine& e, engine::Scene&) {
      engine::Object* m = e.create_object("Managers");
      loader = m->add_component<MySceneManager>();
      m->add_component<GUIManager>();
      fade = engine::create_canvas(e, "Canvas")->object().add_component<engine::Image>();
      screen = e.create_object("LoadScreen");
      engine::Object* pb = e.create_object("PB_loading", screen);
      bar = pb->add_component<ProgressBarControl>();
      UIRegistrator::Register(*pb);
      screen->set_active(false);
      ui = e.create_object("GameUI");
      ui->set_active(false);
      // With isTestScene set, Load does nothing, so it is cleared for the tests that call Load.
      loader->isTestScene = false;
      loader->fade = fade;
      loader->load_screen = screen;
    });
    // Loaded before any other scene, "Main" is the boot scene: it stays while the loader swaps the
    // others, so the loader and its screen survive each switch.
    te->load_scene("Main");
    te.step();
  }
  // Engine time, which stepping moves and wall_clock() does not.
  double Now() { return te->time().realtime_since_startup; }
  // Steps until `done` (tested before each frame), at most 20 s.
  template <class Fn>
  double StepUntil(Fn done) {
    // `done` also sees the state before the first frame. 600 frames for 20 s means 1/30 s a frame.
    // Running out is not reported, so callers must check what they waited for.
    for (int i = 0; i < 600 && !done(); ++i) te.step();
    return Now();
  }
};

// With `first` set and isTest left alone, Load picks "IntroMap", and the load uses the flag up.
TEST_F(SceneLoader, FirstLoadShowsNoScreenAndFadesInAsSoonAsLoaded) {
  loader->first = true;
  fade->set_drawn_alpha(1.0f);
  loader->Load();
  bool screen_seen = false;
  // Sampled before every frame from the moment Load returns, so a screen shown for a single frame
  // is noticed.
  StepUntil([&] {
    screen_seen |= screen->active_self();
    return te->is_scene_loaded("IntroMap") || !loader->IsLoading();
  });
  EXPECT_FALSE(screen_seen);
  EXPECT_FALSE(loader->first);
  EXPECT_EQ(loader->cur_scene, "IntroMap");
  te.run_for(0.6);
  EXPECT_FLOAT_EQ(fade->drawn_alpha(), 0.0f);
}

// Loading "A" uses up `first`, so the switch to "B" takes the long way: fade in, load at 0.5 s,
// screen gone at 6.0 s, fade out from about 6.5 s.
TEST_F(SceneLoader, LaterSwitchHoldsTheScreenUntilFiveSecondsAfterTheLoadBegan) {
  loader->first = true;
  loader->LoadScene("A");
  StepUntil([&] { return !loader->IsLoading(); });
  ASSERT_TRUE(te->is_scene_loaded("A"));
  loader->RegisterUI(ui);

  // The player's clock jumps by an hour mid-switch: the timing holds.
  const double t0 = Now();
  loader->LoadScene("B");
  EXPECT_TRUE(screen->active_self());
  EXPECT_TRUE(fade->is_fading());
  float last = 0.0f;
  bool creep_ok = true;
  StepUntil([&] {
    // 0.45 s stays just short of the load's start at 0.5 s. The first sample comes before any
    // frame with `last` at 0, so the bar must already be above 0 when LoadScene returns, then rise
    // at every sample without passing 0.4.
    if (Now() - t0 < 0.45) {
      creep_ok &= bar->value > last && bar->value <= 0.4f + 1e-6f;
      last = bar->value;
    }
    return Now() - t0 >= 1.0;
  });
  EXPECT_TRUE(creep_ok);
  EXPECT_FALSE(te->is_scene_loaded("A"));
  EXPECT_TRUE(te->is_scene_loaded("B"));  // loaded long before the hold ends
  te.wall_clock().advance(3600.0);
  // A change is noticed only between frames, so the upper bounds below allow a few: at 1/30 s a
  // frame, 6.0 to about 6.07 s for the screen and 0.5 to 0.6 s for the fade.
  const double hidden = StepUntil([&] { return !screen->active_self(); });
  EXPECT_TRUE(ui->active_self());
  EXPECT_FLOAT_EQ(fade->drawn_alpha(), 1.0f);
  const double fading = StepUntil([&] { return fade->drawn_alpha() < 1.0f; });
  const double frame = te.dt();
  // The load began 0.5 s after the switch; the screen goes 5.5 s after that.
  EXPECT_GE(hidden - t0, 6.0);
  EXPECT_LE(hidden - t0, 6.0 + 2 * frame);
  EXPECT_GE(fading - hidden, 0.5);
  EXPECT_LE(fading - hidden, 0.5 + 3 * frame);
  StepUntil([&] { return !loader->IsLoading(); });
  te.run_for(0.6);
  EXPECT_FLOAT_EQ(fade->drawn_alpha(), 0.0f);
}

TEST_F(SceneLoader, IsTestSkipsTheFadeBeforeUnloadingAndShowsTheInterfaceAtTheEnd) {
  // isTest also changes what Load picks: "Game" instead of "IntroMap".
  loader->isTest = true;
  loader->first = true;
  loader->Load();
  StepUntil([&] { return !loader->IsLoading(); });
  EXPECT_TRUE(te->is_scene_loaded("Game"));
  loader->RegisterUI(ui);
  loader->first = true;
  fade->set_drawn_alpha(0.0f);
  loader->LoadScene("A");
  EXPECT_FALSE(fade->is_fading());  // no fade in before the unload
  StepUntil([&] { return !loader->IsLoading(); });
  EXPECT_FALSE(te->is_scene_loaded("Game"));
  EXPECT_TRUE(ui->active_self());  // shown even after a first load
}

TEST_F(SceneLoader, SecondLoadWhileOneRunsIsRefusedWithALogLine) {
  platform::LogCapture log;
  loader->first = true;
  loader->isTestScene = true;
  loader->Load();
  EXPECT_FALSE(loader->IsLoading());  // isTestScene: Load does nothing
  loader->LoadScene("A");
  // No frame has passed, so "A" is still loading. The request is dropped, not queued: "B" is still
  // missing once the loader is idle.
  loader->LoadScene("B");
  EXPECT_TRUE(log.contains(platform::LogLevel::warning, "loading 'B' refused"));
  StepUntil([&] { return !loader->IsLoading(); });
  EXPECT_TRUE(te->is_scene_loaded("A"));
  EXPECT_FALSE(te->is_scene_loaded("B"));
}

// A scene the game is played in that cannot be built (the first after the
// boot, the battle) stops the game as a broken installation does: the plain
// message names the scene and why, and the loop then exits without saving.
TEST_F(SceneLoader, AFirstOrBattleSceneThatCannotBeBuiltStopsTheGame) {
  platform::LogCapture quiet;
  // The fatal message is kept outside the engine, so it would carry over from and into other tests
  // if not cleared.
  platform::clear_run_report();
  const auto broken = [](engine::Engine&, engine::Scene&) -> void { throw std::runtime_error("no map picture"); };
  // Registering a name again replaces its builder, here the fixture's working one.
  te->register_scene("IntroMap", broken);
  loader->first = true;
  loader->RegisterUI(ui);
  loader->Load();
  StepUntil([&] { return !loader->IsLoading(); });
  EXPECT_EQ(platform::fatal_message(),
            "The game cannot start: its screen 'IntroMap' could not be built (no map picture). Reinstalling the game "
            "mends this; your saved game has not been touched.");
  EXPECT_FALSE(te->is_scene_loaded("IntroMap"));
  EXPECT_FALSE(ui->active_self());

  // The battle, reached from another scene: the same.
  platform::clear_run_report();
  loader->LoadScene("A");
  StepUntil([&] { return !loader->IsLoading(); });
  ASSERT_TRUE(te->is_scene_loaded("A"));
  EXPECT_TRUE(platform::fatal_message().empty());
  te->register_scene("Game", broken);
  loader->LoadScene("Game");
  StepUntil([&] { return !loader->IsLoading(); });
  EXPECT_NE(platform::fatal_message().find("its screen 'Game' could not be built (no map picture)"), std::string::npos)
      << platform::fatal_message();
  platform::clear_run_report();
}

// Any other scene that cannot be built (it throws, or no such scene is
// registered) gives the player back the scene it was to replace, with one
// log line; the switch ends as usual and the next one works.
TEST_F(SceneLoader, AnyOtherSceneThatCannotBeBuiltBringsBackTheOneItReplaced) {
  platform::clear_run_report();
  int built_a = 0;
  // Holds a reference to the local `built_a`, so no load may run once the test body has ended.
  te->register_scene("A", [&](engine::Engine& e, engine::Scene&) {
    ++built_a;
    e.create_object("content of A");
  });
  te->register_scene("Broken", [](engine::Engine&, engine::Scene&) -> void { throw std::runtime_error("bad layout"); });
  // `why` is the reason expected in the log line: the exception's text, or the engine's own for a
  // name it does not know.
  struct Row {
    const char* scene;
    const char* why;
  } rows[] = {{"Broken", "bad layout"}, {"Nowhere", "the scene 'Nowhere' is not registered"}};
  loader->first = true;
  loader->LoadScene("A");
  StepUntil([&] { return !loader->IsLoading(); });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scene);
    built_a = 0;
    platform::LogCapture log;
    loader->LoadScene(row.scene);
    StepUntil([&] { return !loader->IsLoading(); });
    EXPECT_TRUE(platform::fatal_message().empty()) << platform::fatal_message();
    EXPECT_TRUE(log.contains(platform::LogLevel::error, std::string("MySceneManager: the scene '") + row.scene +
                                                            "' could not be built (" + row.why +
                                                            "); the game stays on 'A'"));
    // "A" was unloaded before its replacement was tried, so it has to be built again: 0 would mean
    // it never left, 2 that it was built twice.
    EXPECT_EQ(built_a, 1);
    EXPECT_TRUE(te->is_scene_loaded("A"));
    EXPECT_EQ(loader->cur_scene, "A");
    EXPECT_FALSE(screen->active_self());
    te.run_for(0.6);
    EXPECT_FLOAT_EQ(fade->drawn_alpha(), 0.0f);
  }
  loader->LoadScene("B");
  StepUntil([&] { return !loader->IsLoading(); });
  EXPECT_TRUE(te->is_scene_loaded("B"));
  EXPECT_FALSE(te->is_scene_loaded("A"));
}

TEST(AnimLoadTextTest, PulsesBetweenExactlyZeroAndOneAndStopsWhilePaused) {
  TestEngine te;
  engine::Object* o = te->create_object("label");
  auto* text = o->add_component<engine::Text>();
  auto* pulse = o->add_component<AnimLoadText>();
  float highest = 0.0f;
  bool turned_at_one = false, turned_at_zero = false;
  float previous_mult = pulse->mult;
  for (int i = 0; i < 200; ++i) {
    te.step();
    highest = std::max(highest, pulse->alpha);
    if (i > 2) {
      EXPECT_NEAR(text->color.a, pulse->alpha, 0.03f);  // set just before the turn
    }
    // A changed `mult` marks a turn; a negative one means alpha has just stopped rising. The exact
    // comparisons require alpha to be set to the limit itself, not left a fraction past it.
    if (pulse->mult != previous_mult) {
      if (pulse->mult < 0) turned_at_one |= pulse->alpha == 1.0f;
      if (pulse->mult > 0) turned_at_zero |= pulse->alpha == 0.0f;
      previous_mult = pulse->mult;
    }
  }
  EXPECT_TRUE(turned_at_one);
  EXPECT_TRUE(turned_at_zero);
  EXPECT_FLOAT_EQ(highest, 1.0f);
  te->time().time_scale = 0.0f;
  // Frames go on at time scale 0, but scaled time stands still and alpha with it.
  const float held = pulse->alpha;
  te.step(10);
  EXPECT_FLOAT_EQ(pulse->alpha, held);
}

}  // namespace
