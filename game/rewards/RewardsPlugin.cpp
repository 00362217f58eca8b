/*
 * Hands the registry the rewards' save sections, the achievements' database reader, a condition
 * that blocks saving and a step to run before a save. The two lambdas look their manager up at the
 * moment they are called, so registration does not depend on those managers existing yet.
 */
#include "game/rewards/RewardsPlugin.h"

#include "game/core/GameRegistry.h"
#include "game/core/Managers.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/InGameNoticeManager.h"
#include "game/rewards/CBtnsManager.h"
#include "game/rewards/NetworkManager.h"
#include "game/rewards/RewardsDatabase.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/UrnSystem.h"
#include "game/rewards/WispManager.h"

void PlugRewards(GameRegistry& registry) {
  registry.AddSection("AchivementsManager", ManagerSection<AchivementsManager>("achievements"));
  registry.AddSection("AdventureSystem", ManagerSection<AdventureSystem>("adventures"));
  registry.AddSection("InGameNoticeManager", ManagerSection<InGameNoticeManager>("in-game notices"));
  registry.AddDatabaseReader(40, ReadAchivements);
  // A version the service says is outdated saves nothing.
  registry.AddSaveBlocker([] {
    // Without a NetworkManager the result is false and saving goes on; a missing web client must
    // not cost the player progress.
    NetworkManager* network = Find<NetworkManager>();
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
