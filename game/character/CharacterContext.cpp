#include "game/character/CharacterContext.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/engine.h"
#include "game/character/SoulInfo.h"
#include "game/combat/GameManager.h"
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
  if (!own_soul_) own_soul_ = std::make_shared<SoulInfo>();
  return *own_soul_;
}

bool CharacterContext::SaveExists() { return platform::Preferences::instance().has_key("save"); }

void CharacterContext::RestoreUserHP() {
  UserInfo& user = User();
  user.cur_hp = user.hp;
}

void CharacterContext::OpenAlert(const std::string& _text) { platform::log_info("alert: " + _text); }
