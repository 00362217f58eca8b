// The game database reader (the resource "db") on arbitrary text.
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::World world;
  static SaveLoadSystem* sls = SaveLoadSystem::Instance();
  // The game reads the database once per battle manager; the achievements
  // manager appends what it is handed, so one input must not inherit the last.
  if (AchivementsManager* a = AchivementsManager::Instance()) a->achivements_list.clear();
  try {
    sls->LoadDBText(fuzz::Text(data, size));
  } catch (const std::exception&) {
  }
  return 0;
}
