// The ShopManager section owner's Load on arbitrary section text (see
// fuzz_sections.h); what loads is laid out and ticked as the start-up does.
#include "game/rewards/ShopManager.h"
#include "tests/fuzz/fuzz_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzOwner("ShopManager", data, size, fuzz::Nothing, [] {
    ShopManager* shop = ShopManager::Instance();
    shop->GenerateItems();
    shop->UpdateItems();
    shop->TickWait();
    (void)shop->isDailyPromoEssence();
  });
}
