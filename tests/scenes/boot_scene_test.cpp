// The boot scene, the intro and the lifecycle on the real scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/canvas.h"
#include "engine/graphic.h"
#include "engine/text.h"
#include "game/combat/GameFlowManager.h"
#include "game/core/AudioManager.h"
#include "game/core/HardwareManager.h"
#include "game/core/LanguageSystem.h"
#include "game/core/MySceneManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/ui/GUIManager.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/settings.h"
#include "scenes/language_buttons.h"
#include "tests/support/game_harness.h"

namespace {

using testing_support::GameHarness;

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().string()] = platform::read_binary_file(e.path().string()).value_or("?");
  return files;
}

engine::Graphic* Fade(GameHarness& h) { return h.manager<MySceneManager>()->fade.get(); }

TEST(BootScene, FirstLoadFadesTheIntroInWithoutTheLoadingScreen) {
  GameHarness h;
  auto* loader = h.manager<MySceneManager>();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(h.engine().time().target_frame_rate, 30);
  EXPECT_FLOAT_EQ(Fade(h)->drawn_alpha(), 1.0f);  // opaque at boot
  EXPECT_TRUE(loader->first);
  bool screen_seen = false;
  ASSERT_TRUE(h.run_until([&] {
    screen_seen |= h.shown("LoadScreen");
    return h.scene_loaded("IntroMap");
  }));
  h.run_for(0.6);
  EXPECT_FALSE(screen_seen);
  EXPECT_FALSE(loader->first);
  EXPECT_FLOAT_EQ(Fade(h)->drawn_alpha(), 0.0f);
  EXPECT_EQ(loader->cur_scene, "IntroMap");
  EXPECT_EQ(h.label("L_intro_skip"), "Skip");
}

TEST(BootScene, TheSwitchToGameHoldsTheLoadingScreenFiveSecondsAfterTheLoadBegan) {
  GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  h.run_for(1.0);
  ASSERT_TRUE(h.press("IntroTap"));
  // The frame of the click.
  const double tap = h.engine().time().realtime_since_startup;
  EXPECT_TRUE(h.shown("LoadScreen"));
  EXPECT_EQ(h.label("L_loading"), "Loading...");
  // The overlay darkens over the intro while it goes; the bar creeps.
  h.step(12);
  EXPECT_FALSE(h.scene_loaded("IntroMap"));
  EXPECT_NEAR(h.bar("PB_loading"), 13 * 0.005f, 1e-5f);  // the click's frame set the first step
  h.run_for(0.05);
  EXPECT_FLOAT_EQ(Fade(h)->drawn_alpha(), 1.0f);

  double hidden_at = -1.0, fade_out_at = -1.0;
  ASSERT_TRUE(h.run_until([&] {
    double now = h.engine().time().realtime_since_startup;
    if (hidden_at < 0 && !h.shown("LoadScreen")) hidden_at = now;
    if (fade_out_at < 0 && Fade(h)->drawn_alpha() < 1.0f) fade_out_at = now;
    return fade_out_at >= 0;
  }));
  EXPECT_TRUE(h.scene_loaded("Game"));
  // The load begins half a second after the tap; the screen goes 5.5 s after
  // that, the overlay 0.5 s later.
  const double frame = h.test_engine().dt();
  // Each is seen at the start of the frame after it happened; a fade shows
  // in the frame after it began.
  EXPECT_GE(hidden_at - tap, 6.0);
  EXPECT_LE(hidden_at - tap, 6.0 + 3 * frame);
  EXPECT_GE(fade_out_at - hidden_at, 0.5);
  EXPECT_LE(fade_out_at - hidden_at, 0.5 + 3 * frame);
}

TEST(BootScene, TestSceneGoesStraightToGame) {
  GameHarness::Options o;
  o.test_scene = true;
  GameHarness h(o);
  ASSERT_TRUE(h.run_until_scene("Game", 60));
  EXPECT_FALSE(h.scene_loaded("IntroMap"));
  EXPECT_TRUE(h.manager<MySceneManager>()->isTest);
}

