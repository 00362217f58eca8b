// The TalentsSystem section owner's Load on arbitrary section text (see
// fuzz_sections.h). What a loaded section drives is exercised: every stone's
// bonuses in its slot, its picture's name, its prices and experience table.
#include "game/giftstones/TalentsSystem.h"
#include "tests/fuzz/fuzz_sections.h"

namespace {

void Use() {
  TalentsSystem* talents = TalentsSystem::Instance();
  if (!talents) return;
  for (int i = 0; i < static_cast<int>(talents->inventory.size()); ++i) {
    InvSlot& stone = talents->inventory[static_cast<size_t>(i)];
    (void)talents->GetParams(i, stone.equip_slot);
    (void)TalentsSystem::SpriteName(stone);
    (void)stone.GetRepairPrice2();
    (void)stone.GetXPTable();
    if (!talents->IsSet(i) && stone.equip_slot >= 0) fuzz::Finding("a loaded stone is in a slot that does not hold it");
  }
  for (int s = 0; s < TalentsSystem::kSignSlots; ++s) {
    const int i = talents->StoneInSlot(s);
    if (i >= 0 && talents->inventory[static_cast<size_t>(i)].equip_slot != s)
      fuzz::Finding("a loaded slot holds a stone of another slot");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzOwner("TalentsSystem", data, size, fuzz::Nothing, Use);
}
