// The hint scripts: pointers and fingers on real time, the tab-hint chain and
// the delayed special hint.
#include <gtest/gtest.h>

#include "tests/tutorial/stage_world.h"

namespace tutorial_testing {
namespace {

using Hints = TutorialWorld;

// Each case shows and hides hint 5, then reads which of hints 6 and 7 the hiding brought up for
// that stage.
TEST_F(Hints, HidingTheChainedHintShowsTheNextTabHintByStage) {
  engine::Object* hint5 = hints[5];
  auto* chain = hint5->add_component<ShowNextAnimation>();
  chain->m_activateOnDisable = true;
  struct Case {
    int stage;
    int shown;  // -1 none
  };
  // The cases sit on the edges: nothing at 4, hint 6 at 5 and 9, nothing at 10, hint 7 from 11.
  const Case cases[] = {{-1, -1}, {4, -1}, {5, 6}, {9, 6}, {10, -1}, {11, 7}, {12, 7}, {20, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    // Both are cleared for every case; hint 6 left up by stage 5 would otherwise satisfy stage 9
    // without being shown again.
    hints[6]->set_active(false);
    hints[7]->set_active(false);
    tm->cur_stage = c.stage;
    tm->ShowSpecialAnimation(5);
    tm->HideSpecialAnimation(5);
    EXPECT_EQ(Hint(6), c.shown == 6);
    EXPECT_EQ(Hint(7), c.shown == 7);
  }
  chain->m_activateOnDisable = false;
  // Stage 9 brought up hint 6 above, so its absence here comes from the flag alone.
  tm->cur_stage = 9;
  hints[6]->set_active(false);
  tm->ShowSpecialAnimation(5);
  tm->HideSpecialAnimation(5);
  EXPECT_FALSE(Hint(6));
}

TEST_F(Hints, TheSpecialHintWaitsTenSecondsOfRealTimeAfterEachShowing) {
  engine::Object* host = hints[12];
  auto* special = host->add_component<ShowSpecialTutorial>();
  engine::Object* arrow = Ui("arrow", &canvas->object());
  engine::Object* glow = Ui("glow", &canvas->object());
  arrow->set_active(false);
  glow->set_active(false);
  special->m_Arrow = arrow;
  special->m_glowEffect = glow;
  te->time().time_scale = 0.0f;  // real time: paused or not
  host->set_active(true);
  te.run_for(9.0);
  // Hiding after 9 seconds starts the wait over: 18 seconds have passed in all at the next check,
  // but only 9 since the second showing. The further 1.1 make 10.1 and bring the arrow up.
  host->set_active(false);
  host->set_active(true);
  te.run_for(9.0);
  EXPECT_FALSE(arrow->active_self());
  te.run_for(1.1);
  EXPECT_TRUE(arrow->active_self());
  EXPECT_TRUE(glow->active_self());
  host->set_active(false);
  EXPECT_FALSE(arrow->active_self());
  EXPECT_FALSE(glow->active_self());

  // Set before the host is shown again; 11 seconds would otherwise be enough for the arrow.
  svc.lvl_complete_reached = true;
  host->set_active(true);
  te.run_for(11.0);
  EXPECT_FALSE(arrow->active_self());
}

TEST_F(Hints, PointersMoveWhilePausedButTheHoldingFingerRestsOnGameTime) {
  engine::Object* host = Ui("arrow_hint", &canvas->object());
  // Kept off while the fields are filled in, so activation finds the finger and both points in
  // place.
  host->set_active(false);
  engine::Object* finger = Ui("finger", host);
  auto* arrow = host->add_component<TutAnimArrow>();
  arrow->tap_obj = &engine::rect_of(*finger);
  arrow->point1 = {0.0f, 0.0f, 0.0f};
  arrow->point2 = {0.0f, 100.0f, 0.0f};
  te->time().time_scale = 0.0f;
  host->set_active(true);
  te.run_for(0.2);
  const float mid = finger->transform().position().y;
  EXPECT_GT(mid, 0.0f);

  engine::Object* hold_host = Ui("hold_hint", &canvas->object());
  hold_host->set_active(false);
  engine::Object* hold_finger = Ui("hold_finger", hold_host);
  auto* hold = hold_host->add_component<TutAnimHold>();
  hold->tap_obj = &engine::rect_of(*hold_finger);
  hold_host->set_active(true);
  // Read before any frame runs, so activation itself has to put the finger at 120.
  EXPECT_FLOAT_EQ(engine::rect_of(*hold_finger).anchored_position().y, 120.0f);
  te.run_for(3.0);  // slid down once, then rests: game time stands still
  const float rest = hold_finger->transform().position().y;
  // Equal readings 3 seconds apart show that the finger has stopped, which a single reading could
  // not.
  te.run_for(3.0);
  EXPECT_FLOAT_EQ(hold_finger->transform().position().y, rest);
  te->time().time_scale = 1.0f;
  // Only a position other than the resting one is required, not an exact point of the slide.
  te.run_for(1.6);
  EXPECT_NE(hold_finger->transform().position().y, rest);  // jumped back up and slides again
}

}  // namespace
}  // namespace tutorial_testing
