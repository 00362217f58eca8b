// Screenshots of the game screen in its main states (panel lowered, raised,
// a full panel, a window, a side panel), drawn headless at the desktop
// window size: ui_shots <output folder> [data folder] [WxH]. The save and the
// preferences go to the data folder (the output folder when none is given).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <exception>
#include <string>

#include "engine/backend.h"
#include "engine/engine.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/LevelSelector.h"
#include "game/combat/GameManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/TabControl.h"
#include "game/ui/VFXManager.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "scenes/scenes.h"

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : ".";
  platform::set_data_dir(argc > 2 ? argv[2] : out);
  // The desktop window's size (SDL's software renderer fails on the backdrop at 750 x 1334).
  int width = 450, height = 800;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "size: WxH\n");
    return 2;
  }
  engine::HeadlessBackend backend(width, height);
  platform::ManualMonotonicClock real;
  platform::ManualWallClock wall;
  platform::Random random(7);
  engine::EngineConfig config;
  config.backend = &backend;
  config.real_clock = &real;
  config.wall_clock = &wall;
  config.random = &random;
  engine::Engine e(config);
  scenes::register_all(e);
  e.load_scene("Game");
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) {
      real.advance(1.0 / 30.0);
      wall.advance(1.0 / 30.0);
      e.frame();
    }
  };
  auto shot = [&](const char* name) {
    const std::string path = out + "/" + name + ".png";
    if (!backend.write_screenshot(path, true)) std::fprintf(stderr, "could not write %s\n", path.c_str());
    std::printf("%s\n", path.c_str());
  };
  step(2);
  GameFlowManager::Instance()->state = 20;
  GameManager* gm = GameManager::Instance();
  gm->user.dust = RPG::MegaInt{250};
  gm->user.essence = 12;
  gm->user.cur_hp = RPG::MegaInt{380};
  try {
    GUIManager::Instance()->Init();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "init: %s\n", ex.what());
  }
  GUIManager::Instance()->SetText("L_enemy_name", "Forest Wraith");
  GUIManager::Instance()->SetProgress("PB_enemy_hp", 0.7f, "700/1000", false);
  GUIManager::Instance()->SetProgress("PB_death_marks", 0.7f, "7/10", false);
  NavigationManager* nav = NavigationManager::Instance();
  nav->tab_control->AddMarker(2, false);
  nav->tab_control->AddMarker(3, true);
  step(10);
  shot("game_lowered");
  nav->GamePanelToggle();
  step(30);
  shot("game_raised");
  nav->tab_control->Activate(2);
  step(40);
  shot("full_panel_sign");
  nav->CloseFullPanel();
  step(40);
  PopupManager::Instance()->OpenAlert("Not enough dust");
  step(5);
  shot("window_alert");
  PopupManager::Instance()->CloseWindow();
  nav->OpenUserPanel();
  step(40);
  shot("side_panel_user");
  nav->BackUserPanel();
  step(40);
  nav->OpenSettingsPanel();
  step(40);
  shot("side_panel_settings");
  nav->BackSettingsPanel();
  step(40);
  // Each window the battle opens, with its content.
  PopupManager* popups = PopupManager::Instance();
  GUIManager::Instance()->SetText("L_passive_wisp_count", "You gathered 1.25k dust");
  GUIManager::Instance()->SetText("L_count_shards_01", "3");
  GUIManager::Instance()->SetText("L_count_shards_02", "2");
  for (const char* name : {"GetWisps", "EndChoose", "Shards", "NeedUpgrade", "DropUrnDialog", "NotEnoughEssence"}) {
    popups->OpenWindow(name);
    step(5);
    shot((std::string("window_") + name).c_str());
    popups->CloseWindow();
    step(2);
  }
  // The back-level mode's strip, a held hint and a death mark's card.
  gm->user.cur_test_lvl = 5;
  gm->lvl_selector->Init();
  gm->lvl_selector->Prev(false);
  gm->ShowHint(1);
  step(20);
  shot("back_level_and_hint");
  gm->HideHint(1);
  DeadController* dead = DeadController::Instance();
  dead->AddDeathMark();
  dead->AddDeathMark();
  step(40);
  shot("death_mark_card");
  // The lock after a death, over the game screen.
  step(30);  // the presentation refuses to close in its first 1.5 s
  VFXManager::Instance()->StopFullScreenEffect();
  step(20);
  gm->m_GameBlocker->BlockGame();
  step(40);
  shot("lock_after_death");
  return 0;
}
