#include "game/combat/CardView.h"

#include "engine/sprite_renderer.h"
#include "game/combat/GameManager.h"
#include "game/combat/StatusSystem.h"

void CardView::Hit() { ++hits_taken; }

void CardView::Dead() {
  if (dead) return;
  dead = true;
  state = NPCState::Dead;
  stop_routines("Status");
  burn_counter = poison_counter = frozen_counter = stun_counter = shock_counter = 0;
}

void CardView::ChangeSprite(const engine::SpritePtr& _sprite) {
  if (engine::SpriteRenderer* r = img.get()) r->sprite = _sprite;
}

void CardView::ChangeElement(const engine::SpritePtr& _sprite, int _type) {
  type = _type;
  if (engine::SpriteRenderer* r = element.get()) {
    r->sprite = _sprite;
    r->object().set_active(true);
  }
  for (size_t i = 0; i < elements.size(); ++i)
    if (engine::Object* o = elements[i].get()) o->set_active(static_cast<int>(i) == _type - 1);
}

void CardView::ChangeBorder(const engine::SpritePtr& _sprite) {
  if (engine::SpriteRenderer* r = border.get()) r->sprite = _sprite;
}

void CardView::ShowStatusIcon(int _sprite_id) {
  if (engine::Object* s = status.get()) s->set_active(true);
  if (engine::SpriteRenderer* r = status_icon.get())
    if (StatusSystem* statuses = StatusSystem::Instance()) r->sprite = statuses->Sprite(_sprite_id);
}

void CardView::HideStatusIcon() {
  if (engine::Object* s = status.get()) s->set_active(false);
}

namespace {
void SetActive(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* obj = o.get()) obj->set_active(on);
}
void Play(const engine::Ref<engine::ParticleSystem>& fx, bool on) {
  if (engine::ParticleSystem* p = fx.get()) {
    if (on)
      p->play();
    else
      p->stop();
  }
}
}  // namespace

void CardView::StartBurn(int count) {
  const bool running = burn_counter > 0;
  burn_counter = count;
  ShowStatusIcon(0);
  SetActive(burn_sprite, true);
  Play(burn_effect, true);
  if (!running) start_routine("Status", BurnCountdown());
}

void CardView::StartPoisoned(int count) {
  const bool running = poison_counter > 0;
  poison_counter = count;
  ShowStatusIcon(2);
  SetActive(poison_sprite, true);
  Play(poison_effect, true);
  if (!running) start_routine("Status", PoisonCountdown());
}

void CardView::EnterHold() {
  if (frozen_counter <= 0 && stun_counter <= 0) tmp_state = state;
  state = NPCState::Frozen;
  if (GameManager* gm = GameManager::Instance()) gm->StopDrainHP();
}

void CardView::LeaveHold() {
  if (frozen_counter > 0 || stun_counter > 0 || dead) return;
  state = tmp_state;
}

void CardView::StartFrozen(int count) {
  if (dead) return;
  const bool running = frozen_counter > 0;
  EnterHold();
  frozen_counter = count;
  ShowStatusIcon(1);
  SetActive(frozen_sprite, true);
  if (!running) start_routine("Status", FrozenCountdown());
}

void CardView::StartStun(int count) {
  if (dead) return;
  const bool running = stun_counter > 0;
  EnterHold();
  stun_counter = count;
  ShowStatusIcon(4);
  Play(stun_effect, true);
  if (!running) start_routine("Status", StunCountdown());
}

void CardView::StartShock(int count) {
  const bool running = shock_counter > 0;
  shock_counter = count;
  ShowStatusIcon(3);
  Play(shock_effect, true);
  if (GameManager* gm = GameManager::Instance()) gm->StopDrainHP();
  if (!running) start_routine("Status", ShockCountdown());
}

engine::Routine CardView::BurnCountdown() {
  while (burn_counter > 0) {
    co_await engine::seconds(0.2);
    if (burn_counter % 5 == 0)
      if (GameManager* gm = GameManager::Instance()) gm->MonsterTakeDmg(0);
    --burn_counter;
  }
  HideStatusIcon();
  SetActive(burn_sprite, false);
  Play(burn_effect, false);
  if (StatusSystem* statuses = StatusSystem::Instance()) statuses->StopEnemyStatus(0);
}

engine::Routine CardView::PoisonCountdown() {
  while (poison_counter > 0) {
    co_await engine::seconds(0.2);
    if (poison_counter % 5 == 0)
      if (GameManager* gm = GameManager::Instance()) gm->MonsterTakeDmg(2);
    --poison_counter;
  }
  HideStatusIcon();
  SetActive(poison_sprite, false);
  Play(poison_effect, false);
  if (StatusSystem* statuses = StatusSystem::Instance()) statuses->StopEnemyStatus(2);
}

engine::Routine CardView::FrozenCountdown() {
  while (frozen_counter > 0) {
    co_await engine::seconds(0.2);
    --frozen_counter;
  }
  HideStatusIcon();
  SetActive(frozen_sprite, false);
  LeaveHold();
}

engine::Routine CardView::StunCountdown() {
  while (stun_counter > 0) {
    co_await engine::seconds(0.2);
    --stun_counter;
  }
  HideStatusIcon();
  Play(stun_effect, false);
  LeaveHold();
}

engine::Routine CardView::ShockCountdown() {
  while (shock_counter > 0) {
    co_await engine::seconds(0.2);
    if (shock_counter % 10 == 0) Play(shock_effect, true);
    --shock_counter;
  }
  HideStatusIcon();
}
