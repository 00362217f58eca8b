#include "game/rewards/AchivementsManager.h"

#include <algorithm>

void AchivementsManager::LoadAchivements(const std::vector<AchivInfo>& _achivements_list) {
  std::vector<AchivInfo> list = _achivements_list;
  for (AchivInfo& a : list) {
    const auto old = std::find_if(achivements_list.begin(), achivements_list.end(),
                                  [&](const AchivInfo& o) { return o.id == a.id; });
    if (old == achivements_list.end()) continue;
    a.cur_lvl = old->cur_lvl;
    a.cur_type = old->cur_type;
    a.cur_need = old->cur_need;
    a.complete = old->complete;
  }
  achivements_list = std::move(list);
}

void AchivementsManager::AddAchiv(int _type, int _count) {
  if (_type < 0 || static_cast<size_t>(_type) >= achivements_list.size() || _count <= 0) return;
  RPG::MegaInt& need = achivements_list[static_cast<size_t>(_type)].cur_need;
  for (int i = 0; i < _count; ++i) ++need;
}

bool AchivementsManager::IsAchivementReached(int _type, int _tier, int _lvl) const {
  if (_type < 0 || static_cast<size_t>(_type) >= achivements_list.size()) return false;
  const AchivInfo& a = achivements_list[static_cast<size_t>(_type)];
  return a.cur_type > _tier || (a.cur_type == _tier && a.cur_lvl >= _lvl);
}

void AchivementsManager::ChangeAchivVal(int _type, int _val) {
  if (_type < 0 || static_cast<size_t>(_type) >= achivements_list.size() || _val < 0) return;
  achivements_list[static_cast<size_t>(_type)].cur_need =
      _val >= 1000 ? RPG::MegaInt{_val % 1000, _val / 1000} : RPG::MegaInt{_val};
}
