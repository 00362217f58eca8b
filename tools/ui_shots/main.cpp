// The contact sheet: every screen, panel and window of the shipped scenes,
// drawn headless in each of the seven languages.
//
//   ui_shots <output folder> [WxH ...]
//
// With no size it draws all of them at 450x800 and 750x1334, and the game
// screen at 900x700. Pictures go to <output>/<W>x<H>/<language>/<shot>.png;
// the save and the preferences of each run go to a fresh folder under
// <output>/data.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/core/LanguageSystem.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/UISwitchControl.h"
#include "game/core/PauseControl.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/rewards/UrnSystem.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/TabControl.h"
#include "game/ui/VFXManager.h"
#include "platform/app_services.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "scenes/scenes.h"

namespace {

namespace fs = std::filesystem;

struct Size {
  int width, height;
  bool game_screen_only;
};

std::string SizeName(const Size& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// One engine over the headless backend, stepped with manual clocks.
class Run {
 public:
  Run(const Size& size, const std::string& data_dir) : backend_(size.width, size.height), random_(7) {
    fs::remove_all(data_dir);
    fs::create_directories(data_dir);
    platform::set_data_dir(data_dir);
    engine::EngineConfig config;
    config.backend = &backend_;
    config.real_clock = &real_;
    config.wall_clock = &wall_;
    config.random = &random_;
    engine_ = std::make_unique<engine::Engine>(config);
    scenes::register_all(*engine_);
  }

  engine::Engine& engine() { return *engine_; }
  // Runs before every frame (the game's screens: a player who is there).
  std::function<void()> before_frame;

  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      if (before_frame) before_frame();
      real_.advance(1.0 / 30.0);
      wall_.advance(1.0 / 30.0);
      engine_->frame();
    }
  }
  void shot(const std::string& folder, const std::string& name) {
    fs::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    if (!backend_.write_screenshot(path, true))
      std::fprintf(stderr, "could not write %s\n", path.c_str());
    else
      std::printf("%s\n", path.c_str());
  }

 private:
  engine::HeadlessBackend backend_;
  platform::ManualMonotonicClock real_;
  platform::ManualWallClock wall_;
  platform::Random random_;
  std::unique_ptr<engine::Engine> engine_;
};

// Tries one screen; a screen that throws is reported and the sheet goes on.
void Try(const char* what, const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "%s: %s\n", what, ex.what());
  }
}

// As a player chooses: through the settings' row, which marks its button.
void Choose(LanguageSystem& ls, int lang) {
  if (UISwitchControl* row = ls.ui_control.get())
    row->SwitchState(lang);
  else
    ls.SwitchLang(lang);
}

