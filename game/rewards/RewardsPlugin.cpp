#include "game/rewards/RewardsPlugin.h"

#include "game/core/GameRegistry.h"
#include "game/core/Managers.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/InGameNoticeManager.h"
#include "game/rewards/NetworkManager.h"
#include "game/rewards/RewardsDatabase.h"

void PlugRewards(GameRegistry& registry) {
  registry.AddSection("AchivementsManager", ManagerSection<AchivementsManager>("achievements"));
  registry.AddSection("AdventureSystem", ManagerSection<AdventureSystem>("adventures"));
  registry.AddSection("InGameNoticeManager", ManagerSection<InGameNoticeManager>("in-game notices"));
  registry.AddDatabaseReader(40, ReadAchivements);
  // A version the service says is outdated saves nothing.
  registry.AddSaveBlocker([] {
    NetworkManager* network = Find<NetworkManager>();
    return network && network->need_upgrade;
  });
}
