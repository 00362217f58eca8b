// The fight: the tap-rate gate, the damage of one blow, the status ticks on
// the enemy and the spell cards' direct changes.
#include <array>

#include "engine/engine.h"
#include "game/character/RPGSystem.h"
#include "game/combat/BalanceManager.h"
#include "game/combat/CardView.h"
#include "game/combat/CombatServices.h"
#include "game/combat/DamagePool.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/combat/StatusSystem.h"
#include "game/core/CoroutineUtil.h"
#include "game/core/PauseControl.h"
#include "game/rewards/AchivementsManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"

using RPG::MegaInt;

namespace {

CombatServices& Services() { return CombatServices::Current(); }

float SoulValue(const SoulInfo& soul, const char* key) {
  const SoulCharacteristic* c = soul.characteristics.find(key);
  return c ? c->val : 1.0f;
}

float UpUserDmg() {
  DeadController* dead = DeadController::Instance();
  return dead ? dead->up_user_dmg : 1.0f;
}

// A damage factor below zero would give zero with a log line; it means no damage.
float NonNegative(float f) { return f > 0.0f ? f : 0.0f; }

void AddAchiv(int _type, int _count) {
  if (AchivementsManager* achivs = AchivementsManager::Instance()) achivs->AddAchiv(_type, _count);
}

constexpr int kAchivTap = 0;
constexpr int kAchivCrit = 1;

}  // namespace

void GameManager::ShowEnemyHPBar(bool _anim) {
  if (GUIManager* gui = GUIManager::Instance())
    gui->SetProgress("PB_enemy_hp", RPGSystem::GetMegaIntPercent(cur_enemy_hp, enemy_hp),
                     cur_enemy_hp.ToString() + "/" + enemy_hp.ToString(), _anim);
}

void GameManager::ShowEnemyArmorBar(bool _anim) {
  if (GUIManager* gui = GUIManager::Instance())
    gui->SetProgress("PB_enemy_armor", RPGSystem::GetMegaIntPercent(cur_enemy_armor, enemy_armor),
                     cur_enemy_armor.ToString() + "/" + enemy_armor.ToString(), _anim);
}

bool GameManager::AllowHit() {
  BalanceManager* balance = BalanceManager::Instance();
  const int32_t cap = balance ? balance->m_MaxTapHitsPerTic : 0;
  if (!is_running(m_HitCounter)) {
    m_HitCounter = start_routine(HitCounter());
    if (m_hitsCounter >= cap) return false;
  } else if (!nowHoldSpecial && m_hitsCounter >= cap) {
    return false;
  }
  ++m_hitsCounter;
  return true;
}

engine::Routine GameManager::HitCounter() {
  BalanceManager* balance = BalanceManager::Instance();
  co_await CoroutineUtil::WaitForRealTime(balance ? balance->m_TicTimeForTapHits : 0.0f);
  m_HitCounter.reset();
  m_hitsCounter = 0;
}

