// The battle manager of the scene "Game": owns the player record and the soul
// record, brings the other managers up in a fixed order, receives the events
// of RPGSystem and runs the fight's routines. Its fields, in declaration
// order, are the battle's state that every subsystem reads.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/graphic.h"
#include "engine/math.h"
#include "engine/particles.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/sprite.h"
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
}
// The yields of the drop tables; defined with the drop tables.
enum class DropType : int;

class GameManager : public SingletonCrossScene<GameManager> {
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
  std::vector<std::shared_ptr<engine::AudioClip>> card_sound_effects;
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
};