TEST(BootScene, LifecycleDuringTheIntroLeavesTheDataFolderAsItWas) {
  GameHarness h;
  // A real save from an earlier run.
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.press("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  h.background();
  h.restart();
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  const auto before = Snapshot(h.data_dir());
  ASSERT_TRUE(before.count(h.data_file(SaveLoadSystem::kFileName)));

  platform::LogCapture log;
  h.background();
  h.step();
  h.foreground();
  h.step();
  EXPECT_EQ(h.manager<SaveLoadSystem>(), nullptr);  // nobody made an empty one
  EXPECT_EQ(h.manager<GameFlowManager>(), nullptr);
  h.quit();
  EXPECT_EQ(Snapshot(h.data_dir()), before);
  EXPECT_FALSE(log.contains("refused"));
}

TEST(BootScene, ReturnsAfterTheStartOfferTheDialogOnlyWithTheOnboardingManager) {
  GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  auto* hw = h.manager<HardwareManager>();
  EXPECT_FALSE(hw->first);  // the start stands for the platform's first return
  int offered = 0;
  hw->open_wait_wisp_dialog = [&] { ++offered; };
  h.foreground();
  EXPECT_EQ(offered, 0);  // not in the battle scene
  ASSERT_TRUE(h.press("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  h.foreground();
  EXPECT_EQ(offered, 1);  // the battle scene holds the onboarding manager
  h.background();
  h.foreground();
  h.foreground();
  EXPECT_EQ(offered, 3);
}

TEST(BootScene, TheBackKeyQuitsAndASecondLoadIsRefused) {
  GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  h.back_key();
  EXPECT_EQ(h.app().quit_count, 1);
  EXPECT_TRUE(h.app().screen_awake);
  auto* hw = h.manager<HardwareManager>();
  hw->OpenStore();
  hw->OpenUrl("https://example.org/help");
  ASSERT_EQ(h.app().opened_urls.size(), 2u);
  EXPECT_EQ(h.app().opened_urls[0], platform::Settings::get().store_page + platform::Settings::get().store_app_id);

  platform::LogCapture log;
  auto* loader = h.manager<MySceneManager>();
  loader->LoadScene("Game");
  loader->LoadScene("IntroMap");
  EXPECT_TRUE(log.contains("loading 'IntroMap' refused"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  EXPECT_FALSE(h.scene_loaded("IntroMap"));
}

TEST(BootScene, PauseOverlayAndLabelsComeFromTheLanguageFiles) {
  GameHarness h;
  h.app().language = 4;  // Japanese
  h.restart();
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  EXPECT_EQ(h.label("L_intro_skip"), "スキップ");
  ASSERT_TRUE(h.press("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  EXPECT_EQ(h.label("L_pause"), "一時停止");
  EXPECT_EQ(h.find("L_pause")->get_component<engine::Text>()->font, LanguageSystem::DefaultFont(4));
  // The boot scene's labels follow the language chosen in the battle scene.
  engine::Object* loading = h.manager<MySceneManager>()->load_screen->find_descendant("L_loading");
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->get_component<engine::Text>()->text, "読み込み中...");
  h.manager<LanguageSystem>()->SwitchLang(6);
  EXPECT_EQ(loading->get_component<engine::Text>()->text, "Cargando...");
  EXPECT_EQ(h.manager<AudioManager>()->clips.size(), 19u);
  for (const auto& clip : h.manager<AudioManager>()->clips) EXPECT_NE(clip, nullptr);
}

}  // namespace

namespace {

TEST(LanguageButtons, PressingAButtonSwitchesTheLanguageAndNamesStayInTheirOwnLanguage) {
  testing_support::GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.press("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  // A new player: the tutorial's first stage is read and closed before the row is touched.
  const GameHarness::TutorialStep first = h.play_tutorial_stage();
  ASSERT_EQ(first.stage, 0);
  ASSERT_TRUE(first.closed);
  engine::Canvas* canvas = engine::create_canvas(h.engine(), "SettingsCanvas");
  engine::Object* row = h.engine().instantiate(
      [canvas](engine::Engine& e, engine::Object*) { return scenes::build_language_buttons(e, &canvas->object()); });
  ASSERT_NE(row, nullptr);
  h.step();
  auto* language = h.manager<LanguageSystem>();
  EXPECT_EQ(h.label("L_lang_ru"), "Русский");
  EXPECT_EQ(h.label("L_lang_jp"), "日本語");
  ASSERT_TRUE(h.press("Lang_ru"));
  EXPECT_EQ(language->GetCurLang(), 0);
  EXPECT_EQ(h.label("L_pause"), "Пауза");
  EXPECT_EQ(h.label("L_lang_en"), "English");
  EXPECT_EQ(h.label("L_lang_jp"), "日本語");
}

}  // namespace