void GameManager::Hit() {
  if (!AllowHit()) return;
  CardView* card = cur_enemy_view.get();
  if (card && card->GetCurrentState() == NPCState::SelfDetonation) return;
  if (isChangeEnemy || isMove) return;
  if (NavigationManager* nav = engine::Engine::current().find_first_active<NavigationManager>())
    if (!nav->nowGameScreen()) return;
  if (TutorialManager* tutorial = TutorialManager::Instance(); tutorial && tutorial->nowTutorial) return;
  if (LevelSelector* strip = lvl_selector.get(); strip && strip->isAnimSwitch) return;
  if (PauseControl* pause = PauseControl::Instance()) pause->UpdateCounter();

  RPGSystem* rpg = RPGSystem::Instance();
  platform::Random& random = engine::Engine::current().random();
  const float up_dmg = UpUserDmg();
  const float soul_dmg = SoulValue(soul, "dmg");

  // Elemental parts, then the enemy's own element gives nothing.
  const float m = cur_combo_counter * up_dmg * soul_dmg;
  const std::array<float, 4> resist = {cur_enemy.resist_fire, cur_enemy.resist_ice, cur_enemy.resist_poison,
                                       cur_enemy.resist_shock};
  std::array<MegaInt*, 4> parts = {&m_fire_dmg, &m_ice_dmg, &m_poison_dmg, &m_shock_dmg};
  for (size_t e = 0; e < 4; ++e) *parts[e] = rpg->GetDamage(static_cast<int>(e) + 1) * NonNegative(m * resist[e]);
  if (cur_enemy.enemy_type >= 1 && cur_enemy.enemy_type <= 4) *parts[static_cast<size_t>(cur_enemy.enemy_type - 1)] = MegaInt();
  m_element_dmg = m_fire_dmg + m_ice_dmg + m_poison_dmg + m_shock_dmg;

  if (m_element_dmg <= 0) {
    rpg->SwitchToPhysDmg();
    Services().RunSFX(1, 0.35f);
  } else {
    Services().RunSFX(rpg->GetDmgType() + 12, 0.35f);
  }

  AddAchiv(kAchivTap, 1);
  if (card) card->Hit();

  // Physical part.
  const float b = user.cur_test_lvl <= test_lvl_bonus_after_rebirth ? 1.25f : 1.0f;
  MegaInt phys = rpg->GetDamage(0) * NonNegative(b * (((cur_combo_counter * cur_enemy.resist_phys) * up_dmg) * soul_dmg));
  if (cur_stage == cur_maxstage) phys = phys * NonNegative(user.boss_dmg);
  if (phys <= 0) phys = MegaInt::One;

  // Hit test against the enemy's agility.
  const MegaInt enemy_agility = rpg->GetEnemyAgility() * NonNegative(cur_enemy.agility);
  const float r = random.value();
  bool miss = false;
  if (user.precision >= enemy_agility) {
    if (r <= 0.2f * RPGSystem::GetMegaIntPercent(enemy_agility, user.precision)) {
      if (user.accuracy >= enemy_agility)
        phys = phys * NonNegative(1.0f - 0.6f * RPGSystem::GetMegaIntPercent(enemy_agility, user.accuracy));
      else
        phys = phys * 0.4f;
      if (phys <= 0) phys = MegaInt::One;
    }
  } else if (r < 0.2f) {
    miss = true;
    phys = MegaInt::Zero;
  } else {
    phys = phys * 0.4f;
  }
  int floater = miss ? 2 : 0;

  // Vampiric healing, never above the maximum.
  if (!miss && user.vampiric > 0.0f && user.cur_hp < user.hp) {
    MegaInt heal = phys * user.vampiric;
    if (heal < MegaInt::One) heal = MegaInt::One;
    user.cur_hp = user.cur_hp + heal;
    if (user.cur_hp > user.hp) user.cur_hp = user.hp;
    Services().UpdateHPViews(true);
  }

  if (engine::Object* fury = ancient_fury_icon.get(); fury && fury->active_self()) phys = phys + enemy_hp * 0.02f;

  if (cur_enemy.armor > 0.0f && cur_enemy_armor.Length() >= 1) {
    if (random.value() < user.chance_destroy_armor)
      cur_enemy_armor = MegaInt();
    else
      cur_enemy_armor = cur_enemy_armor - phys - m_element_dmg;
    ShowEnemyArmorBar(true);
  } else {
    cur_enemy_hp = cur_enemy_hp - phys - m_element_dmg;
    ShowEnemyHPBar(true);
  }

  if (isCrit) {
    if (!miss) {
      AddAchiv(kAchivCrit, 1);
      floater = 1;
    }
    isCrit = false;
  }
  if (DamagePool* pool = damage_pool.get()) pool->AddDamage(phys.ToString(), floater);
  if (phys > user.max_dmg_all_time) user.max_dmg_all_time = phys;

  const std::array<float, 4> special = {user.special_fire, user.special_ice, user.special_poison, user.special_shock};
  StatusSystem* statuses = StatusSystem::Instance();
  for (size_t e = 0; e < 4; ++e) {
    if (*parts[e] <= 0) continue;
    if (DamagePool* pool = damage_pool.get()) pool->AddDamage(parts[e]->ToString(), static_cast<int>(e) + 3);
    if (random.value() < special[e]) statuses->EnemyStatus(static_cast<int>(e));
  }
  if (!(phys <= 0) && random.value() < user.special_stun) statuses->EnemyStatus(4);

  ++user.tap_count;
  ++user.m_HitCount;
}

void GameManager::MonsterTakeDmg(int _id) {
  StatusSystem* statuses = StatusSystem::Instance();
  MegaInt amount = MegaInt::Zero;
  int floater = 0;
  if (_id == 2) {
    amount = statuses->GetPoisonDmg(false);
    floater = 5;
  } else if (_id == 0) {
    amount = statuses->GetFireDmg(false);
    floater = 3;
  }
  if (CardView* card = cur_enemy_view.get()) card->Hit();
  Services().RunSFX(12, -1.0f);
  if (cur_enemy.armor > 0.0f && cur_enemy_armor.Length() >= 1) {
    cur_enemy_armor = cur_enemy_armor - amount;
    ShowEnemyArmorBar(true);
  } else {
    cur_enemy_hp = cur_enemy_hp - amount;
    ShowEnemyHPBar(true);
  }
  if (DamagePool* pool = damage_pool.get()) pool->AddDamage(amount.ToString(), floater);
}

void GameManager::ChangeEnemyHP(float _mul) {
  cur_enemy_hp = cur_enemy_hp * NonNegative(_mul);
  ShowEnemyHPBar(true);
}

void GameManager::SetEnemyHP(float _mul) {
  ChangeEnemyHP(_mul);
  if (!is_running(m_GettingNewEnemy)) m_GettingNewEnemy = start_routine(GetNewEnemy(false));
}

void GameManager::DestroyArmor() {
  if (!(cur_enemy_armor <= 0)) {
    cur_enemy_armor = MegaInt();
    ShowEnemyArmorBar(true);
  } else {
    cur_enemy_hp = cur_enemy_hp - enemy_hp * 0.2f;
    ShowEnemyHPBar(true);
  }
}

MegaInt GameManager::GetExpEnemy() { return enemy_hp * cur_enemy.exp; }
