// Shared by the rewards tests: recorders of the frame's and the rewards'
// services, and a few helpers over the headless harness.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/combat/CardView.h"
#include "game/combat/GameManager.h"
#include "game/rewards/RewardsServices.h"
#include "game/ui/FrameServices.h"
#include "game/ui/PopupManager.h"
#include "game/ui/VFXManager.h"
#include "tests/support/game_harness.h"

namespace rewards_test {

// Texts are their keys; windows and alerts are written down.
class FrameRecorder : public FrameServices {
 public:
  FrameRecorder() { FrameServices::Install(this); }
  ~FrameRecorder() override { FrameServices::Install(nullptr); }
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  void Pause(bool, bool) override {}
  int PauseCount() override { return 0; }
  void SetIdleCounter(int) override {}
  void RunSFX(int, float) override {}
  std::string GetLocalText(const std::string& key) override { return key; }
  int CurLang() override { return 1; }
  void OpenWindow(const std::string& name, bool close_before) override { windows.emplace_back(name, close_before); }
  void CloseWindow() override { ++closed; }
  bool IsWindowOpen(const std::string&) override { return false; }
  void OpenAlert(const std::string& text) override { alerts.push_back(text); }

  std::vector<std::pair<std::string, bool>> windows;
  std::vector<std::string> alerts;
  int closed = 0;
};

// The rewards' calls into the other subsystems, written down.
class ServicesRecorder : public RewardsServices {
 public:
  ServicesRecorder() { RewardsServices::Install(this); }
  ~ServicesRecorder() override { RewardsServices::Install(nullptr); }
  ServicesRecorder(const ServicesRecorder&) = delete;
  ServicesRecorder& operator=(const ServicesRecorder&) = delete;

  bool AddEssence(int32_t amount) override {
    essence += amount;
    return true;
  }
  void UpdateShopItems() override { calls.push_back("UpdateShopItems"); }
  void AddTabMarker(int id, bool green) override {
    calls.push_back("AddTabMarker(" + std::to_string(id) + (green ? ",green)" : ")"));
  }
  void ChangeOnlyTab(int id) override { calls.push_back("ChangeOnlyTab(" + std::to_string(id) + ")"); }
  void CloseFullPanel() override { calls.push_back("CloseFullPanel"); }
  bool BackLevel() override { return back_level; }
  void StartAdveture() override { calls.push_back("StartAdveture"); }
  void StopAdveture(bool kill) override { calls.push_back(kill ? "StopAdveture(kill)" : "StopAdveture"); }
  void UpdateIdleCounter() override { calls.push_back("UpdateIdleCounter"); }
  std::string GetLabelText(const std::string& name) override {
    auto it = labels.find(name);
    return it == labels.end() ? std::string() : it->second;
  }
  void OpenStorePage() override { calls.push_back("OpenStorePage"); }

  int64_t essence = 0;
  bool back_level = false;
  std::map<std::string, std::string> labels;
  std::vector<std::string> calls;
};

using testing_support::GameHarness;

inline GameManager* Battle(GameHarness& h) { return h.manager<GameManager>(); }

// The enemy in play can be struck: shown, alive, and no draw is running.
inline bool EnemyReady(GameHarness& h) {
  GameManager* gm = Battle(h);
  if (!gm) return false;
  CardView* card = gm->cur_enemy_view.get();
  return card && !card->dead && !gm->isChangeEnemy && card->GetCurrentState() != NPCState::Start;
}

// What covers the fight between kills (a drop presentation, an urn dialog)
// is closed as a player closes it.
inline void CloseCovers(GameHarness& h) {
  for (int i = 0; i < 4; ++i) {
    // Only while the presentation is up: a touch on its fading layer would
    // reach what lies under it.
    VFXManager* vfx = h.manager<VFXManager>();
    engine::Object* effect = h.find("FullScreenEffect");
    if (vfx && vfx->now_full_effect && effect) {
      if (!h.touch(effect->find_descendant("close"))) h.step();
      continue;
    }
    PopupManager* popups = h.manager<PopupManager>();
    if (popups && popups->isOpen() && popups->cur_popup_name() != "NeedUpgrade") {
      popups->CloseWindow();
      h.step();
      continue;
    }
    break;
  }
}

// Steps until the enemy in play can be struck, closing what covers the fight.
inline bool WaitForEnemy(GameHarness& h, int max_frames = 900) {
  for (int i = 0; i < max_frames; ++i) {
    if (EnemyReady(h)) return true;
    CloseCovers(h);
    h.step();
  }
  return EnemyReady(h);
}

}  // namespace rewards_test
