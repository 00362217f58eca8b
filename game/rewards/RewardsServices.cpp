/*
 * Passes the rewards' requests on to the managers that carry them out. Each call looks its manager
 * up afresh and keeps no pointer, so scenes may come and go between calls; where the manager is
 * missing, the call does nothing or returns false or an empty string. AddEssence is the one that
 * computes something itself.
 */
#include "game/rewards/RewardsServices.h"

#include <algorithm>
#include <cstdint>

#include "game/combat/GameManager.h"
#include "game/core/GameSignals.h"
#include "game/core/HardwareManager.h"
#include "game/core/Managers.h"
#include "game/core/PauseControl.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/ShopManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/TabControl.h"

namespace {

// Null when there is no navigation manager and also when its tab control is not set, so callers
// need one test for both.
TabControl* Tabs() {
  NavigationManager* nav = Find<NavigationManager>();
  return nav ? nav->tab_control.get() : nullptr;
}

// The shop refreshes its rows with UpdateItemContent; a shop without it
// redraws its whole list instead.
template <class Shop>
void RefreshShop(Shop& shop) {
  // Decided at compile time: the branch not taken is not instantiated, so a shop type needs just
  // one of the two methods. ShopManager has UpdateItemContent, which refreshes prices and buttons
  // without laying the rows out again.
  if constexpr (requires { shop.UpdateItemContent(); })
    shop.UpdateItemContent();
  else
    shop.UpdateItems();
}

}  // namespace

bool RewardsServices::AddEssence(int32_t _amount) {
  GameManager* gm = Find<GameManager>();
  if (!gm) return false;
  // Saturates: a wrap to a negative balance would be a lost fortune.
  const int64_t sum = static_cast<int64_t>(gm->user.essence) + _amount;
  // The sum is made in 64 bits and then held between 0 and INT32_MAX: 2147483600 + 100 gives
  // 2147483647, and 30 - 50 gives 0. The signal follows the assignment so that listeners read the
  // new balance.
  gm->user.essence = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
  GameSignals::Of().currencies_changed.invoke();
  return true;
}

void RewardsServices::UpdateShopItems() {
  if (ShopManager* shop = Find<ShopManager>()) RefreshShop(*shop);
}

void RewardsServices::AddTabMarker(int _id, bool _green) {
  if (TabControl* tabs = Tabs()) tabs->AddMarker(_id, _green);
}

void RewardsServices::ChangeOnlyTab(int _id) {
  if (TabControl* tabs = Tabs()) tabs->ChangeOnlyTab(_id);
}

void RewardsServices::CloseFullPanel() {
  if (NavigationManager* nav = Find<NavigationManager>()) nav->CloseFullPanel();
}

bool RewardsServices::BackLevel() {
  GameManager* gm = Find<GameManager>();
  return gm && gm->back_level;
}

void RewardsServices::StartAdveture() {
  if (GameManager* gm = Find<GameManager>()) gm->StartAdveture();
}

void RewardsServices::StopAdveture(bool _kill_cur_enemy) {
  if (GameManager* gm = Find<GameManager>()) gm->StopAdveture(_kill_cur_enemy);
}

void RewardsServices::UpdateIdleCounter() {
  if (PauseControl* pause = Find<PauseControl>()) pause->UpdateCounter();
}

std::string RewardsServices::GetLabelText(const std::string& _name) {
  GUIManager* gui = Find<GUIManager>();
  // With no GUIManager the label is empty, and a support message built from it carries an empty
  // field.
  return gui ? gui->GetText(_name) : std::string();
}

void RewardsServices::OpenStorePage() {
  if (HardwareManager* hardware = Find<HardwareManager>()) hardware->OpenStore();
}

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
