#include <gtest/gtest.h>

#include "engine/screen.h"
#include "game/character/SignSwitcher.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "tests/support/input_helpers.h"
#include "tests/ui/ui_fixture.h"

namespace {

class Switcher : public ui_testing::GameUi {
 public:
  void SetUp() override {
    GameUi::SetUp();
    // A new game's first tutorial stage dims and pauses the game 2.5 s in:
    // read and closed, so the swipes meet the running game screen.
    const testing_support::GameHarness::TutorialStep first = h.play_tutorial_stage();
    ASSERT_EQ(first.stage, 0);
    ASSERT_TRUE(first.closed);
    GameManager::Instance();
    sw = h.engine().find_first_active<SignSwitcher>();
    ASSERT_NE(sw, nullptr);
    sw->Init();
    const engine::ScreenInfo s = engine::screen_of(h.engine());
    w = static_cast<float>(s.width());
    hgt = static_cast<float>(s.height());
  }

  // One touch from x0 to x1 at height y, in 20-pixel moves.
  void Swipe(float x0, float x1, float y) {
    auto& te = h.test_engine();
    testing_support::press(te, {x0, y});
    const float step = x1 > x0 ? 20.0f : -20.0f;
    for (float x = x0 + step; (step > 0 ? x < x1 : x > x1); x += step) testing_support::move(te, {x, y});
    testing_support::move(te, {x1, y});
    testing_support::release(te, {x1, y});
    h.step(12);
  }

  SignSwitcher* sw = nullptr;
  float w = 0.0f, hgt = 0.0f;
};

TEST_F(Switcher, SwipesBelowStateTenDoNothing) {
  GameFlowManager::Instance()->state = 9;
  Swipe(w * 0.2f, w * 0.8f, hgt * 0.5f);
  EXPECT_EQ(sw->curent_value, 0);
}

TEST_F(Switcher, SwipesWrapOneSignPerTouch) {
  GameFlowManager::Instance()->state = 10;
  struct Case {
    float from, to;  // fractions of the width
    int expect;
  };
  const Case cases[] = {
      {0.2f, 0.6f, 2},   // right from sign 0: the previous sign wraps to 2
      {0.8f, 0.4f, 0},   // left from 2 wraps to 0
      {0.8f, 0.1f, 1},   // left again: 1
      {0.04f, 0.97f, 0}, // the whole width: exactly one sign
  };
  for (const Case& c : cases) {
    Swipe(w * c.from, w * c.to, hgt * 0.5f);
    EXPECT_EQ(sw->curent_value, c.expect) << c.from << " -> " << c.to;
    EXPECT_FALSE(sw->block_next_swipe);
    EXPECT_EQ(sw->first_touch, -1);
  }
}

TEST_F(Switcher, MarginsAndCoveredScreensAreIgnored) {
  GameFlowManager::Instance()->state = 10;
  Swipe(w * 0.01f, w * 0.02f + 200.0f, hgt * 0.5f);  // starts within 3 % of the edge
  EXPECT_EQ(sw->curent_value, 0);
  Swipe(w * 0.2f, w * 0.8f, hgt * 0.05f);  // bottom tenth
  EXPECT_EQ(sw->curent_value, 0);
  Swipe(w * 0.2f, w * 0.8f, hgt * 0.95f);  // top tenth
  EXPECT_EQ(sw->curent_value, 0);
  nav->OpenUserPanel();
  Settle();
  Swipe(w * 0.2f, w * 0.8f, hgt * 0.5f);
  EXPECT_EQ(sw->curent_value, 0);
}

TEST_F(Switcher, AWindowOrTheLockOverTheGameScreenTakesTheSwipe) {
  GameFlowManager::Instance()->state = 10;
  popups->OpenWindow("GetWisps");
  Swipe(w * 0.2f, w * 0.8f, hgt * 0.5f);
  EXPECT_EQ(sw->curent_value, 0);
  popups->CloseWindow();
  GameBlocker* lock = GameManager::Instance()->m_GameBlocker.get();
  ASSERT_NE(lock, nullptr);
  lock->BlockGame();
  Swipe(w * 0.2f, w * 0.8f, hgt * 0.5f);
  EXPECT_EQ(sw->curent_value, 0);
  lock->RemoveBlockNow();
  h.run_for(1.5);
  ASSERT_FALSE(lock->Shown());
  Swipe(w * 0.2f, w * 0.8f, hgt * 0.5f);
  EXPECT_EQ(sw->curent_value, 2);
}

TEST_F(Switcher, ATouchInsideTheAreaResetsTheIdleCounter) {
  GameFlowManager::Instance()->state = 10;
  pause->counter = 3;
  testing_support::press(h.test_engine(), {w * 0.5f, hgt * 0.5f});
  EXPECT_GE(pause->counter, 34);
  testing_support::release(h.test_engine(), {w * 0.5f, hgt * 0.5f});
}

TEST_F(Switcher, PanelFadesOutAfterTheSwitch) {
  GameFlowManager::Instance()->state = 10;
  Swipe(w * 0.2f, w * 0.7f, hgt * 0.5f);
  EXPECT_FALSE(sw->fadeIn);
  EXPECT_FLOAT_EQ(sw->sign_switcher->alpha, 0.0f);
  // The switch was flagged during the swipe: its touch end struck nothing and
  // consumed the flag.
  EXPECT_EQ(GameManager::Instance()->user.tap_count.ToSaveString(), "0");
  EXPECT_FALSE(GameManager::Instance()->did_sign_switch);
}

TEST_F(Switcher, SavedValueOutsideTheSignsReadsAsZero) {
  sw->Load("\t<SignSwitcher>\t\t<curent_value>2</curent_value>\t</SignSwitcher>");
  EXPECT_EQ(sw->curent_value, 2);
  EXPECT_EQ(sw->Save(), "\t<SignSwitcher>\n\t\t<curent_value>2</curent_value>\n\t</SignSwitcher>\n\n");
  sw->Load("<SignSwitcher><curent_value>7</curent_value></SignSwitcher>");
  EXPECT_EQ(sw->curent_value, 0);
  sw->Load("<SignSwitcher><curent_value>-1</curent_value></SignSwitcher>");
  EXPECT_EQ(sw->curent_value, 0);
  EXPECT_ANY_THROW(sw->Load("<SignSwitcher><curent_value>x</curent_value></SignSwitcher>"));
}

}  // namespace
