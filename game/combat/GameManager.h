// The battle manager of the scene "Game": owns the player record and the soul
// record, brings the other managers up in a fixed order, receives the events
// of RPGSystem and runs the fight's routines. Its fields, in declaration
// order, are the battle's state that every subsystem reads.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphic.h"
#include "engine/math.h"
#include "engine/particles.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/character/IRPGEvent.h"
#include "game/character/SoulInfo.h"
#include "game/combat/NPCSystem.h"
#include "game/core/MegaInt.h"
#include "game/core/SingletonCrossScene.h"
#include "game/core/UserInfo.h"

class DamagePool;
class SoulsCostPool;
class ChangeHPStaminaPool;
class LevelSelector;
class SignCoverFlow;
class CardCoverFlow;
class MonsterCardCoverFlow;
class SignSwitcher;
class ComboControl;
class BuyBtnController;
class EnemyHPControl;
class UserFireController;
class UVTextureAnimator3;
class GameBlocker;
class CardView;
namespace engine {
class AudioClip;
class Button;
}  // namespace engine
// The yields of the drop tables; defined with the drop tables.
enum class DropType : int;
enum class DropDimMstr : int;

class GameManager : public SingletonCrossScene<GameManager>, public IRPGEvent {
 public:
  UserInfo user;
  SoulInfo soul;
  engine::Ref<engine::Object> game_ui;
  engine::Ref<DamagePool> damage_pool;
  engine::Ref<SoulsCostPool> cost_pool;
  engine::Ref<ChangeHPStaminaPool> hpstamina_pool;
  engine::Template card_obj;
  engine::Ref<LevelSelector> lvl_selector;
  engine::Ref<SignCoverFlow> sign_coverflow;
  engine::Ref<CardCoverFlow> card_coverflow;
  engine::Ref<MonsterCardCoverFlow> monster_card_coverflow;
  engine::Ref<SignSwitcher> sign_switcher;
  engine::Ref<ComboControl> combo;
  engine::Ref<BuyBtnController> buy_btn_control;
  std::vector<engine::SpritePtr> npc_borders;
  std::vector<std::shared_ptr<const engine::AudioClip>> card_sound_effects;
  engine::Ref<EnemyHPControl> en_hp_control;
  engine::Ref<UserFireController> user_fire;
  std::vector<engine::Ref<engine::ParticleSystem>> tapvfx;
  std::vector<engine::Ref<engine::ParticleSystem>> holdvfx;
  engine::Ref<UVTextureAnimator3> shield_effect;
  engine::Ref<engine::Object> ancient_fury_icon;
  engine::Ref<engine::Image> toogle_arrow;
  std::array<engine::Ref<engine::Object>, 2> arrow_highlights;
  engine::Ref<engine::Image> magic_pb;
  engine::Ref<engine::Image> magic_full;
  std::vector<engine::SpritePtr> magic_pb_sprites;
  std::vector<engine::Ref<engine::Object>> stat_hints;
  engine::Ref<GameBlocker> m_GameBlocker;
  int32_t m_hitsCounter = 0;
  bool back_level = false;
  bool did_sign_switch = false;
  bool return_mnstr = false;
  int32_t cur_stage = 1;
  int32_t cur_maxstage = 10;
  engine::RoutineHandle m_SelfExplosiontimer;
  engine::RoutineHandle m_GettingNewEnemy;
  engine::RoutineHandle m_LifeDrainTimer;
  bool m_IsLoadedFromSave = false;
  NPCInfo m_LoadNPCInfo;
  int32_t m_LoadedEnemyStrong = 0;
  RPG::MegaInt m_LoadedEnemyCurrentHp;
  RPG::MegaInt m_LoadedEnemyCurrentArmor;
  engine::RoutineHandle m_HitCounter;
  int32_t test_lvl_bonus_after_rebirth = 0;
  DropType drop_from_boss{};
  bool now_sign_switch = false;
  RPG::MegaInt enemy_hp;
  RPG::MegaInt cur_enemy_hp;
  RPG::MegaInt cur_exp;
  RPG::MegaInt enemy_armor;
  RPG::MegaInt cur_enemy_armor;
  float concentration_counter = 0.0f;
  float max_concentration_counter = 0.0f;
  float fury_counter = 0.0f;
  bool now_con_count = false;
  bool now_fury_count = false;
  float cur_combo_counter = 1.0f;
  RPG::MegaInt m_fire_dmg;
  RPG::MegaInt m_ice_dmg;
  RPG::MegaInt m_poison_dmg;
  RPG::MegaInt m_shock_dmg;
  RPG::MegaInt m_element_dmg;
  bool isChangeEnemy = false;
  engine::Ref<CardView> cur_enemy_view;
  NPCInfo cur_enemy;
  int32_t old_cur_enemy_id = 0;
  int32_t cur_enemy_strong = 0;
  float cur_en_crit_power_modification = 0.0f;
  float cur_en_hp_power_modification = 0.0f;
  bool isCrit = false;
  bool isMove = false;
  bool no_drop = false;
  bool kamikadze = false;
  bool nowStopAdventure = false;
  bool nowHold = false;
  bool nowHoldSpecial = false;
  bool nowHoldSpecial2 = false;
  bool nowHoldSpecial3 = false;
  int32_t tap_fx_id = -1;
  int32_t ancient_fury_counter = 0;
  int32_t fix_fast = 0;
  float poison_counter = 0.0f;
  float ice_counter = 0.0f;
  float shock_counter = 0.0f;
  float fire_counter = 0.0f;
  bool now_kill_user = false;
  bool userIsKilled = false;
  bool now_ancientfury = false;
  engine::Vec3 scan_pos;
  engine::Vec3 screen_point;
  std::map<int, bool> tap_on_ui;
  int32_t fix_for_defend_sign = 0;

