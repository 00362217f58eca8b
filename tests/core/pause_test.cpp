// The nested pause, the overlay's fade and pulse, and the idle auto-pause.
#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/text.h"
#include "game/combat/GameFlowManager.h"
#include "game/core/PauseControl.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

class Pause : public ::testing::Test {
 protected:
  TestEngine te;
  PauseControl* pause = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::Text* label = nullptr;
  GameFlowManager* flow = nullptr;
  const engine::Color label_color{0.2f, 0.4f, 0.6f, 0.8f};

  void SetUp() override {
    flow = te->create_object("flow")->add_component<GameFlowManager>();
    flow->state = 5;
    engine::Object* overlay = te->create_object("overlay");
    group = overlay->add_component<engine::CanvasGroup>();
    group->alpha = 0.0f;
    group->blocks_raycasts = false;
    label = te->create_object("label", overlay)->add_component<engine::Text>();
    label->color = label_color;
    engine::Object* o = te->create_object("pause");
    o->set_active(false);
    pause = o->add_component<PauseControl>();
    pause->pause_text = label;
    pause->fade = group;
    o->set_active(true);
  }
  float Scale() { return te->time().time_scale; }
};

TEST_F(Pause, NestedPausesResumeOnlyWhenEveryPauseIsReleased) {
  struct Step {
    bool pause;
    float scale;
    int count;
    bool now_pause;
  };
  // Two pauses, two releases, then a release with nothing to release.
  const Step steps[] = {
      {true, 0.0f, 1, true}, {true, 0.0f, 2, true}, {false, 0.0f, 1, false},
      {false, 1.0f, 0, false}, {false, 1.0f, 0, false},
  };
  for (const Step& s : steps) {
    pause->counter = 3;
    pause->Pause(s.pause, false);
    EXPECT_FLOAT_EQ(Scale(), s.scale);
    EXPECT_EQ(pause->m_pauseCounter, s.count);
    EXPECT_EQ(pause->nowPause, s.now_pause);
    // Only a release that ends the pause sets the idle counter back.
    EXPECT_EQ(pause->counter, !s.pause && s.count == 0 ? PauseControl::kActiveTicks : 3);
  }
}

TEST_F(Pause, IdlePlayerIsPausedAfterTenSecondsThenSevenAfterAResume) {
  te.run_for(9.9);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  te.run_for(0.25);
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  EXPECT_EQ(pause->m_pauseCounter, 1);
  EXPECT_TRUE(pause->OverlayShown());

  // While paused the counter stands still; the resume sets it to 35.
  te.run_for(20.0);
  EXPECT_EQ(pause->counter, 0);
  pause->PauseWithFade(false);
  te.run_for(5.0);
  pause->UpdateCounter();  // input: 7 s more (to within a tick)
  te.run_for(6.75);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  te.run_for(0.5);
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
}

TEST_F(Pause, PopupPauseStopsTheIdleCounterAndTheAutoPauseComesSevenSecondsAfter) {
  te.run_for(5.0);
  pause->Pause(true, false);  // a window opens
  te.run_for(30.0);
  EXPECT_EQ(pause->m_pauseCounter, 1);
  pause->Pause(false, false);
  te.run_for(6.75);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  te.run_for(0.5);
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
}

TEST_F(Pause, NoAutoPauseAtOnboardingStateFourOrLower) {
  flow->state = 4;
  te.run_for(30.0);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_EQ(pause->counter, PauseControl::kStartTicks);
}

TEST_F(Pause, ForwardFadeEndsOpaqueAndPulsesReverseClearsAndRestoresTheColour) {
  pause->Pause(true, true);
  EXPECT_TRUE(group->blocks_raycasts);
  te.run_for(0.5);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  te.step(5);
  EXPECT_NE(label->color.a, label_color.a);  // pulsing
  EXPECT_FLOAT_EQ(label->color.r, label_color.r);

  pause->Pause(false, true);
  EXPECT_FALSE(group->blocks_raycasts);
  te.run_for(0.5);
  EXPECT_LE(group->alpha, 0.0f + 1e-6f);
  EXPECT_EQ(label->color, label_color);
}

TEST_F(Pause, AnyReleaseThatEndsThePauseTakesTheOverlayAway) {
  // The auto-pause fades the overlay in; a window opens and closes over it,
  // then a release without fade brings the count to 0.
  pause->Pause(true, true);
  te.run_for(0.2);  // mid-fade
  pause->Pause(true, false);
  pause->Pause(false, false);
  EXPECT_TRUE(pause->OverlayShown());
  pause->Pause(false, false);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FALSE(group->blocks_raycasts);
  te.run_for(0.5);
  EXPECT_LE(group->alpha, 1e-6f);  // the new fade stopped the forward one
  EXPECT_FALSE(pause->OverlayShown());
  EXPECT_EQ(label->color, label_color);
}

}  // namespace
