// The CBtnsManager section owner's Load on arbitrary section text, with the
// real owner bound as the container binds it. The section is read only from
// the encrypted container, so its own save must read back whole (the legacy
// container that fuzz_sections.h rebuilds has no such row).
#include "game/rewards/CBtnsManager.h"
#include "tests/fuzz/fuzz_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Sections& sections = fuzz::TheSections();
  SaveLoadSystem::SectionOwner& owner = sections.owner("CBtnsManager");
  owner.reset();
  try {
    owner.load(std::string(fuzz::Text(data, size)));
  } catch (const std::exception&) {
    return 0;
  }
  CBtnsManager* offers = CBtnsManager::Instance();
  if (offers->DaysShown(engine::Engine::current().local_now()) < 0) fuzz::Finding("a negative day count");
  for (int32_t id : offers->btns_ids)
    if (id < 0 || id > 2) fuzz::Finding("an offer with no icon");
  const std::string saved = owner.save();
  owner.reset();
  try {
    owner.load(fuzz::OneLine(saved));
  } catch (const std::exception& e) {
    fuzz::Finding(std::string("CBtnsManager: its own save does not read back: ") + e.what());
  }
  if (owner.save() != saved) fuzz::Finding("CBtnsManager: its own save reads back different");
  return 0;
}
