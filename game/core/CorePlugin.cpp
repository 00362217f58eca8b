/*
 * Hands the registry the section handlers of the sound and language managers and the reader for
 * level records, keeping no state of its own.
 */
#include "game/core/CorePlugin.h"

#include "game/core/AudioManager.h"
#include "game/core/GameRegistry.h"
#include "game/core/LanguageSystem.h"
#include "game/core/LevelSystem.h"
#include "game/core/SaveLoadSystem.h"

void PlugCore(GameRegistry& registry) {
  registry.AddSection("AudioManager", ManagerSection<AudioManager>("sound manager"));
  registry.AddSection("LanguageSystem", ManagerSection<LanguageSystem>("language manager"));
  registry.AddDatabaseReader(10, ReadLevels);
}
