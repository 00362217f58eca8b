/*
 * Raises full-screen drop effects through the UI fixture and steps them frame by frame, reading
 * back the overlay's alpha, the pause count and the time scale. A drop takes a pause only when
 * none stands, keeps it through its fade-out and gives back only what it took. Closing works only
 * after a minimum time on screen, so the tests wait before they close. The frost tint is the
 * exception: it runs on game time and halts under a pause.
 */
#include <gtest/gtest.h>

#include "game/giftstones/TalentsSystem.h"
#include "tests/ui/ui_fixture.h"

namespace {

using Drops = ui_testing::GameUi;

float Alpha(VFXManager* v) { return v->full_screen_eff_conteiner->alpha; }

TEST_F(Drops, PresentationRunsOnRealTimeWhilePaused) {
  vfx->Drop(DROPVFX::Dust, "+5");
  EXPECT_EQ(Pauses(), 1);
  EXPECT_FLOAT_EQ(TimeScale(), 0.0f);
  EXPECT_TRUE(vfx->now_full_effect);
  EXPECT_FALSE(vfx->effect_text->object().active_self());
  // The fade-in: 0.2 a frame, five frames, at time scale 0.
  const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  for (float a : expected) {
    h.step();
    EXPECT_NEAR(Alpha(vfx), a, 1e-5f);
  }
  EXPECT_TRUE(vfx->full_screen_eff_conteiner->blocks_raycasts);
  // The icon has flown in after 0.3 s: the amount line shows.
  h.run_for(0.3);
  EXPECT_TRUE(vfx->effect_text->object().active_self());
  EXPECT_EQ(vfx->effect_text->text, "+5");
  // A close within 1.5 s is refused.
  vfx->StopFullScreenEffect();
  EXPECT_TRUE(vfx->now_full_effect);
  // The five fade frames, 0.3 s and this 1.2 s together pass the 1.5 s limit, so the same call now
  // succeeds.
  h.run_for(1.2);
  vfx->StopFullScreenEffect();
  EXPECT_FALSE(vfx->now_full_effect);
  for (int i = 0; i < 6; ++i) h.step();
  EXPECT_FALSE(vfx->full_screen_eff_conteiner->object().active_self());
  EXPECT_EQ(Pauses(), 0);
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  // A second close does nothing.
  vfx->StopFullScreenEffect();
  h.step(8);
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(Drops, ADropDuringTheFadeOutStaysAndIsClosable) {
  vfx->Drop(DROPVFX::Essence, "+3");
  h.run_for(1.6);
  vfx->StopFullScreenEffect();
  h.step(2);  // fading out
  vfx->Drop(DROPVFX::Shards, "+ 2");
  EXPECT_EQ(Pauses(), 1);  // still the first drop's pause
  // Long enough for the old fade-out to have ended: had it gone on, the overlay would be inactive
  // by now.
  h.run_for(0.5);
  EXPECT_TRUE(vfx->full_screen_eff_conteiner->object().active_self());
  EXPECT_FLOAT_EQ(Alpha(vfx), 1.0f);
  // 0.5 s and 1.2 s make 1.7 s since the second drop, whose own arrival starts the waiting time
  // again.
  h.run_for(1.2);
  vfx->StopFullScreenEffect();
  h.run_for(0.5);
  EXPECT_FALSE(vfx->full_screen_eff_conteiner->object().active_self());
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(Drops, UnknownKindTakesNoPauseAndDirectGiftstonePauses) {
  vfx->Drop(static_cast<DROPVFX>(11), "x");
  vfx->Drop(static_cast<DROPVFX>(-1), "x");
  EXPECT_EQ(Pauses(), 0);
  EXPECT_FALSE(vfx->now_full_effect);

  const size_t before = TalentsSystem::Instance()->inventory.size();
  vfx->DropGiftstone(0, 4, true, 1);
  EXPECT_EQ(TalentsSystem::Instance()->inventory.size(), before + 1);
  EXPECT_EQ(Pauses(), 1);
  h.run_for(1.6);
  vfx->StopFullScreenEffect();
  h.run_for(0.5);
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(Drops, DropWhilePausedTakesNoPauseOfItsOwn) {
  popups->OpenWindow("GetWisps");
  vfx->Drop(DROPVFX::UpParam, "+ 0.2%");
  EXPECT_EQ(Pauses(), 1);
  // time_stop stays false because the window already holds the pause, so closing the drop must
  // leave the count at 1.
  EXPECT_FALSE(vfx->time_stop);
  h.run_for(1.6);
  vfx->StopFullScreenEffect();
  h.run_for(0.5);
  EXPECT_EQ(Pauses(), 1);
  popups->CloseWindow();
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(Drops, FrostFadesOnGameTimeToSixTenths) {
  vfx->SetActiveUserElementEffect(1, true);
  // Switching on twice must not add up: the alpha still ends at 0.6.
  vfx->SetActiveUserElementEffect(1, true);
  h.step(20);
  EXPECT_NEAR(vfx->m_UserIceEffect->color.a, 0.6f, 1e-5f);
  popups->OpenWindow("GetWisps");  // paused: the frost stands still
  vfx->SetActiveUserElementEffect(1, false);
  h.step(5);
  EXPECT_NEAR(vfx->m_UserIceEffect->color.a, 0.6f, 1e-5f);
  popups->CloseWindow();
  h.step(21);
  EXPECT_FALSE(vfx->m_UserIceEffect->object().active_self());
}

}  // namespace
