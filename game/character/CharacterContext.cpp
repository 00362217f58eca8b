#include "game/character/CharacterContext.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/engine.h"
#include "game/character/SoulInfo.h"
#include "game/combat/CombatServices.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/AdventureSystem.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace {

struct ContextState {
  CharacterContext* installed = nullptr;
  CharacterContext fallback;
};

ContextState& State() {
  // Read on every damage roll and purchase: cache the per-engine state.
  static thread_local uint64_t cached_serial = 0;
  static thread_local ContextState* cached = nullptr;
  engine::Engine& e = engine::Engine::current();
  if (cached_serial != e.serial() || !cached) {
    cached = &e.type_state<ContextState>(typeid(ContextState));
    cached_serial = e.serial();
  }
  return *cached;
}

}  // namespace

CharacterContext& CharacterContext::Current() {
  ContextState& s = State();
  return s.installed ? *s.installed : s.fallback;
}

void CharacterContext::Install(CharacterContext* context) { State().installed = context; }

UserInfo& CharacterContext::User() {
  GameManager* game = GameManager::Instance();
  if (!game) throw std::logic_error("character sheet: the battle manager, holder of the player record, is gone");
  return game->user;
}

SoulInfo& CharacterContext::Soul() {
  if (GameManager* game = GameManager::Instance()) return game->soul;
  if (!own_soul_) own_soul_ = std::make_shared<SoulInfo>();
  return *own_soul_;
}

int CharacterContext::FlowState() {
  GameFlowManager* flow = GameFlowManager::Instance();
  return flow ? flow->state : 0;
}

int CharacterContext::CurAdventure() {
  AdventureSystem* adventure = AdventureSystem::Instance();
  return adventure ? adventure->cur_adventure : -1;
}

bool CharacterContext::IsBossStage() {
  GameManager* game = GameManager::Instance();
  return game && game->cur_stage == game->cur_maxstage;
}

void CharacterContext::InitAfterLoadRPGSystem(bool _start_new_game) {
  if (GameManager* game = GameManager::Instance()) game->InitAfterLoadRPGSystem(_start_new_game);
}

void CharacterContext::UpdateHPViews(bool _anim) { CombatServices::Current().UpdateHPViews(_anim); }

void CharacterContext::UpdateStaminaViews(bool _anim) { CombatServices::Current().UpdateStaminaViews(_anim); }

void CharacterContext::AddAchiv(int _type, int _count) {
  if (AchivementsManager* achievements = AchivementsManager::Instance()) achievements->AddAchiv(_type, _count);
}

std::string CharacterContext::GetLocalText(const std::string& _key) {
  return CombatServices::Current().GetLocalText(_key);
}

bool CharacterContext::SaveExists() { return platform::Preferences::instance().has_key("save"); }

void CharacterContext::RestoreUserHP() {
  UserInfo& user = User();
  GameManager* game = GameManager::Instance();
  if (game && &user == &game->user) {
    game->RestoreUserHP();
    return;
  }
  // A record of another context: full hit points less the death marks' share.
  DeadController* dead = DeadController::Instance();
  user.cur_hp = user.hp * (dead ? dead->reduce_user_hp : 1.0f);
}

void CharacterContext::OpenAlert(const std::string& _text) { CombatServices::Current().OpenAlert(_text); }
