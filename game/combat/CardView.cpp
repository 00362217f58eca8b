/*
 * Runs an enemy card as a state machine: start() picks one behaviour by npc_id, and its tick,
 * every 0.1 s, reads `state` and a cycle count to launch lunges, returns and waits. Movement is
 * left to tweens, and the end or replacement of a lunge's turn tween calls TakeDamage, which
 * passes the blow to GameManager. Status countdowns run beside this as routines of their own;
 * freeze and stun park the machine in Frozen and later put back the saved state. Dead() closes the
 * card to further blows before it starts the death tweens, and both ways of dying end in
 * SelfDestroy().
 */
#include "game/combat/CardView.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/sprite_renderer.h"
#include "engine/tween.h"
#include "game/combat/BalanceManager.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/StatusSystem.h"
#include "game/core/AudioManager.h"
#include "game/core/Managers.h"
#include "game/rewards/AdventureSystem.h"
#include "game/ui/VFXManager.h"


void CardView::ChangeSprite(const engine::SpritePtr& _sprite) {
  if (engine::SpriteRenderer* r = img.get()) r->sprite = _sprite;
}

void CardView::ChangeElement(const engine::SpritePtr& _sprite, int _type) {
  type = _type;
  if (engine::SpriteRenderer* r = element.get()) {
    r->sprite = _sprite;
    r->object().set_active(true);
  }
  // Types count from 1 while the array counts from 0: type 3 shows elements[2] alone, and type 0
  // hides all four.
  for (size_t i = 0; i < elements.size(); ++i)
    if (engine::Object* o = elements[i].get()) o->set_active(static_cast<int>(i) == _type - 1);
}

void CardView::ChangeBorder(const engine::SpritePtr& _sprite) {
  if (engine::SpriteRenderer* r = border.get()) r->sprite = _sprite;
}

// The statuses share this one icon, so the status started last is the one shown.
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
  // Read before the counter is overwritten. A running countdown looks at the counter on each pass
  // and picks up the new count by itself; a second routine would count the same field down twice
  // as fast. The other Start methods follow the same pattern.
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
  // A lunge in progress is cut and deals no blow.
  engine::Engine::current().tweens().stop_all(object());
  // With the flag down, TakeDamage() returns early even if a tween callback still reaches it.
  lunge_pending = false;
  // Only the first hold saves the state. A stun that arrives during a freeze would otherwise save
  // Frozen, and the card would never leave it. This relies on callers setting their own counter
  // after EnterHold(), while the counters still describe the earlier holds.
  if (frozen_counter <= 0 && stun_counter <= 0 && state != NPCState::Frozen) tmp_state = state;
  state = NPCState::Frozen;
  if (GameManager* gm = GameManager::Instance()) gm->StopDrainHP();
}

// Each of the two hold countdowns calls this at its end, but only the last one gets through: with
// a freeze of 10 and a stun of 5 started together, the stun ends after about 1 s, finds the frozen
// counter above zero and changes nothing. A dead card keeps its Dead state.
void CardView::LeaveHold() {
  if (frozen_counter > 0 || stun_counter > 0 || dead) return;
  state = tmp_state;
  GameFlowManager* flow = GameFlowManager::Instance();
  // EnterHold() stopped the hover tweens, so they have to be started again here. A missing flow
  // manager counts as state 0.
  if ((flow ? flow->state : 0) < 5) Fly();
}

