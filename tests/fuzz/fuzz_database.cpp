// The game database reader (the resource "db") on arbitrary text.
#include "game/core/SaveLoadSystem.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::World world;
  static SaveLoadSystem* sls = SaveLoadSystem::Instance();
  try {
    sls->LoadDBText(fuzz::Text(data, size));
  } catch (const std::exception&) {
  }
  return 0;
}
