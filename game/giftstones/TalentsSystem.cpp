#include "game/giftstones/TalentsSystem.h"

void TalentsSystem::LoadSlots(const std::vector<SlotInfo>& _slots_list) {
  slots_list.insert(slots_list.end(), _slots_list.begin(), _slots_list.end());
}
