// The language XML text reader ("lang/<code>_text") on arbitrary text, into the
// real language manager, then the lookups that read what it filled.
#include "game/core/LanguageSystem.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::World world;
  static LanguageSystem* lang = LanguageSystem::Instance();
  if (!lang) fuzz::Finding("no language manager");
  try {
    lang->ReadTexts(fuzz::Text(data, size));
  } catch (const std::exception&) {
    return 0;
  }
  for (int id : {-1, 0, 1, 7, 1000}) {
    (void)lang->GetAchivDescr(id);
    (void)lang->GetMonsterDescriptionById(id);
  }
  return 0;
}