void CardView::StartFrozen(int count) {
  if (dead) return;
  const bool running = frozen_counter > 0;
  // Must come before the counter is set, since EnterHold() reads the counters to tell whether the
  // card is already held.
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

// Shock does not go through EnterHold(): the card keeps its state and goes on attacking, and only
// the HP drain is stopped.
void CardView::StartShock(int count) {
  const bool running = shock_counter > 0;
  shock_counter = count;
  ShowStatusIcon(3);
  Play(shock_effect, true);
  if (GameManager* gm = GameManager::Instance()) gm->StopDrainHP();
  if (!running) start_routine("Status", ShockCountdown());
}

// Burn (status 0) and poison (status 2): a damage tick at every fifth count,
// then the look goes and the status's strength starts again at 0.
engine::Routine CardView::DamageCountdown(int32_t CardView::*counter, int status,
                                          engine::Ref<engine::Object> CardView::*overlay,
                                          engine::Ref<engine::ParticleSystem> CardView::*effect) {
  // The member pointers let burn and poison share this loop, each with its own counter and
  // visuals.
  while (this->*counter > 0) {
    co_await engine::seconds(0.2);
    // Tested before the decrement, so a count of 10 deals damage at 10 and at 5, that is after 0.2
    // s and 1.2 s, and the status ends after 2.0 s. A count of 7 deals damage once, at 5.
    if (this->*counter % 5 == 0)
      if (GameManager* gm = GameManager::Instance()) gm->MonsterTakeDmg(status);
    --(this->*counter);
  }
  HideStatusIcon();
  SetActive(this->*overlay, false);
  Play(this->*effect, false);
  if (StatusSystem* statuses = StatusSystem::Instance()) statuses->StopEnemyStatus(status);
}

engine::Routine CardView::BurnCountdown() {
  return DamageCountdown(&CardView::burn_counter, 0, &CardView::burn_sprite, &CardView::burn_effect);
}

engine::Routine CardView::PoisonCountdown() {
  return DamageCountdown(&CardView::poison_counter, 2, &CardView::poison_sprite, &CardView::poison_effect);
}

engine::Routine CardView::FrozenCountdown() {
  while (frozen_counter > 0) {
    co_await engine::seconds(0.2);
    --frozen_counter;
  }
  HideStatusIcon();
  SetActive(frozen_sprite, false);
  // Comes after the loop because LeaveHold() refuses to act while this counter is above zero.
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
    // Replays the effect at every tenth count: a count of 20 plays it again after 0.2 s and after
    // 2.2 s.
    if (shock_counter % 10 == 0) Play(shock_effect, true);
    --shock_counter;
  }
  HideStatusIcon();
}

// ----- behaviour -----

using engine::Ease;
using engine::LoopMode;
using engine::TweenCut;

