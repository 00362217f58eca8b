// The enemy card on screen: its state machine, attack routines, hit
// reaction, status countdowns and death. One per enemy in play
// (GameManager.cur_enemy_view).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"

enum class NPCState : int {
  Start = 0,
  Idle = 1,
  Attack = 2,
  StrongAttack = 3,
  Frozen = 4,
  Dead = 5,
  SelfDetonation = 6,
};

class CardView : public engine::Behaviour {
 public:
  engine::Ref<engine::SpriteRenderer> img;
  engine::Ref<engine::SpriteRenderer> element;
  engine::Ref<engine::SpriteRenderer> border;
  engine::Ref<engine::SpriteRenderer> glow;
  engine::Ref<engine::Object> status;
  engine::Ref<engine::SpriteRenderer> status_icon;
  std::array<engine::Ref<engine::Object>, 4> elements;
  engine::Ref<engine::ParticleSystem> dead_effect;
  engine::Ref<engine::Object> burn_sprite;
  engine::Ref<engine::ParticleSystem> burn_effect;
  engine::Ref<engine::Object> frozen_sprite;
  engine::Ref<engine::Object> poison_sprite;
  engine::Ref<engine::Object> miazm_sprite;
  engine::Ref<engine::ParticleSystem> poison_effect;
  engine::Ref<engine::ParticleSystem> shock_effect;
  engine::Ref<engine::ParticleSystem> stun_effect;
  engine::Ref<engine::ParticleSystem> selfExplosion_effect;
  float attack_mult = 1.0f;
  int32_t npc_id = 0;
  engine::Vec3 start_pos;
  engine::Vec3 start_rot;
  NPCState state = NPCState::Start;
  bool dead = false;
  bool attack = false;
  int32_t type = 0;
  int32_t attack_wait_cycles = 1;
  int32_t count_strikes = 0;
  bool strong_attack = false;
  int32_t wait_before_first_attack = 0;
  int32_t wait_before_first_attack2 = 0;
  int32_t m_LastDeathMarkCount = 0;
  int32_t burn_counter = 0;
  int32_t frozen_counter = 0;
  NPCState tmp_state = NPCState::Start;
  int32_t poison_counter = 0;
  int32_t shock_counter = 0;
  int32_t stun_counter = 0;

  NPCState GetCurrentState() const { return state; }

  void start() override;
  void ActivateSelfdetonation() { state = NPCState::SelfDetonation; }
  void Spawn();
  void Fly();
  void Attack(bool _reverse);
  // The blow at the end of a lunge.
  void TakeDamage();
  engine::Routine TakeSecondDamage();
  void BlinkGlow();
  void RunStrikeEffect();
  void RunClawsEffect();
  void StopClawsEffect();
  void RunSFXEffect();
  engine::Routine UpdateAI();
  engine::Routine UpdateAILunge();
  engine::Routine UpdateAIDoubleStrike();
  engine::Routine UpdateAIDrain();
  engine::Routine KamiKaze();
  engine::Routine UpdateAINovice();
  void StartBlueBoom();
  engine::Routine WaitExplosion();
  engine::Routine DisableCardWithDelay(float _delay);
  void AddMiazms();
  engine::Routine BossDeadAnimation();
  void SelfDestroy();

  // The wait between attacks in ticks of 0.1 s, never below one tick.
  static int32_t AttackWaitCycles(float _mul_wait, float _attack_mult);

  // The attack routine's ticks, lunges and blows so far (tests, statistics).
  int32_t ticks = 0;
  std::vector<int32_t> lunge_ticks;
  std::vector<int32_t> blow_ticks;

  // The hit reaction (a short shake); the damage is the battle manager's.
  void Hit();
  void Dead();
  void ChangeSprite(const engine::SpritePtr& _sprite);
  void ChangeElement(const engine::SpritePtr& _sprite, int _type);
  void ChangeBorder(const engine::SpritePtr& _sprite);

  // Status countdowns, one tick per 0.2 s of game time.
  void StartBurn(int count);
  void StartPoisoned(int count);
  void StartFrozen(int count);
  void StartStun(int count);
  void StartShock(int count);

  // Hit reactions counted (tests, statistics).
  int32_t hits_taken = 0;
  // Seconds before a blast whose effect never ends goes off all the same.
  static constexpr double kMaxBlastWait = 1.0;

 private:
  engine::Routine DamageCountdown(int32_t CardView::*counter, int status, engine::Ref<engine::Object> CardView::*overlay,
                                  engine::Ref<engine::ParticleSystem> CardView::*effect);
  engine::Routine BurnCountdown();
  engine::Routine PoisonCountdown();
  engine::Routine FrozenCountdown();
  engine::Routine StunCountdown();
  engine::Routine ShockCountdown();
  void ShowStatusIcon(int _sprite_id);
  void HideStatusIcon();
  // Freeze and stun share the frozen state: the state before the first of
  // them comes back when the last one ends.
  void EnterHold();
  void LeaveHold();
  // One tick of the standard routine (shared with the lunging one after its opening).
  void StandardTick(int c, int& cycle_count, bool _strong_allowed);
  // One tick of each behaviour's routine.
  using TickFn = void (CardView::*)(int c, int& cycle_count);
  engine::Routine Ticks(TickFn tick);
  void TickStandard(int c, int& cycle_count);
  void TickLunge(int c, int& cycle_count);
  void TickDoubleStrike(int c, int& cycle_count);
  void TickDrain(int c, int& cycle_count);
  void TickKamiKaze(int c, int& cycle_count);
  void TickNovice(int c, int& cycle_count);
  bool lunge_pending = false;
};
