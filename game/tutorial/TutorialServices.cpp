/*
 * Connects the tutorial to the live managers: each method forwards one request or reads one value
 * for the manager, stages and hints. A manager is looked up at the time of the call and not kept,
 * so one that appears later is picked up. When it is missing, an action does nothing and a query
 * gives a neutral answer such as 0, false or no value.
 */
#include "game/tutorial/TutorialServices.h"

#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/GameSignals.h"
#include "game/core/Managers.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/CBtnsManager.h"
#include "game/rewards/InGameNoticeManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/TabControl.h"
#include "game/ui/VFXManager.h"
#include "platform/log.h"

int TutorialServices::FlowState() { return OnboardingState(); }

void TutorialServices::SetState(int _state) {
  if (GameFlowManager* flow = GameFlowManager::Instance()) flow->SetState(_state);
}

void TutorialServices::SetObjsCount(int _count) {
  if (GameFlowManager* flow = GameFlowManager::Instance()) flow->SetObjsCount(_count);
}

void TutorialServices::UpdateNeedTestLvl(int _add) {
  if (GameFlowManager* flow = GameFlowManager::Instance()) flow->UpdateNeedTestLvl(_add);
}

bool TutorialServices::PanelClosed() {
  NavigationManager* nav = Find<NavigationManager>();
  return nav ? nav->isClosedGamePanel : true;
}

void TutorialServices::AddTabMarker(int _id) {
  NavigationManager* nav = Find<NavigationManager>();
  TabControl* tabs = nav ? nav->tab_control.get() : nullptr;
  if (!tabs) {
    platform::log_warning("tutorial: no tab bar for the marker of tab " + std::to_string(_id));
    return;
  }
  tabs->AddMarker(_id, false);
}

std::optional<bool> TutorialServices::SelectedStoneBroken() {
  TalentsSystem* talents = Find<TalentsSystem>();
  // An empty result is not the same as false: on stage 17 GetTutorial drops the report when there
  // is no stone, but moves on to stage 18 when the stone is whole.
  if (!talents) return std::nullopt;
  const InvSlot* stone = talents->GetTalentDetailsByID(talents->curent_gift);
  if (!stone) return std::nullopt;
  return stone->broken;
}

void TutorialServices::RemoveGiftstone(int _id) {
  TalentsSystem* talents = TalentsSystem::Instance();
  // The id is checked first, so RemoveTalent is called only for a stone that TalentsSystem knows.
  if (talents && talents->IsStone(_id)) talents->RemoveTalent(_id);
}

void TutorialServices::StopFullScreenEffect() {
  if (VFXManager* vfx = Find<VFXManager>()) vfx->StopFullScreenEffect();
}

void TutorialServices::RegisterDeviceForNotifications() {
  if (InGameNoticeManager* notices = Find<InGameNoticeManager>()) notices->RegisterDeviceForNotifications();
}

void TutorialServices::AddOfferButton(int _id) {
  if (CBtnsManager* offers = Find<CBtnsManager>()) offers->AddBtn(_id);
}

void TutorialServices::AddEssence(int _amount) {
  GameManager* game = Find<GameManager>();
  if (!game) return;
  // The field is changed directly, so the signal has to be raised by hand, and after the addition,
  // for listeners to read the new sum. The amount is added as given, without a range check.
  game->user.essence += _amount;
  GameSignals::Of().currencies_changed.invoke();
}

int TutorialServices::Essence() {
  GameManager* game = Find<GameManager>();
  return game ? game->user.essence : 0;
}

int TutorialServices::DustLength() {
  GameManager* game = Find<GameManager>();
  return game ? game->user.dust.Length() : 0;
}

int TutorialServices::UserLvl() {
  GameManager* game = Find<GameManager>();
  return game ? game->user.spirit_lvl : 0;
}

void TutorialServices::RefreshGiftstoneDetail() {
  if (GUIManager* gui = Find<GUIManager>()) gui->tal_det_screen.InitUI();
}

bool TutorialServices::LvlCompleteReached(int _type, int _level) {
  AchivementsManager* achievements = Find<AchivementsManager>();
  // Without the achievements manager the level counts as not reached.
  return achievements &&
         achievements->IsAchivementReached(static_cast<int>(AchivType::LVL_COMPLETE), _type, _level);
}