  // A death that came while an enemy change ran: its step back (or its
  // replacement of the enemy) follows when that change ends. The enemy in
  // play at the death is the one the back-level mode brings back.
  bool death_after_change = false;
  int32_t death_killer_id = 0;

  // Set by the scene "Game": its first run reads the database and the save
  // and starts the game. A manager made by the accessor elsewhere (tools,
  // tests of other subsystems) stays a plain holder of the records.
  bool run_startup = false;

  // ----- start-up, rebirth, adventures (battle start-up) -----
  // Hands the screens the battle's operations they trigger.
  // Subscribes the enemy name to the language switch.
  void awake() override;
  void start() override;
  void StartGame();
  void InitAfterLoadRPGSystem(bool _start_new_game);
  void EventHandler(int _eventid, const std::string& _params) override;
  void StartAdveture();
  void StopAdveture(bool kill_cur_enemy);
  void PrepareToNewGame();
  void StartNewGame();
  void ResetElementStatuses();
  void DeleteSave();

  // ----- player actions and vitals -----
  void UpVigor();
  void UpDexterity();
  void UpWillpower();
  void UpCharacteristicDown(int _id);
  void UpCharacteristicUp();
  // Press starts the held repeat; release and cancel (the pointer leaving,
  // the button hiding, the app losing focus) stop it.
  void BindBuyButton(engine::Button& _button, int _id);
  void ShowHint(int _id);
  void HideHint(int _id);
  void GetPassiveWisps();
  void DoublePassiveWisps();
  void RestoreUserHP();
  void RestoreUserStamina();
  void UpdateUserParamsContent();
  void StartIncConcentration();
  void StartRegens();
  bool nowSignSwitch() const { return now_sign_switch; }
  void nowSignSwitch(bool _value);
  void ChangeToggleSprite(int _id);
  void StartDrainHP();
  void StopDrainHP();
  void CountDownToSelfExplousion();
  void StopCountDownToSelfExplousion();
  void ExplosionDamage();

  // ----- what the fight offers the walk, the marks and the lock -----
  void StartBattle();
  void KillUser();
  // The enemy change (the draw and the card join with the fight).
  engine::Routine GetNewEnemy(bool _start);
  void KillCurEnemyWithoutDrop();

