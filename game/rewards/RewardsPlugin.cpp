#include "game/rewards/RewardsPlugin.h"

#include "game/core/GameRegistry.h"
#include "game/rewards/CBtnsManager.h"
#include "game/rewards/NetworkManager.h"
#include "game/rewards/RewardsDatabase.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/UrnSystem.h"
#include "game/rewards/WispManager.h"
#include "game/core/Managers.h"

void PlugRewards(GameRegistry& registry) {
  registry.AddDatabaseReader(40, ReadAchivements);
  // A version the server says must be updated saves nothing.
  registry.AddSaveBlocker([] {
    NetworkManager* network = NetworkManager::Instance();
    return network && network->need_upgrade;
  });
  registry.AddSection("UrnSystem", ManagerSection<UrnSystem>("urns"));
  registry.AddSection("ShopManager", ManagerSection<ShopManager>("essence shop"));
  registry.AddSection("CBtnsManager", ManagerSection<CBtnsManager>("offer buttons"));
  // Wisps in the air carry what was paid for (shop item 3 among them).
  registry.AddBeforeSave([] {
    if (WispManager* wisps = Find<WispManager>()) wisps->PayWispsInFlight();
  });
}
