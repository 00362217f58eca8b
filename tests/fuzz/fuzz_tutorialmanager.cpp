// The TutorialManager section owner's Load on arbitrary section text (see fuzz_sections.h),
// then the start of a game on what was read: the restart points and a report of
// every stage the read values name.
#include "game/tutorial/TutorialManager.h"
#include "tests/fuzz/fuzz_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzOwner("TutorialManager", data, size, fuzz::Nothing, [] {
    TutorialManager* tutorial = TutorialManager::Instance();
    if (!tutorial) fuzz::Finding("no tutorial manager");
    tutorial->Init();
    tutorial->GetTutorial(tutorial->cur_stage, true);
    tutorial->BlockTutorial(false);
    tutorial->GetIndependentTutorial(0, true);
  });
}
