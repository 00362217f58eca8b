/*
 * Enters the giftstones in the registry: their save section, and their slot table reader under the
 * number 30.
 */
#include "game/giftstones/GiftstonesPlugin.h"

#include "game/core/GameRegistry.h"
#include "game/giftstones/GiftstonesDatabase.h"
#include "game/giftstones/TalentsSystem.h"

void PlugGiftstones(GameRegistry& registry) {
  registry.AddSection("TalentsSystem", ManagerSection<TalentsSystem>("giftstone system"));
  registry.AddDatabaseReader(30, ReadSlots);
}
