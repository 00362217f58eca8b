#include "game/giftstones/TalentsSystem.h"

#include "engine/engine.h"
#include "game/core/Managers.h"
#include "game/ui/FrameServices.h"

void TalentsSystem::LoadSlots(const std::vector<SlotInfo>& _slots_list) {
  slots_list.insert(slots_list.end(), _slots_list.begin(), _slots_list.end());
}

void TalentsSystem::AddTalent(int _id, int _rare, bool _broken, int _lvl) {
  inventory.push_back(TalentInfo{_id, _rare, _broken, _lvl});
}

const TalentInfo* TalentsSystem::GetTalentDetailsByID(int index) const {
  if (index < 0 || index >= static_cast<int>(inventory.size())) return nullptr;
  return &inventory[static_cast<size_t>(index)];
}

engine::SpritePtr TalentsSystem::GetTalentSprite(int index) const {
  if (!GetTalentDetailsByID(index)) return nullptr;
  return engine::Engine::current().resources().load_sprite("Bundles/UI/icon_giftstone");
}

std::string TalentsSystem::GeLocalizationParamText(const std::string& key) const {
  return FrameServices::Current().GetLocalText("par_" + key);
}
