// Where the save container meets the owners of its sections: one binding per
// row of SaveLoadSystem::kSections whose owner exists. An owner that joins the
// game adds its row here, reaching itself through its accessor when the save
// is written or read (never captured at binding time).
#include "game/character/CharacterContext.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/character/SoulInfo.h"
#include "game/combat/GameManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/NetworkManager.h"
#include "platform/error.h"

namespace {

GameManager& Game() {
  GameManager* gm = GameManager::Instance();
  if (!gm) throw platform::Error("save: the battle manager is gone");
  return *gm;
}

template <class T>
T& Manager(const char* what) {
  T* manager = T::Instance();
  if (!manager) throw platform::Error(std::string("save: the ") + what + " is gone");
  return *manager;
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

  // Row 3: the soul record, GameManager.soul (reached through the character
  // sheet's context until the battle manager holds it).
  owners["SoulInfo"] = {
      [] { return CharacterContext::Current().Soul().Save(); },
      [](const std::string& text) { CharacterContext::Current().Soul().Load(text); },
      [] { CharacterContext::Current().Soul() = SoulInfo(); },
  };

  // Row 5: the growth curves.
  owners["RPGSystem"] = {
      [] { return Manager<RPGSystem>("growth curves").Save(); },
      [](const std::string& text) { Manager<RPGSystem>("growth curves").Load(text); },
      [] { Manager<RPGSystem>("growth curves").ResetToStart(); },
  };

  // Row 8: the sign manager.
  owners["RPGSignManager"] = {
      [] { return Manager<RPGSignManager>("sign manager").Save(); },
      [](const std::string& text) { Manager<RPGSignManager>("sign manager").Load(text); },
      [] { Manager<RPGSignManager>("sign manager").ResetToStart(); },
  };

  return owners;
}

void PrepareSave() {
  // While an adventure runs the stage belongs to the adventure.
  GameManager& gm = Game();
  AdventureSystem* adventures = AdventureSystem::Instance();
  if (adventures && adventures->cur_adventure != -1)
    adventures->cur_stage = gm.cur_stage;
  else
    gm.user.cur_test_stage = gm.cur_stage;
}

// A version the server says must be updated saves nothing.
bool SaveBlocked() {
  NetworkManager* network = NetworkManager::Instance();
  return network && network->need_upgrade;
}
