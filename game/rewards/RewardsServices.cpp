#include "game/rewards/RewardsServices.h"

#include "game/core/Managers.h"
#include "game/rewards/AchivementsManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/PopupManager.h"

std::string RewardsServices::TopWindow() {
  PopupManager* popups = Find<PopupManager>();
  return popups ? popups->cur_popup_name() : std::string();
}

void RewardsServices::GetTutorial(int _stage, bool _save_time) {
  if (TutorialManager* tutorial = Find<TutorialManager>()) tutorial->GetTutorial(_stage, _save_time);
}

void RewardsServices::AddAchiv(int _type, int _count) {
  if (AchivementsManager* achivements = AchivementsManager::Instance()) achivements->AddAchiv(_type, _count);
}