// The game in every language: the screen, its panels, side panels and windows.
void GameSheet(const Size& size, const std::string& out) {
  Run run(size, out + "/data/game_" + SizeName(size));
  run.engine().load_scene("Game");
  // The idle pause would cover the sheet: the player is taken as present.
  run.before_frame = [] {
    if (PauseControl* pause = PauseControl::Instance()) pause->UpdateCounter();
  };
  run.step(2);
  GameFlowManager::Instance()->state = 20;
  // A player past the tutorial (no stage over the sheet), with every feature
  // it unlocks open.
  if (TutorialManager* tutorial = TutorialManager::Instance()) {
    tutorial->cur_stage = 20;
    tutorial->isIndepShows[0] = true;
  }
  GameFlowManager::Instance()->SetObjsCount(7);
  GameManager* gm = GameManager::Instance();
  gm->user.dust = RPG::MegaInt{250};
  gm->user.essence = 12;
  gm->user.cur_hp = RPG::MegaInt{380};
  Try("init", [] { GUIManager::Instance()->Init(); });
  NavigationManager* nav = NavigationManager::Instance();
  PopupManager* popups = PopupManager::Instance();
  LanguageSystem* ls = LanguageSystem::Instance();
  nav->tab_control->AddMarker(2, false);
  nav->tab_control->AddMarker(3, true);
  if (UrnSystem* urns = UrnSystem::Instance()) {
    urns->AddUrn(1, 0);
    urns->AddUrn(3, 1);
  }
  // A few giftstones for the list and the details: kinds, rarities, a broken one.
  TalentsSystem* talents = TalentsSystem::Instance();
  Try("giftstones", [&] {
    talents->AddTalent(1, 0, false, 1);
    talents->AddTalent(4, 2, false, 7);
    talents->AddTalent(9, 4, true, 3);
  });
  run.step(10);

  for (int lang = 0; lang < LanguageSystem::kLanguageCount; ++lang) {
    const std::string dir = out + "/" + SizeName(size) + "/" + LanguageSystem::kCodes[static_cast<size_t>(lang)];
    Choose(*ls, lang);
    GUIManager::Instance()->SetProgress("PB_enemy_hp", 0.7f, "700/1000", false);
    run.step(10);
    run.shot(dir, "game_lowered");
    if (size.game_screen_only) continue;

    nav->GamePanelToggle();
    run.step(30);
    run.shot(dir, "game_raised");
    const char* kTabs[6] = {"info", "miracle", "sign", "adventure", "cards", "seed"};
    for (int tab = 0; tab < 6; ++tab) {
      Try(kTabs[tab], [&] { nav->tab_control->Activate(tab); });
      run.step(40);
      run.shot(dir, std::string("full_panel_") + kTabs[tab]);
    }
    nav->CloseFullPanel();
    run.step(40);
    if (!nav->isClosedGamePanel) nav->GamePanelToggle();
    run.step(30);

    nav->OpenUserPanel();
    run.step(40);
    run.shot(dir, "side_user");
    nav->BackUserPanel();
    run.step(40);
    nav->OpenSettingsPanel();
    run.step(40);
    run.shot(dir, "side_settings");
    nav->BackSettingsPanel();
    run.step(40);
    nav->OpenAchivements();
    run.step(40);
    run.shot(dir, "side_achievements");
    nav->BackAchivements();
    run.step(40);
    nav->OpenTalentList(7);
    run.step(40);
    run.shot(dir, "side_giftstone_list");
    if (!talents->inventory.empty()) talents->curent_gift = talents->inventory.back().id;
    nav->OpenTalentDetails();
    run.step(40);
    run.shot(dir, "side_giftstone_details");
    nav->BackTalentDetails();
    run.step(40);
    nav->BackTalentList();
    run.step(40);

    // Every window the popup manager holds, with the longest message it shows.
    GUIManager::Instance()->SetText("L_passive_wisp_count", "1.25k");
    for (const auto& [name, window] : popups->popups) {
      if (name == "Alert") continue;
      Try(name.c_str(), [&] { popups->OpenWindow(name); });
      run.step(6);
      run.shot(dir, "window_" + name);
      popups->CloseWindow();
      run.step(3);
    }
    popups->OpenAlert(ls->GetLocalText("save_unreadable"));
    run.step(6);
    run.shot(dir, "window_Alert");
    popups->CloseWindow();
    run.step(3);

    // The drop presentation.
    Try("drop", [] { VFXManager::Instance()->Drop(DROPVFX::Essence, "+10"); });
    run.step(30);
    run.shot(dir, "drop_essence");
    run.step(30);
    VFXManager::Instance()->StopFullScreenEffect();
    run.step(20);
  }

  // Once, in the last language: the states that change the screen itself.
  if (size.game_screen_only) return;
  const std::string dir = out + "/" + SizeName(size) + "/states";
  gm->user.cur_test_lvl = 5;
  gm->lvl_selector->Init();
  gm->lvl_selector->Prev(false);
  gm->ShowHint(1);
  run.step(20);
  run.shot(dir, "back_level_and_hint");
  gm->HideHint(1);
  DeadController* dead = DeadController::Instance();
  dead->AddDeathMark();
  dead->AddDeathMark();
  run.step(40);
  run.shot(dir, "death_mark_card");
  run.step(30);  // the presentation refuses to close in its first 1.5 s
  VFXManager::Instance()->StopFullScreenEffect();
  run.step(20);
  for (int lang : {1, 0, 4}) {
    Choose(*ls, lang);
    gm->m_GameBlocker->BlockGame();
    run.step(40);
    run.shot(dir, std::string("lock_") + LanguageSystem::kCodes[static_cast<size_t>(lang)]);
  }
  if (PauseControl* pause = PauseControl::Instance()) {
    pause->PauseWithFade(true);
    run.step(40);
    run.shot(dir, "lock_paused");
  }
}

// The intro and the map, in the language a new player's device gives.
void IntroSheet(const Size& size, const std::string& out) {
  for (int lang = 0; lang < LanguageSystem::kLanguageCount; ++lang) {
    platform::RecordingAppServices services;
    services.language = lang;
    platform::set_app_services(&services);
    {
      Run run(size, out + "/data/intro_" + SizeName(size));
      run.engine().load_scene("IntroMap");
      const std::string dir = out + "/" + SizeName(size) + "/" + LanguageSystem::kCodes[static_cast<size_t>(lang)];
      // The first line of the intro at its full light, then the map's prompt.
      run.step(150);
      run.shot(dir, "intro");
      run.step(900);
      run.shot(dir, "intro_map");
    }
    platform::set_app_services(nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : ".";
  std::vector<Size> sizes;
  for (int i = 2; i < argc; ++i) {
    Size s{0, 0, false};
    if (std::sscanf(argv[i], "%dx%d", &s.width, &s.height) != 2) {
      std::fprintf(stderr, "size: WxH\n");
      return 2;
    }
    sizes.push_back(s);
  }
  if (sizes.empty()) sizes = {{450, 800, false}, {750, 1334, false}, {900, 700, true}};
  for (const Size& s : sizes) {
    GameSheet(s, out);
    if (!s.game_screen_only) IntroSheet(s, out);
  }
  return 0;
}
