// Where the save container meets the owners of its sections: one binding per
// row of SaveLoadSystem::kSections whose owner exists. An owner that joins the
// game adds its row here, reaching itself through its accessor when the save
// is written or read (never captured at binding time).
#include "game/combat/GameManager.h"
#include "game/core/SaveLoadSystem.h"
#include "platform/error.h"

namespace {

GameManager& Game() {
  GameManager* gm = GameManager::Instance();
  if (!gm) throw platform::Error("save: the battle manager is gone");
  return *gm;
}

}  // namespace

std::map<std::string, SaveLoadSystem::SectionOwner, std::less<>> BindSaveSections() {
  std::map<std::string, SaveLoadSystem::SectionOwner, std::less<>> owners;

  // Row 2: the player record, GameManager.user.
  owners["UserInfo"] = {
      [] { return Game().user.Save(); },
      [](const std::string& text) { Game().user.Load(text); },
      [] { Game().user = UserInfo(); },
  };

  return owners;
}

void PrepareSave() {
  // While an adventure runs the stage belongs to AdventureSystem.cur_stage;
  // that branch joins with the adventures.
  GameManager& gm = Game();
  gm.user.cur_test_stage = gm.cur_stage;
}

// NetworkManager.need_upgrade joins here with the web-service client.
bool SaveBlocked() { return false; }
