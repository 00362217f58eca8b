#include "game/rewards/RewardsPlugin.h"

#include "game/core/GameRegistry.h"
#include "game/rewards/NetworkManager.h"
#include "game/rewards/RewardsDatabase.h"

void PlugRewards(GameRegistry& registry) {
  registry.AddDatabaseReader(40, ReadAchivements);
  // A version the server says must be updated saves nothing.
  registry.AddSaveBlocker([] {
    NetworkManager* network = NetworkManager::Instance();
    return network && network->need_upgrade;
  });
}
