/*
 * Forwards the giftstones' requests to the managers that serve them, looking the manager up at
 * each call so that no pointer is kept here. What happens without a manager differs: the player
 * record throws, the two bonus calls go through Require, and the other manager lookups do nothing
 * or return a fallback.
 */
#include "game/giftstones/GiftstonesServices.h"

#include <stdexcept>

#include "game/character/RPGSignManager.h"
#include "game/character/SignCoverFlow.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/Managers.h"
#include "game/rewards/AchivementsManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/VFXManager.h"
#include "platform/preferences.h"

UserInfo& GiftstonesServices::User() {
  GameManager* game = GameManager::Instance();
  if (!game) throw std::logic_error("giftstones: the battle manager, holder of the player record, is gone");
  return game->user;
}

bool GiftstonesServices::SaveExists() { return platform::Preferences::instance().has_key("save"); }

int GiftstonesServices::FlowState() { return OnboardingState(); }

void GiftstonesServices::SetFlowState(int _state) {
  if (GameFlowManager* flow = GameFlowManager::Instance()) flow->SetState(_state);
}

int GiftstonesServices::TutorialStage() {
  TutorialManager* tutorial = Find<TutorialManager>();
  return tutorial ? tutorial->GetCurrentStage() : -1;
}

void GiftstonesServices::GetTutorial(int _id, bool _show) {
  if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->GetTutorial(_id, _show);
}

void GiftstonesServices::HideSpecialAnimation(int _id) {
  if (TutorialManager* tutorial = Find<TutorialManager>()) tutorial->HideSpecialAnimation(_id);
}

void GiftstonesServices::AddAchiv(int _type, int _count) {
  if (AchivementsManager* achievements = AchivementsManager::Instance()) achievements->AddAchiv(_type, _count);
}

void GiftstonesServices::PlayEffect(int _id) {
  if (VFXManager* vfx = Find<VFXManager>()) vfx->PlayEffect(_id);
}

// There is no quiet way out here, unlike in the effect and tutorial calls: a bonus dropped
// unnoticed would leave the signs' values wrong.
void GiftstonesServices::AddCharacteristic(const std::string& _name, bool _minus, float _val, int _sign_id) {
  Require<RPGSignManager>().AddCharacteristic(_name, _minus, _val, _sign_id);
}

void GiftstonesServices::UpdateCache() { Require<RPGSignManager>().UpdateCache(); }

// Both the battle manager and its carousel may be absent; then there is nothing to redraw.
void GiftstonesServices::RedrawSignParams() {
  GameManager* game = Find<GameManager>();
  if (!game) return;
  if (SignCoverFlow* carousel = game->sign_coverflow.get()) carousel->RedrawParams();
}
