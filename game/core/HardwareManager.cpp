#include "game/core/HardwareManager.h"

#include "engine/engine.h"
#include "game/combat/GameFlowManager.h"
#include "game/core/Managers.h"
#include "game/core/SaveLoadSystem.h"
#include "platform/app_services.h"
#include "platform/log.h"
#include "platform/settings.h"

void HardwareManager::awake() { platform::app_services().keep_screen_awake(true); }

// The mobile platforms report a return from the background right after the
// app starts, which `first` exists to swallow. The desktop sends none, so the
// start itself stands for it: the first real return then offers the dialog.
void HardwareManager::start() { first = false; }

void HardwareManager::update() {
  if (engine().input().back_released()) QuitGame();
}

bool HardwareManager::GameLoaded() const { return engine().is_scene_loaded("Game"); }

void HardwareManager::SaveGame() {
  if (!GameLoaded()) return;
  SaveLoadSystem* sls = Find<SaveLoadSystem>();
  if (!sls) return;
  try {
    sls->Save();
  } catch (const std::exception& e) {
    // The old file and preferences are still whole; the next save tries again.
    platform::log_error(std::string("save failed: ") + e.what());
  }
}

void HardwareManager::ReturnFromBackground() {
  if (first) {
    first = false;
    return;
  }
  if (!GameLoaded()) return;
  GameFlowManager* flow = Find<GameFlowManager>();
  if (!flow) return;
  if (open_wait_wisp_dialog)
    open_wait_wisp_dialog();
  else
    flow->OpenWaitWispDialog();
}

void HardwareManager::on_app_pause(bool paused) {
  if (paused)
    SaveGame();
  else
    ReturnFromBackground();
}

void HardwareManager::on_app_quit() { SaveGame(); }

void HardwareManager::QuitGame() { platform::app_services().quit(); }

void HardwareManager::OpenUrl(const std::string& url) { platform::app_services().open_url(url); }

void HardwareManager::OpenStore() { OpenUrl(platform::Settings::get().store_page + m_appID_Android); }