namespace {

engine::TweenSystem& Tweens() { return engine::Engine::current().tweens(); }
platform::Random& Rand() { return engine::Engine::current().random(); }

void Sfx(int _id, float _perc) {
  if (AudioManager* audio = Find<AudioManager>()) audio->RunSFX(_id, _perc);
}

engine::Vec3 Add(engine::Vec3 a, engine::Vec3 b) { return engine::Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

// Turns a wait in seconds into ticks, divided by the attack multiplier: 2.0 s at multiplier 2
// gives 10 ticks.
int32_t CardView::AttackWaitCycles(float _mul_wait, float _attack_mult) {
  const float cycles = _mul_wait / _attack_mult / 0.1f;
  // The range test comes before the cast because converting a float that doesn't fit an int32_t is
  // undefined. A zero multiplier gives infinity or NaN, which fails the test and falls back to one
  // tick, as does a wait of 0.
  const int32_t n = cycles >= 1.0f && cycles < 1.0e9f ? static_cast<int32_t>(cycles) : 1;
  return std::max<int32_t>(1, n);
}

void CardView::start() {
  // The resting pose has to be stored before Spawn() moves the card, because the later tweens aim
  // at it or at offsets from it.
  start_pos = transform().position();
  start_rot = transform().local_euler_angles();
  Spawn();
  BalanceManager* balance = BalanceManager::Instance();
  attack_wait_cycles = AttackWaitCycles(balance ? balance->m_MulMosterWaitBeforeAttack : 0.0f, attack_mult);
  state = NPCState::Start;
  GameManager* gm = GameManager::Instance();
  // The novice card skips the first-attack waits and the element sound, as its routine has no
  // attack.
  if (gm && gm->back_level) {
    start_routine("UpdateAINovice", UpdateAINovice());
    return;
  }
  AdventureSystem* adventure = AdventureSystem::Instance();
  const bool fade = adventure && adventure->nowFade;
  // Counted in ticks: the standard opening switches to Attack on tick 24 (2.4 s) or 15 (1.5 s) and
  // lunges one tick later. The second value is the opening wait of the lunging behaviour alone.
  wait_before_first_attack = fade ? 24 : 15;
  wait_before_first_attack2 = fade ? 16 : 2;
  switch (npc_id) {
    case 4: start_routine(UpdateAIDrain()); break;
    case 9: start_routine(KamiKaze()); break;
    case 10: start_routine(UpdateAILunge()); break;
    case 11: start_routine(UpdateAIDoubleStrike()); break;
    default: start_routine("UpdateAI", UpdateAI()); break;
  }
  RunSFXEffect();
}

// The card is placed 600 units away along z and slides to its resting place in 0.2 s; the end of
// that move starts the hover.
void CardView::Spawn() {
  Tweens().move_to(object(), start_pos, 0.2f).ease(Ease::sine_in_out).on_complete(this, &CardView::Fly);
  transform().set_position(Add(start_pos, engine::Vec3{0.0f, 0.0f, 600.0f}));
  Sfx(7, -1.0f);
}

// Starts the endless hover, a slow bob and sway with random reach. It does nothing during an
// attack, where its turn would replace the lunge's and bring the blow forward.
void CardView::Fly() {
  if (dead || attack) return;
  const float u = Rand().range(0.1f, 0.3f);
  Tweens()
      .move_to(object(), engine::Vec3{start_pos.x, start_pos.y + u, start_pos.z}, 1.0f)
      .ease(Ease::sine_in_out)
      .loop(LoopMode::ping_pong);
  const float v = Rand().range(-3.0f, -1.0f);
  const float w = Rand().range(-6.0f, -4.0f);
  // The sway swings between zero angles and the resting angles plus a small random tilt, so it
  // starts from zero.
  transform().set_local_euler_angles(engine::Vec3{});
  Tweens()
      .rotate_to(object(), engine::Vec3{start_rot.x, start_rot.y + v, start_rot.z + w}, 1.0f)
      .ease(Ease::sine_in_out)
      .loop(LoopMode::ping_pong);
}

// A forward call begins a lunge of 0.7 s, and a reverse call brings the card back in 0.5 s. The
// standard attack asks for the return 0.6 s after the lunge, so its blow normally lands when the
// turn is replaced, not when it completes.
void CardView::Attack(bool _reverse) {
  if (dead) return;
  if (_reverse) {
    // The return replaces the lunge's turn; a lunge cut so still strikes (on_cut).
    Tweens().move_to(object(), start_pos, 0.5f).ease(Ease::sine_in_out);
    Tweens().rotate_to(object(), start_rot, 0.5f).ease(Ease::back_out);
    return;
  }
  Sfx(5, -1.0f);
  const float u = Rand().range(0.1f, 0.3f);
  const float d = Rand().range(-2.0f, -1.0f);
  Tweens()
      .move_to(object(), engine::Vec3{start_pos.x, start_pos.y + u, start_pos.z + d}, 0.7f)
      .ease(Ease::sine_in_out);
  const float a = Rand().range(3.0f, 6.0f);
  const float b = Rand().range(-6.0f, -4.0f);
  const float e = Rand().range(-2.0f, 0.0f);
  transform().set_local_euler_angles(engine::Vec3{a, b, e});
  const float f = Rand().range(-50.0f, -40.0f);
  const float g = Rand().range(-12.0f, -8.0f);
  const float h = Rand().range(12.0f, 18.0f);
  // Armed for one blow. TakeDamage(), EnterHold() and Dead() clear it, so a lunge strikes at most
  // once however its turn ends.
  lunge_pending = true;
  // The cut callback goes through a Ref and does nothing when get() yields null, instead of
  // holding a bare pointer to the card.
  engine::Ref<CardView> self(this);
  Tweens()
      .rotate_to(object(), engine::Vec3{f, g, h}, 0.7f)
      .ease(Ease::back_out)
      .on_complete(this, &CardView::TakeDamage)
      .on_cut([self](TweenCut reason) {
        // Replaced by the return (or any later turn): the lunge still lands.
        if (reason != TweenCut::replaced) return;
        if (CardView* card = self.get()) card->TakeDamage();
      });
}

void CardView::TakeDamage() {
  if (dead || !lunge_pending) return;
  lunge_pending = false;
  blow_ticks.push_back(ticks);
  DeadController* marks = DeadController::Instance();
  // Stored before the blow is dealt, so that TakeSecondDamage() can tell whether the count has
  // moved since.
  m_LastDeathMarkCount = marks ? marks->count_death_marks : 0;
  GameManager* gm = GameManager::Instance();
  if (gm) gm->TakeDamage(strong_attack);
  // The strong flag covers a single blow; the follow-up of npc 11 therefore goes out as a normal
  // one.
  strong_attack = false;
  if (npc_id == 11) start_routine(TakeSecondDamage());
  if (npc_id == 6) {
    ++count_strikes;
    // Equality makes this fire on the second strike only, not on later ones.
    if (count_strikes == 2 && gm) gm->SpecialAbhorrentLogic();
  }
}

engine::Routine CardView::TakeSecondDamage() {
  co_await engine::seconds(0.2);
  DeadController* marks = DeadController::Instance();
  // A changed count cancels the second blow, so it never follows a first blow that added a death
  // mark.
  if ((marks ? marks->count_death_marks : 0) != m_LastDeathMarkCount) co_return;
  if (GameManager* gm = GameManager::Instance()) gm->TakeDamage(strong_attack);
}

void CardView::BlinkGlow() {
  engine::SpriteRenderer* g = glow.get();
  if (!g) return;
  g->object().set_active(true);
  Tweens().color_to(*g, engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f).loop(LoopMode::ping_pong);
}

void CardView::RunStrikeEffect() {
  if (VFXManager* vfx = Find<VFXManager>()) vfx->PlayStrike(type);
}

void CardView::RunClawsEffect() {
  if (VFXManager* vfx = Find<VFXManager>()) vfx->PlayClawsAttack();
}

void CardView::StopClawsEffect() {
  if (VFXManager* vfx = Find<VFXManager>()) vfx->StopClawsAttack();
}

void CardView::RunSFXEffect() {
  // The element sounds play through the battle's clips when the scene has them.
  if (type < 1 || type > 4) return;
  GameManager* gm = GameManager::Instance();
  // Types 1 to 4 map to clips 0 to 3, and the clip list may be shorter than that.
  if (!gm || static_cast<size_t>(type - 1) >= gm->card_sound_effects.size()) return;
  if (AudioManager* audio = Find<AudioManager>())
    audio->PlayEffect(gm->card_sound_effects[static_cast<size_t>(type - 1)], -1.0f);
}

// `cycle_count` already holds c + 1 on entry; setting it to 0 lets the next state begin at its own
// c == 0. With a wait of 20, Idle takes 21 ticks and Attack 11, so normal lunges come 32 ticks
// (3.2 s) apart.
void CardView::StandardTick(int c, int& cycle_count, bool _strong_allowed) {
  switch (state) {
    case NPCState::Start:
      if (c + 1 == wait_before_first_attack) {
        cycle_count = 0;
        state = NPCState::Attack;
      }
      break;
    case NPCState::Idle:
      if (c == 0) {
        Fly();
      } else if (c == attack_wait_cycles) {
        cycle_count = 0;
        // A draw of 0.8 or more makes the attack strong. When strong attacks are not allowed, no
        // number is drawn.
        const bool strong = _strong_allowed && !(Rand().value() < 0.8f);
        state = strong ? NPCState::StrongAttack : NPCState::Attack;
      }
      break;
    case NPCState::Attack:
      if (c == 10) {
        cycle_count = 0;
        state = NPCState::Idle;
        // Cleared before Idle begins, because Fly() on its first tick refuses to run while
        // `attack` is set.
        attack = false;
      } else if (c == 6) {
        Attack(true);
      } else if (c == 0) {
        attack = true;
        lunge_ticks.push_back(ticks);
        Attack(false);
        RunStrikeEffect();
      }
      break;
    case NPCState::StrongAttack:
      // The glow pulses for 35 ticks (3.5 s) as a warning. Its tween is stopped before the alpha
      // is set to 0, or it would go on writing the colour.
      if (c == 35) {
        if (engine::SpriteRenderer* g = glow.get()) {
          Tweens().stop_color(g->object());
          g->color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
        }
        cycle_count = 0;
        strong_attack = true;
        state = NPCState::Attack;
      } else if (c == 0) {
        BlinkGlow();
      }
      break;
    case NPCState::Frozen:
      if (VFXManager* vfx = Find<VFXManager>()) vfx->StopStrike(type);
      // Takes back the advance, so the interrupted state resumes at the count it had reached. An
      // attack held at count 4 still gets to 6 and sends the card home, though its cut lunge deals
      // no blow.
      cycle_count = c;
      break;
    case NPCState::Dead:
      cycle_count = c;
      break;
    case NPCState::SelfDetonation:
      break;
  }
}

// Every behaviour ticks every 0.1 s of game time; its tick sees the cycle
// count before this tick (`c`) and may set the next one.
engine::Routine CardView::Ticks(TickFn tick) {
  int cycle_count = 0;
  while (true) {
    co_await engine::seconds(0.1);
    ++ticks;
    // The tick gets the old count by value and the new one by reference, so it can test where it
    // is and still choose where to go next.
    const int c = cycle_count;
    cycle_count = c + 1;
    (this->*tick)(c, cycle_count);
  }
}

engine::Routine CardView::UpdateAI() { return Ticks(&CardView::TickStandard); }
engine::Routine CardView::UpdateAILunge() { return Ticks(&CardView::TickLunge); }
engine::Routine CardView::UpdateAIDoubleStrike() { return Ticks(&CardView::TickDoubleStrike); }
engine::Routine CardView::UpdateAIDrain() { return Ticks(&CardView::TickDrain); }
engine::Routine CardView::KamiKaze() { return Ticks(&CardView::TickKamiKaze); }
engine::Routine CardView::UpdateAINovice() { return Ticks(&CardView::TickNovice); }

void CardView::TickStandard(int c, int& cycle_count) {
  StandardTick(c, cycle_count, true);
}

// Opens with two lunges in a row, then behaves like the standard card. With an opening wait of 2,
// the lunges fall at counts 2 and 9, the returns at 8 and 15, and Idle begins at 19.
void CardView::TickLunge(int c, int& cycle_count) {
  if (state == NPCState::Start) {
    const int w = wait_before_first_attack2;
    if (c == w || c == w + 7) {
      attack = true;
      lunge_ticks.push_back(ticks);
      Attack(false);
      RunStrikeEffect();
    } else if (c == w + 6 || c == w + 13) {
      Attack(true);
    } else if (c == w + 17) {
      cycle_count = 0;
      state = NPCState::Idle;
      attack = false;
    }
  } else if (state != NPCState::Dead && state != NPCState::SelfDetonation) {
    StandardTick(c, cycle_count, true);
  }
}

void CardView::TickDoubleStrike(int c, int& cycle_count) {
  switch (state) {
    case NPCState::Start:
    case NPCState::Idle:
      StandardTick(c, cycle_count, false);
      break;
    case NPCState::Attack:
      if (c == 10) {
        cycle_count = 0;
        state = NPCState::Idle;
        attack = false;
      } else if (c == 6) {
        // The return also makes the first blow land, so the claws appear with it; TakeDamage()
        // adds the second blow 0.2 s later.
        Attack(true);
        RunClawsEffect();
      } else if (c == 0) {
        attack = true;
        lunge_ticks.push_back(ticks);
        Attack(false);
      }
      break;
    case NPCState::Frozen:
      StopClawsEffect();
      cycle_count = c;
      break;
    default:
      break;
  }
}

// This behaviour waits 10 ticks longer than the standard one and never lunges: its attack starts
// an HP drain in GameManager. `attack` is not set, so the hover and the hit shake go on meanwhile.
// Since the drain starts only at count 0, one stopped by a hold does not resume until the next
// attack.
void CardView::TickDrain(int c, int& cycle_count) {
  switch (state) {
    case NPCState::Start:
      StandardTick(c, cycle_count, false);
      break;
    case NPCState::Idle:
      if (c == 0) {
        Fly();
      } else if (c == attack_wait_cycles + 10) {
        cycle_count = 0;
        state = NPCState::Attack;
      }
      break;
    case NPCState::Attack:
      if (c == 19) {
        cycle_count = 0;
        state = NPCState::Idle;
        attack = false;
      } else if (c == 0) {
        lunge_ticks.push_back(ticks);
        if (VFXManager* vfx = Find<VFXManager>()) vfx->PlayDrain();
        if (GameManager* gm = GameManager::Instance()) gm->StartDrainHP();
      }
      break;
    case NPCState::Frozen:
      cycle_count = c;
      break;
    default:
      break;
  }
}

void CardView::TickKamiKaze(int c, int& cycle_count) {
  switch (state) {
    case NPCState::Start:
      // The self-explosion countdown begins on the first tick and runs in GameManager while the
      // card fights as usual; Dead() stops it for this npc.
      if (c == 0) {
        if (GameManager* gm = GameManager::Instance()) gm->CountDownToSelfExplousion();
      } else if (c + 1 == wait_before_first_attack) {
        cycle_count = 0;
        state = NPCState::Attack;
      }
      break;
    case NPCState::Idle:
    case NPCState::Attack:
    case NPCState::Frozen:
      StandardTick(c, cycle_count, false);
      break;
    case NPCState::SelfDetonation:
      start_routine("DisableCardWithDelay", DisableCardWithDelay(1.1f));
      break;
    default:
      break;
  }
}

void CardView::TickNovice(int c, int& cycle_count) {
  if (state == NPCState::Start) {
    if (c == 0) {
      cycle_count = 0;
      state = NPCState::Idle;
    }
  } else if (state == NPCState::Idle) {
    // Pins the count at 2, so the card idles for good and never reaches an attack.
    if (c >= 2) cycle_count = 2;
  } else if (state == NPCState::Frozen) {
    cycle_count = c;
  }
}

void CardView::StartBlueBoom() {
  if (state == NPCState::Dead) return;
  if (engine::ParticleSystem* fx = selfExplosion_effect.get()) {
    fx->object().set_active(true);
    fx->play();
  }
  state = NPCState::SelfDetonation;
  start_routine(WaitExplosion());
}

engine::Routine CardView::WaitExplosion() {
  // Frame by frame while the blast plays; a blast that never ends goes off after a second.
  const double started = engine::Engine::current().time().time;
  while (true) {
    // Fetched again each frame, because the effect may go away during the wait. Without an effect
    // the damage follows at once.
    engine::ParticleSystem* fx = selfExplosion_effect.get();
    if (!fx || !fx->is_playing()) break;
    if (engine::Engine::current().time().time - started >= kMaxBlastWait) break;
    co_await engine::next_frame();
  }
  if (GameManager* gm = GameManager::Instance()) gm->ExplosionDamage();
}

engine::Routine CardView::DisableCardWithDelay(float _delay) {
  co_await engine::seconds(_delay);
  if (engine::SpriteRenderer* r = img.get()) r->object().set_active(false);
  if (engine::SpriteRenderer* r = border.get()) r->object().set_active(false);
}

void CardView::AddMiazms() {
  engine::Object* m = miazm_sprite.get();
  if (!m) return;
  m->set_active(true);
  if (auto* r = m->get_component<engine::SpriteRenderer>()) Tweens().color_to(*r, engine::Color{1, 1, 1, 1}, 0.2f);
}

void CardView::Hit() {
  ++hits_taken;
  // Hits are counted even when the shake is skipped. During a lunge the shake would replace the
  // turn tween, and that would land the blow early; a held card has to stay still.
  if (attack || dead || state == NPCState::Frozen) return;
  transform().set_local_euler_angles(engine::Vec3{});
  Tweens()
      .rotate_to(object(), Add(start_rot, engine::Vec3{15.0f, 10.0f, 5.0f}), 0.05f)
      .ease(Ease::sine_in_out)
      .on_complete(this, &CardView::Fly);
}

void CardView::Dead() {
  if (dead) return;
  // Set before the death tweens start: they replace a running lunge turn, whose cut callback would
  // otherwise still strike. The flag also makes a second call do nothing.
  dead = true;
  state = NPCState::Dead;
  lunge_pending = false;
  GameManager* gm = GameManager::Instance();
  VFXManager* vfx = Find<VFXManager>();
  if (npc_id == 9 && gm) gm->StopCountDownToSelfExplousion();
  if (npc_id == 4) {
    if (gm) gm->StopDrainHP();
    if (vfx) vfx->StopDrain();
  }
  if (npc_id != 4 && vfx) vfx->StopStrike(type);
  static constexpr int kDeathClips[] = {8, 9, 10};
  // The upper bound is exclusive, so the index is 0, 1 or 2.
  Sfx(kDeathClips[Rand().range_exclusive(0, 3)], 0.25f);
  const bool boss = gm && gm->cur_stage == gm->cur_maxstage;
  if (!boss) {
    Tweens()
        .move_to(object(), Add(start_pos, engine::Vec3{0.0f, -20.0f, 15.0f}), 0.4f)
        .ease(Ease::back_in);
    // Only the turn carries the call to SelfDestroy(), so the card is destroyed once; the drop
    // beside it lasts the same 0.4 s.
    Tweens()
        .rotate_to(object(), Add(start_rot, engine::Vec3{30.0f, 0.0f, 0.0f}), 0.4f)
        .ease(Ease::sine_in_out)
        .on_complete(this, &CardView::SelfDestroy);
  } else {
    Tweens().move_to(object(), start_pos, 0.2f).ease(Ease::sine_in_out);
    Tweens().rotate_to(object(), start_rot, 0.2f).ease(Ease::back_out);
    start_routine(BossDeadAnimation());
  }
}

engine::Routine CardView::BossDeadAnimation() {
  if (engine::ParticleSystem* fx = dead_effect.get()) fx->play();
  // Parts that are missing or hidden are skipped. The fade is over after 0.25 s, and the card
  // stays until 0.8 s so that the particles can play on.
  for (engine::SpriteRenderer* r : {border.get(), img.get(), element.get()})
    if (r && r->object().active_in_hierarchy()) Tweens().color_to(*r, engine::Color{1.0f, 1.0f, 1.0f, 0.0f}, 0.15f).delay(0.1f);
  co_await engine::seconds(0.8);
  SelfDestroy();
}

void CardView::SelfDestroy() {
  if (engine::SpriteRenderer* r = img.get()) r->sprite = nullptr;
  if (engine::SpriteRenderer* r = element.get()) r->sprite = nullptr;
  engine::Engine::current().destroy(&object());
}
