// The main road of the frame on the real scenes: boot, the intro, a tap into
// the battle scene, a save on going to the background, a quit, and a second
// boot that finds the same state.
#include <gtest/gtest.h>

#include "game/core/AudioManager.h"
#include "game/core/LanguageSystem.h"
#include "game/core/MySceneManager.h"
#include "game/core/PauseControl.h"
#include "game/core/SaveLoadSystem.h"
#include "platform/files.h"
#include "tests/support/game_harness.h"

namespace {

using testing_support::GameHarness;

// Boots (already done by the harness), waits for the intro, taps into "Game".
void ReachGame(GameHarness& h) {
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.press("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  EXPECT_FALSE(h.scene_loaded("IntroMap"));
}

TEST(BootToGame, SavesOnBackgroundAndFindsTheSameStateAfterARestart) {
  GameHarness h;
  ReachGame(h);
  auto* audio = h.manager<AudioManager>();
  auto* language = h.manager<LanguageSystem>();
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(language, nullptr);
  EXPECT_TRUE(audio->initialised());
  EXPECT_EQ(language->GetCurLang(), 1);  // the test device speaks English
  EXPECT_EQ(h.label("L_pause"), "Paused");

  audio->SetMusicVolume(0.25f);
  language->SwitchLang(0);
  EXPECT_EQ(h.label("L_pause"), "Пауза");

  const std::string save = h.data_file(SaveLoadSystem::kFileName);
  EXPECT_FALSE(platform::file_exists(save));
  h.background();
  EXPECT_TRUE(platform::file_exists(save));
  h.foreground();
  h.step();

  h.restart();
  ReachGame(h);
  EXPECT_FLOAT_EQ(h.manager<AudioManager>()->cur_music_volume, 0.25f);
  EXPECT_FLOAT_EQ(h.manager<AudioManager>()->cur_sound_volume, 0.3f);
  EXPECT_EQ(h.manager<LanguageSystem>()->GetCurLang(), 0);
  EXPECT_EQ(h.label("L_pause"), "Пауза");
  EXPECT_EQ(h.label("L_pause_resume"), "Продолжить");
}

TEST(BootToGame, TheResumeButtonEndsTheIdlePause) {
  GameHarness h;
  ReachGame(h);
  // A new player's first tutorial stage holds its own pause until closed.
  ASSERT_EQ(h.play_tutorial_stage(300).stage, 0);
  auto* pause = h.manager<PauseControl>();
  ASSERT_NE(pause, nullptr);
  pause->Pause(true, true);
  h.run_for(1.0);
  EXPECT_FLOAT_EQ(h.engine().time().time_scale, 0.0f);
  ASSERT_TRUE(h.press("PauseResume"));
  h.run_for(1.0);
  EXPECT_FLOAT_EQ(h.engine().time().time_scale, 1.0f);
  EXPECT_FALSE(pause->OverlayShown());
  EXPECT_FALSE(pause->fade->blocks_raycasts);
}

}  // namespace
