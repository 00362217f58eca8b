// The idle pause on the real "Game" scene: what a player sees and can touch
// when it comes up over the fight, over the raised game panel and under a
// window. With SPIRITWALK_PAUSE_SHOTS set to a folder, each case is also
// written as a screenshot there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "game/core/PauseControl.h"
#include "game/combat/GameFlowManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "tests/support/game_harness.h"
#include "tests/support/input_helpers.h"

namespace {

using testing_support::GameHarness;

class IdlePause : public ::testing::Test {
 protected:
  void SetUp() override {
    h = std::make_unique<GameHarness>(GameHarness::Options::PastTutorial());
    ASSERT_TRUE(h->run_until_scene("Game"));
    nav = h->manager<NavigationManager>();
    pause = h->manager<PauseControl>();
    ASSERT_TRUE(nav && pause);
    ASSERT_TRUE(h->run_until([&] { return !nav->isAnimSomething(); }, 300));
    // Past the onboarding's first states, where the idle pause does not come.
    GameFlowManager* flow = h->manager<GameFlowManager>();
    ASSERT_NE(flow, nullptr);
    flow->state = 20;
  }

  float Scale() { return h->engine().time().time_scale; }
  // The overlay has faded in all the way.
  bool Up() { return pause->OverlayShown() && pause->fade && pause->fade->alpha >= 1.0f; }

  // The player does nothing until the idle pause has come up.
  void WaitForIdlePause() {
    ASSERT_GT(Scale(), 0.0f) << "the game must run for the idle pause to come";
    ASSERT_TRUE(h->run_until([&] { return Up(); }, 30 * 12)) << "no idle pause after 12 s";
    h->step(3);
  }

  void Settle() {
    h->run_for(1.2);
    ASSERT_TRUE(h->run_until([&] { return !nav->isAnimSomething(); }, 300));
  }

  // The way out, on screen and the topmost target where a player touches it.
  void ExpectResumeShownAndReachable(const char* when) {
    engine::Object* resume = h->find("PauseResume");
    ASSERT_NE(resume, nullptr) << when;
    EXPECT_TRUE(h->reachable(*resume)) << when << ": something covers the resume button";
    engine::Object* label = h->find("L_pause");
    ASSERT_NE(label, nullptr) << when;
    EXPECT_TRUE(h->reachable(*label) || !label->get_component<engine::Graphic>()->raycast_target) << when;
  }

  void Shot(const char* name) {
    const char* env = std::getenv("SPIRITWALK_PAUSE_SHOTS");
    if (!env || !*env) return;
    std::filesystem::create_directories(env);
    h->step();
    EXPECT_TRUE(testing_support::headless(h->engine()).write_screenshot(std::string(env) + "/" + name + ".png", true));
  }

  std::unique_ptr<GameHarness> h;
  NavigationManager* nav = nullptr;
  PauseControl* pause = nullptr;
};

TEST_F(IdlePause, OverTheFightItsResumeButtonGivesTheGameBack) {
  WaitForIdlePause();
  Shot("idle_over_fight");
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  ExpectResumeShownAndReachable("over the fight");
  ASSERT_TRUE(h->touch("PauseResume"));
  h->step(15);
  EXPECT_FALSE(pause->OverlayShown());
  EXPECT_GT(Scale(), 0.0f);
}

TEST_F(IdlePause, OverTheRaisedGamePanelTheResumeButtonAndTheTabsStayReachable) {
  // Raising the panel brings the overlay with its own pause; its resume
  // button gives the game back with the panel still raised.
  ASSERT_TRUE(h->touch("gp_toggle"));
  Settle();
  ASSERT_FALSE(nav->isClosedGamePanel);
  ASSERT_TRUE(Up());
  Shot("raised_panel");
  ExpectResumeShownAndReachable("the panel raised");
  ASSERT_TRUE(h->touch("PauseResume"));
  h->step(15);
  ASSERT_GT(Scale(), 0.0f);
  // Idle with the panel raised: the pause comes back over it.
  WaitForIdlePause();
  Shot("idle_over_raised_panel");
  ExpectResumeShownAndReachable("idle, the panel raised");
  engine::Object* tab = h->find("tab_1");
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(h->reachable(*tab)) << "the raised panel's tabs are under the pause";
  // Lowering the panel is the other way back to the fight: it gives the
  // pause back, the overlay with it.
  ASSERT_TRUE(h->touch("gp_toggle"));
  Settle();
  ASSERT_TRUE(nav->isClosedGamePanel);
  EXPECT_GT(Scale(), 0.0f);
  EXPECT_FALSE(pause->OverlayShown());
  // A full panel opened from the raised panel covers the screen and the
  // overlay with its own way back, which leads to the running fight.
  ASSERT_TRUE(h->touch("gp_toggle"));
  Settle();
  ASSERT_TRUE(Up());
  ASSERT_TRUE(h->touch(tab));
  Settle();
  engine::Object* full = h->find("MiraclePanel");
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(h->reachable(*h->find("PauseResume")));
  ASSERT_TRUE(h->touch(full->find_descendant("close")));
  Settle();
  EXPECT_TRUE(nav->isClosedGamePanel);
  EXPECT_GT(Scale(), 0.0f);
  EXPECT_FALSE(pause->OverlayShown());
}

TEST_F(IdlePause, AWindowOpenedOverItClosesBackToTheResumeButton) {
  WaitForIdlePause();
  PopupManager* popups = h->manager<PopupManager>();
  ASSERT_NE(popups, nullptr);
  popups->OpenWindow("NotEnoughEssence", false);
  h->step(6);
  Shot("window_over_idle_pause");
  engine::Object* window = h->find("NotEnoughEssence");
  ASSERT_NE(window, nullptr);
  engine::Object* close = window->find_descendant("close");
  ASSERT_NE(close, nullptr);
  // The window is the player's one target while it is open.
  EXPECT_TRUE(h->reachable(*close));
  EXPECT_FALSE(h->reachable(*h->find("PauseResume")));
  ASSERT_TRUE(h->touch(close));
  h->step(6);
  EXPECT_FALSE(popups->isOpen());
  EXPECT_FLOAT_EQ(Scale(), 0.0f) << "the idle pause outlives the window";
  ExpectResumeShownAndReachable("after the window");
  ASSERT_TRUE(h->touch("PauseResume"));
  h->step(15);
  EXPECT_GT(Scale(), 0.0f);
}

}  // namespace
