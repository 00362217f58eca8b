#include "game/rewards/AchivementsManager.h"

void AchivementsManager::LoadAchivements(const std::vector<AchivInfo>& _achivements_list) {
  achivements_list.insert(achivements_list.end(), _achivements_list.begin(), _achivements_list.end());
}
