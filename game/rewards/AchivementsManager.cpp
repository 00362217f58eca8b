#include "game/rewards/AchivementsManager.h"

void AchivementsManager::LoadAchivements(const std::vector<AchivInfo>& _achivements_list) {
  achivements_list.insert(achivements_list.end(), _achivements_list.begin(), _achivements_list.end());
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
