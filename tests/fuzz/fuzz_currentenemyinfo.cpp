// The CurrentEnemyInfo section owner's Load on arbitrary section text (see fuzz_sections.h).
#include "tests/fuzz/fuzz_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzOwner("CurrentEnemyInfo", data, size);
}
