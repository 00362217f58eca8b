/*
 * Forwards the character sheet's requests to the singleton managers, looking each one up at the
 * time of the call. A missing manager mostly means a neutral answer or no action; the player
 * record is the exception, since User has to return a reference and throws instead.
 */
#include "game/character/CharacterContext.h"

#include <stdexcept>

#include "engine/engine.h"
#include "game/character/SoulInfo.h"
#include "game/combat/CombatServices.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/rewards/AchivementsManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AdventureSystem.h"
#include "platform/log.h"

UserInfo& CharacterContext::User() {
  GameManager* game = GameManager::Instance();
  if (!game) throw std::logic_error("character sheet: the battle manager, holder of the player record, is gone");
  return game->user;
}

SoulInfo& CharacterContext::Soul() {
  if (GameManager* game = GameManager::Instance()) return game->soul;
  // Created once and then kept, so changes made through the reference survive later calls. They
  // are not copied to the battle manager's record.
  if (!own_soul_) own_soul_ = std::make_shared<SoulInfo>();
  return *own_soul_;
}

int CharacterContext::FlowState() { return OnboardingState(); }

int CharacterContext::CurAdventure() {
  AdventureSystem* adventure = AdventureSystem::Instance();
  return adventure ? adventure->cur_adventure : -1;
}

bool CharacterContext::IsBossStage() {
  GameManager* game = GameManager::Instance();
  // Without a battle manager the answer is false.
  return game && game->cur_stage == game->cur_maxstage;
}

void CharacterContext::InitAfterLoadRPGSystem(bool _start_new_game) {
  if (GameManager* game = GameManager::Instance()) game->InitAfterLoadRPGSystem(_start_new_game);
}



void CharacterContext::AddAchiv(int _type, int _count) {
  if (AchivementsManager* achievements = AchivementsManager::Instance()) achievements->AddAchiv(_type, _count);
}


bool CharacterContext::SaveExists() { return SaveLoadSystem::SaveExists(); }

void CharacterContext::RestoreUserHP() {
  UserInfo& user = User();
  GameManager* game = GameManager::Instance();
  // User is virtual, so a derived context may supply another record. Comparing addresses ensures
  // the manager refills only its own.
  if (game && &user == &game->user) {
    game->RestoreUserHP();
    return;
  }
  // A record of another context: full hit points less the death marks' share.
  DeadController* dead = DeadController::Instance();
  // reduce_user_hp is the share that remains: at 0.8, 200 hit points refill to 160.
  user.cur_hp = user.hp * (dead ? dead->reduce_user_hp : 1.0f);
}

