// The AdventureSystem section owner's Load on arbitrary section text (see
// fuzz_sections.h). A running adventure read from a section must be one the
// fight can resume: its own stage count, a stage on the way to its boss.
#include "game/rewards/AdventureSystem.h"
#include "tests/fuzz/fuzz_sections.h"

namespace {

void Check() {
  AdventureSystem* a = AdventureSystem::Instance();
  if (!a) fuzz::Finding("no adventures");
  for (int id = 0; id < AdventureSystem::kAdventures; ++id)
    if (a->GetCount(id) < 0) fuzz::Finding("a negative key count");
  if (a->cur_adventure == -1) return;
  if (a->cur_adventure < 0 || a->cur_adventure >= AdventureSystem::kAdventures) fuzz::Finding("no such adventure");
  if (a->cur_maxstage != AdventureSystem::MaxStageOf(a->cur_adventure)) fuzz::Finding("a foreign stage count");
  if (a->cur_stage < 1 || a->cur_stage > a->cur_maxstage) fuzz::Finding("a stage outside the adventure");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzOwner("AdventureSystem", data, size, fuzz::Nothing, Check);
}