  // ----- routines -----
  engine::Routine StaminaRegen();
  engine::Routine HPRegen();
  engine::Routine PassiveDMG();
  engine::Routine TutorialDelay();
  engine::Routine WaitToServerResponce();
  engine::Routine ConcentrationCounter();
  engine::Routine UpCharacteristicBatch(int _id);
  engine::Routine DrainHP();
  engine::Routine StartCountDownToSelfExplousion();

  // The running stamina and concentration routines: one of each at a time.
  engine::RoutineHandle m_StaminaRegen;
  engine::RoutineHandle m_ConcentrationCounter;
  engine::RoutineHandle m_UpCharacteristicBatch;
  // Purchases the held repeat has made (tests, statistics).
  int batch_purchases = 0;

 private:
  void SetComboText(bool _init);
  // The location level (at least 1) and the stage (1..cur_maxstage) as the
  // game can play them, with a log line for a value it had to change.
  void ClampLevelAndStage();

  // ----- the fight -----
 public:
  // The tap-rate gate every blow passes first; false refuses the blow.
  bool AllowHit();
  // One blow of the player on the enemy in play.
  void Hit();
  // One burn (0) or poison (2) tick on the enemy.
  void MonsterTakeDmg(int _id);
  // Direct changes made by spell cards.
  void ChangeEnemyHP(float _mul);
  void SetEnemyHP(float _mul);
  void DestroyArmor();
  RPG::MegaInt GetExpEnemy();
  engine::Routine HitCounter();

  // The per-frame step: touches, then the kill check.
  void update() override;
  void KillCheck();
  void KillCurEnemy();
  engine::Routine DelayOnBoss();
  engine::Routine DelayOnBossDimension();
  void Drop();
  void DropBoss(DropType _type);
  void DropBossDimension(DropDimMstr _dr_type);
  void NextLevel();
  void ChangeEaseMonsters();
  void UpdateEnemyName();
  // The save section "CurrentEnemyInfo".
  std::string Save() const;
  void Load(const std::string& _text);
  // Ire of Ancients: 800 automatic blows, one per 0.05 s.
  void StartAncientFury();
  engine::Routine AcientFury();

  // Touches and holds.
  void HandleTouches();
  void RegisterTapOnUI(int _finger_id, bool _state);
  engine::Routine Hold();
  engine::Routine AnimShieldFade(bool _reverse);
  // Concentration, fury and combo after a counted blow.
  void MeterStep();
  engine::Routine FuryCounter();
  void AddToAncientFuryCounter(int _count) { ancient_fury_counter += _count; }

  // An enemy strike on the player (`_strong` for a strong attack).
  void TakeDamage(bool _strong);
  void SpecialAbhorrentLogic();
  RPG::MegaInt GetDamageForDrain();
  float GetUserHPPercentage();
  // The player's statuses, each for `_time` seconds.
  engine::Routine FireEffect(float _time);
  engine::Routine IceEffect(float _time);
  engine::Routine PoisonEffect(float _time);
  engine::Routine ShockEffect(float _time);
  // The tap caps: the base values, lowered while freeze or shock runs.
  void UpdateTapLimits();
  bool tap_limits_saved = false;
  int32_t base_max_tap_hits = 0;
  float base_tic_time = 0.0f;

 private:
  // The stage after a kill: the next stage, or the next level after the boss.
  void AdvanceStage();
  // The rest of a death outside the back-level mode: the strip steps back
  // with a new enemy, or, where it cannot, the enemy is replaced without
  // rewards; either clears now_kill_user.
  void StepBackAfterDeath();
  // The end of every enemy change: a death that came during it goes on.
  void EndEnemyChange();
  void SetEnemyNameLabel(int _tier);
  // A touch outside the interface ended (`_released`) or was cancelled.
  void EndTouch(bool _released);
  void StopHolds();
  // The enemy's hit-point and armour bars with their texts.
  void ShowEnemyHPBar(bool _anim);
  void ShowEnemyArmorBar(bool _anim);
};
