// The UrnSystem section owner's Load on arbitrary section text (see
// fuzz_sections.h); what loads is priced and timed as the slot views do.
#include "game/rewards/UrnSystem.h"
#include "tests/fuzz/fuzz_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzOwner("UrnSystem", data, size, fuzz::Nothing, [] {
    UrnSystem* urns = UrnSystem::Instance();
    const double now = engine::Engine::current().local_now();
    for (const Urn& urn : urns->urns) {
      if (UrnSystem::PremiumPrice(urn, now) > urn.skip_cost) fuzz::Finding("an urn costs more than its kind");
      (void)UrnSystem::TimeLeftText(urn, now);
    }
    if (urns->cur_urn_count > 0) urns->RemoveUrn(urns->cur_urn_count - 1);
  });
}
