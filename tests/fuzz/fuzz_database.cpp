// The game database reader (the resource "db") on arbitrary text. A database
// that reads once reads again, and the second read lists each achievement once.
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::World world;
  static SaveLoadSystem* sls = SaveLoadSystem::Instance();
  static AchivementsManager* achievements = AchivementsManager::Instance();
  try {
    sls->LoadDBText(fuzz::Text(data, size));
  } catch (const std::exception&) {
    return 0;
  }
  const size_t listed = achievements->achivements_list.size();
  try {
    sls->LoadDBText(fuzz::Text(data, size));
  } catch (const std::exception& e) {
    fuzz::Finding(std::string("the database reads once but not twice: ") + e.what());
  }
  if (achievements->achivements_list.size() != listed) fuzz::Finding("a second read lists other achievements");
  return 0;
}
