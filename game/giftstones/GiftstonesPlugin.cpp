#include "game/giftstones/GiftstonesPlugin.h"

#include "game/core/GameRegistry.h"
#include "game/giftstones/GiftstonesDatabase.h"

void PlugGiftstones(GameRegistry& registry) { registry.AddDatabaseReader(30, ReadSlots); }
