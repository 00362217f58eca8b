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
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/combat/StatusSystem.h"
#include "game/core/CoroutineUtil.h"
#include "game/core/Managers.h"
#include "game/core/PauseControl.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/AdventureSystem.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/VFXManager.h"

using RPG::MegaInt;

namespace {


// A missing characteristic gives 1, so the damage product in Hit() is left unchanged by it.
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

// Without an achievements manager the count is dropped silently.
void AddAchiv(int _type, int _count) {
  if (AchivementsManager* achivs = AchivementsManager::Instance()) achivs->AddAchiv(_type, _count);
}

constexpr int kAchivTap = 0;
constexpr int kAchivCrit = 1;

}  // namespace

// The caller changes cur_enemy_hp first; the bar's fill and its "current/maximum" text are both
// computed here from the fields.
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

// The window opens with the first blow that finds no HitCounter() running. With a cap of 5, blows
// find the counter at 0 to 4 and pass, and a sixth finds 5 and is refused until the routine clears
// it. Without a balance manager the cap is 0. While nowHoldSpecial is set, blows inside an open
// window skip the cap but are still counted.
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

// The window's length is read once, as the routine starts, so a change of m_TicTimeForTapHits by
// freeze or shock takes hold from the next window, while the cap is read anew at each blow.
engine::Routine GameManager::HitCounter() {
  BalanceManager* balance = BalanceManager::Instance();
  co_await CoroutineUtil::WaitForRealTime(balance ? balance->m_TicTimeForTapHits : 0.0f);
  // Handle and counter are cleared together: the next blow then opens a new window and starts
  // counting from zero.
  m_HitCounter.reset();
  m_hitsCounter = 0;
}

// Checks come first, then the elemental parts, the physical part, the hit test, healing, the fury
// bonus, armour or hit points, and last statuses and meters. The gate counts the blow before the
// other checks, so one dropped below has still used a place in the window.
void GameManager::Hit() {
  if (!AllowHit()) return;
  CardView* card = cur_enemy_view.get();
  if (card && card->GetCurrentState() == NPCState::SelfDetonation) return;
  if (isChangeEnemy || isMove) return;
  if (NavigationManager* nav = Find<NavigationManager>())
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
  // These are factors, not reductions: 1 leaves the damage as it is, 0 removes it and more than 1
  // raises it.
  const std::array<float, 4> resist = {cur_enemy.resist_fire, cur_enemy.resist_ice, cur_enemy.resist_poison,
                                       cur_enemy.resist_shock};
  // The order fire, ice, poison, shock is shared by resist, parts and special. Index e stands for
  // damage type e + 1, enemy type e + 1, status e and floater e + 3, so a change of order must be
  // made in all of them.
  std::array<MegaInt*, 4> parts = {&m_fire_dmg, &m_ice_dmg, &m_poison_dmg, &m_shock_dmg};
  for (size_t e = 0; e < 4; ++e) *parts[e] = rpg->GetDamage(static_cast<int>(e) + 1) * NonNegative(m * resist[e]);
  // An enemy of type 2 clears parts[1], the ice part. Type 0 clears nothing.
  if (cur_enemy.enemy_type >= 1 && cur_enemy.enemy_type <= 4) *parts[static_cast<size_t>(cur_enemy.enemy_type - 1)] = MegaInt();
  m_element_dmg = m_fire_dmg + m_ice_dmg + m_poison_dmg + m_shock_dmg;

  if (m_element_dmg <= 0) {
    rpg->SwitchToPhysDmg();
    FrameServices::Current().RunSFX(1, 0.35f);
  } else {
    FrameServices::Current().RunSFX(rpg->GetDmgType() + 12, 0.35f);
  }

  AddAchiv(kAchivTap, 1);
  if (card) card->Hit();

  // Physical part.
  const float b = user.cur_test_lvl <= test_lvl_bonus_after_rebirth ? 1.25f : 1.0f;
  // With a base of 100, b at 1.25, a combo of 2, a resistance factor of 0.5 and the other two at
  // 1, the result is 125.
  MegaInt phys = rpg->GetDamage(0) * NonNegative(b * (((cur_combo_counter * cur_enemy.resist_phys) * up_dmg) * soul_dmg));
  // The boss factor raises the physical part alone; the elemental parts were already summed
  // without it.
  if (cur_stage == cur_maxstage) phys = phys * NonNegative(user.boss_dmg);
  // Raised to One before the hit test, so a blow on an enemy with a physical factor of 0 still
  // starts from One.
  if (phys <= 0) phys = MegaInt::One;

  // Hit test against the enemy's agility.
  const MegaInt enemy_agility = rpg->GetEnemyAgility() * NonNegative(cur_enemy.agility);
  // One draw decides the whole hit test, so the branches below share its ranges.
  const float r = random.value();
  bool miss = false;
  // With enough precision a blow cannot miss, only be weakened. At a ratio of 0.5 a draw up to 0.1
  // weakens it, and with enough accuracy too the factor is 1 - 0.6 * 0.5 = 0.7. With too little
  // accuracy it is 0.4.
  if (user.precision >= enemy_agility) {
    if (r <= 0.2f * RPGSystem::GetMegaIntPercent(enemy_agility, user.precision)) {
      if (user.accuracy >= enemy_agility)
        phys = phys * NonNegative(1.0f - 0.6f * RPGSystem::GetMegaIntPercent(enemy_agility, user.accuracy));
      else
        phys = phys * 0.4f;
      if (phys <= 0) phys = MegaInt::One;
    }
  } else if (r < 0.2f) {
    // Only the physical part is lost. The elemental sum is still subtracted below, and its
    // statuses can still be set.
    miss = true;
    phys = MegaInt::Zero;
  } else {
    // Below the needed precision there is no full hit: a draw under 0.2 misses and the rest deal
    // 40 percent.
    phys = phys * 0.4f;
  }
  int floater = miss ? 2 : 0;

  // Vampiric healing, never above the maximum.
  if (!miss && user.vampiric > 0.0f && user.cur_hp < user.hp) {
    // Healing is taken from the physical part before the fury bonus is added, with One as the
    // least amount.
    MegaInt heal = phys * user.vampiric;
    if (heal < MegaInt::One) heal = MegaInt::One;
    user.cur_hp = user.cur_hp + heal;
    if (user.cur_hp > user.hp) user.cur_hp = user.hp;
    CombatServices::Current().UpdateHPViews(true);
  }

  // The active icon itself serves as the fury flag. The bonus is 2 percent of the enemy's maximum,
  // 200 for 10000, and it comes after the hit test, so it is added to a miss as well.
  if (engine::Object* fury = ancient_fury_icon.get(); fury && fury->active_self()) phys = phys + enemy_hp * 0.02f;

  // Armour takes the whole blow; nothing beyond it passes to the hit points. When the destroy roll
  // succeeds, the armour is gone and this blow does nothing else to it or to the hit points.
  if (cur_enemy.armor > 0.0f && cur_enemy_armor.Length() >= 1) {
    if (random.value() < user.chance_destroy_armor)
      cur_enemy_armor = MegaInt();
    else
      cur_enemy_armor = cur_enemy_armor - phys - m_element_dmg;
    ShowEnemyArmorBar(true);
  } else {
    // Hit points are only lowered here. The death of the enemy is left to the per-frame kill
    // check.
    cur_enemy_hp = cur_enemy_hp - phys - m_element_dmg;
    ShowEnemyHPBar(true);
  }

  if (isCrit) {
    if (!miss) {
      AddAchiv(kAchivCrit, 1);
      floater = 1;
    }
    // Cleared after a miss too, so a critical mark is not carried over to the next blow.
    isCrit = false;
  }
  if (DamagePool* pool = damage_pool.get()) pool->AddDamage(phys.ToString(), floater);
  // The record compares the physical part with the fury bonus, without the elemental parts.
  if (phys > user.max_dmg_all_time) user.max_dmg_all_time = phys;

  const std::array<float, 4> special = {user.special_fire, user.special_ice, user.special_poison, user.special_shock};
  StatusSystem* statuses = StatusSystem::Instance();
  for (size_t e = 0; e < 4; ++e) {
    // An element that dealt nothing, for instance the enemy's own, shows no number and cannot set
    // its status.
    if (*parts[e] <= 0) continue;
    if (DamagePool* pool = damage_pool.get()) pool->AddDamage(parts[e]->ToString(), static_cast<int>(e) + 3);
    if (random.value() < special[e]) statuses->EnemyStatus(static_cast<int>(e));
  }
  if (!(phys <= 0) && random.value() < user.special_stun) statuses->EnemyStatus(4);

  // A miss is counted like a hit, while blows refused by the checks at the top never get here and
  // build no meter.
  ++user.tap_count;
  ++user.m_HitCount;
  MeterStep();
}

// Ticks do not go through AllowHit() or MeterStep(), so they use up no tap and build no combo.
// They follow the same rule as a blow: armour first, with no remainder passed on. An id other than
// 0 or 2 deals zero.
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
  FrameServices::Current().RunSFX(12, -1.0f);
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

// Besides scaling the hit points, this brings in a new enemy. A change already running is left to
// finish, so that two never overlap.
void GameManager::SetEnemyHP(float _mul) {
  ChangeEnemyHP(_mul);
  if (!is_running(m_GettingNewEnemy)) m_GettingNewEnemy = start_routine(GetNewEnemy(false));
}

// On an enemy without armour the card takes a fifth of the maximum hit points instead: 200 of
// 1000, whatever is left.
void GameManager::DestroyArmor() {
  if (!(cur_enemy_armor <= 0)) {
    cur_enemy_armor = MegaInt();
    ShowEnemyArmorBar(true);
  } else {
    cur_enemy_hp = cur_enemy_hp - enemy_hp * 0.2f;
    ShowEnemyHPBar(true);
  }
}

// Based on the maximum, so the reward does not shrink as the enemy loses hit points.
MegaInt GameManager::GetExpEnemy() { return enemy_hp * cur_enemy.exp; }

// ----- the enemy's strikes and the player's death -----

namespace {

float UpReduceMonster() {
  DeadController* dead = DeadController::Instance();
  return dead ? dead->reduce_mnstr_hp : 1.0f;
}

// False means the strip refused the status and its effect must not start. Without a strip the
// effect runs anyway, just without an icon.
bool AddPlayerStatus(const std::string& _id) {
  StatusController* strip = StatusController::Instance();
  return !strip || strip->AddStatus(_id);
}

void RemovePlayerStatus(const std::string& _id) {
  if (StatusController* strip = StatusController::Instance()) strip->RemoveStatus(_id);
}

// The screen effect of a player status: 0 fire, 1 ice, 2 poison, 3 shock.
void UserElementEffect(int _id, bool _active) {
  if (VFXManager* vfx = Find<VFXManager>()) vfx->SetActiveUserElementEffect(_id, _active);
}

// Returns a reference so that the caller can refill the counter of a running effect in place. Ids
// other than 0 to 2 give the shock counter.
float& StatusCounter(GameManager& gm, int _id) {
  switch (_id) {
    case 0: return gm.fire_counter;
    case 1: return gm.ice_counter;
    case 2: return gm.poison_counter;
    default: return gm.shock_counter;
  }
}

}  // namespace

// Defences are tried in order: ancient fury, the held block, evasion of a strong attack, then
// armour. Each of them that applies ends the strike before the hit points are touched.
void GameManager::TakeDamage(bool _strong) {
  if (engine::Object* fury = ancient_fury_icon.get(); fury && fury->active_self()) {
    CombatServices::Current().ChangeHPStaminaPoints(FrameServices::Current().GetLocalText("invulnerable"), true, true);
    return;
  }
  // The comparison is strict: stamina of exactly MegaInt::_0100 does not pay for a block.
  if (nowHoldSpecial2 && user.cur_stamina > MegaInt::_0100) {
    user.cur_stamina = user.cur_stamina - MegaInt::_0100;
    CombatServices::Current().UpdateStaminaViews(true);
    CombatServices::Current().ChangeHPStaminaPoints(MegaInt::_0100.ToString(), false, false);
    return;
  }
  platform::Random& random = engine::Engine::current().random();
  float a = 1.0f;
  if (_strong) {
    if (random.value() < user.chance_evade_special_mnst_attack) return;
    a = 2.5f;
  }
  RPGSystem* rpg = RPGSystem::Instance();
  MegaInt dmg = rpg->GetEnemyDamage() * (a * cur_enemy.dmg);
  GameFlowManager* flow = GameFlowManager::Instance();
  const int state = flow ? flow->state : 0;
  // Early states soften the strike and skip resistances, statuses and critical strikes: 100
  // becomes 50 up to state 3 and 75 up to state 6. Without a flow manager the state counts as 0.
  if (state <= 3) {
    dmg = dmg * 0.5f;
  } else if (state <= 6) {
    dmg = dmg * 0.75f;
  } else {
    struct ElementRow {
      float resist;
      float chance;
      const char* id;
    };
    const ElementRow rows[] = {{user.resist_phys, 0.0f, nullptr},
                               {user.resist_fire, 0.25f, "0"},
                               {user.resist_ice, 0.05f, "1"},
                               {user.resist_poison, 0.1f, "2"},
                               {user.resist_shock, 0.1f, "3"}};
    // The enemy type picks the row, and an unknown type falls back to the physical row, which has
    // no status id. Type 2 reads the ice row: a 5 percent chance of status "1", lasting times[1].
    const int element = cur_enemy.enemy_type >= 0 && cur_enemy.enemy_type <= 4 ? cur_enemy.enemy_type : 0;
    const ElementRow& row = rows[element];
    // A resistance of 1 or more takes the whole strike, never adds to it.
    dmg = dmg * NonNegative(1.0f - row.resist);
    if (row.id && random.value() < row.chance) {
      BalanceManager* balance = BalanceManager::Instance();
      const float times[] = {balance ? balance->m_FireEffectTimeForPlayer : 0.0f,
                             balance ? balance->m_FreezeEffectTimeForPlayer : 0.0f,
                             balance ? balance->m_PoisonEffectTimeForPlayer : 0.0f,
                             balance ? balance->m_ShockEffectTimeForPlayer : 0.0f};
      const int id = element - 1;
      float& counter = StatusCounter(*this, id);
      // A running effect is only refilled. Its loop reads the same counter, so it lasts longer; a
      // second routine would count the same field down twice as fast.
      if (counter > 0.0f) {
        counter = times[id];
      } else if (AddPlayerStatus(row.id)) {
        switch (id) {
          case 0: start_routine(FireEffect(times[0])); break;
          case 1: start_routine(IceEffect(times[1])); break;
          case 2: start_routine(PoisonEffect(times[2])); break;
          default: start_routine(ShockEffect(times[3])); break;
        }
      }
    }
    // The base chance is 5 percent: a modification of 0.5 and a crit_chanse of 0.2 give 0.15.
    if (random.value() < cur_en_crit_power_modification * cur_enemy.crit_chanse + 0.05f) {
      const float k = random.range(1.2f, 1.5f);
      // The same k scales the strike and the durability taken off. With 100 damage, k at 1.2,
      // crit_power 2 and durability 50, the result is 240 - 60 = 180.
      dmg = dmg * NonNegative(k * cur_enemy.crit_power) - user.durability * k;
    }
  }
  CombatServices::Current().ChangeHPStaminaPoints(dmg.ToString(), false, true);
  // Any armour left absorbs the whole strike, even a larger one, so the death check is not needed
  // on this path.
  if (!(user.cur_armor <= 0)) {
    user.cur_armor = user.cur_armor - dmg;
    if (GUIManager* gui = GUIManager::Instance())
      gui->SetProgress("PB_armor", RPGSystem::GetMegaIntPercent(user.cur_armor, user.armor),
                       user.cur_armor.ToString() + "/" + user.armor.ToString(), true);
    return;
  }
  user.cur_hp = user.cur_hp - dmg;
  // Runs before the views are refreshed, so they show the hit points after a possible restore.
  KillUser();
  CombatServices::Current().UpdateHPViews(true);
}

void GameManager::UpdateTapLimits() {
  BalanceManager* balance = BalanceManager::Instance();
  if (!balance) return;
  // The base is taken only when no lowered values are in force; saving again during an effect
  // would make the lowered caps permanent.
  if (!tap_limits_saved) {
    base_max_tap_hits = balance->m_MaxTapHitsPerTic;
    base_tic_time = balance->m_TicTimeForTapHits;
    tap_limits_saved = true;
  }
  // Recomputed from the base each time, so any order of starts and ends
  // comes back to the base values.
  balance->m_MaxTapHitsPerTic = base_max_tap_hits;
  balance->m_TicTimeForTapHits = base_tic_time;
  if (ice_counter > 0.0f) balance->ApplyFreezeLimits();
  if (shock_counter > 0.0f) balance->ApplyShockLimits();
  // Once neither effect runs the saved base is released, so the next effect picks up whatever the
  // balance manager holds by then.
  if (!(ice_counter > 0.0f) && !(shock_counter > 0.0f)) tap_limits_saved = false;
}

engine::Routine GameManager::FireEffect(float _time) {
  fire_counter = _time;
  // Fixed at the start at 5 percent of the enemy's strike, so a later change of enemy does not
  // alter a burn under way. At ten ticks a second that makes about half a strike per second.
  const MegaInt dmg = Require<RPGSystem>().GetEnemyDamage() * cur_enemy.dmg * 0.05f;
  UserElementEffect(0, true);
  while (fire_counter > 0.0f) {
    co_await engine::seconds(0.1);
    fire_counter -= 0.1f;
    if (!(user.cur_armor <= 0)) {
      user.cur_armor = user.cur_armor - dmg;
      if (GUIManager* gui = GUIManager::Instance())
        gui->SetProgress("PB_armor", RPGSystem::GetMegaIntPercent(user.cur_armor, user.armor),
                         user.cur_armor.ToString() + "/" + user.armor.ToString(), true);
    }
    user.cur_hp = user.cur_hp - dmg;
    KillUser();
    CombatServices::Current().UpdateHPViews(true);
  }
  UserElementEffect(0, false);
  RemovePlayerStatus("0");
}

// Poison goes straight to the hit points, past the armour.
engine::Routine GameManager::PoisonEffect(float _time) {
  poison_counter = _time;
  const MegaInt dmg = Require<RPGSystem>().GetEnemyDamage() * cur_enemy.dmg * 0.7f;
  int cp_dmg_count = 0;
  while (poison_counter > 0.0f) {
    co_await engine::seconds(0.1);
    poison_counter -= 0.1f;
    // Fourteen steps are counted and the fifteenth deals the damage, so it falls every 1.5
    // seconds. A shorter effect deals none.
    if (cp_dmg_count >= 14) {
      cp_dmg_count = 0;
      user.cur_hp = user.cur_hp - dmg;
      UserElementEffect(2, true);
      KillUser();
      CombatServices::Current().UpdateHPViews(true);
    } else {
      ++cp_dmg_count;
    }
  }
  RemovePlayerStatus("2");
}

engine::Routine GameManager::IceEffect(float _time) {
  // Set before UpdateTapLimits(), which decides from the counters whether freeze applies; for the
  // same reason it is zeroed before the second call.
  ice_counter = _time;
  UserElementEffect(1, true);
  if (PauseControl* pause = PauseControl::Instance()) pause->UpdateCounter();
  UpdateTapLimits();
  while (ice_counter > 0.0f) {
    co_await engine::seconds(0.1);
    ice_counter -= 0.1f;
  }
  ice_counter = 0.0f;
  if (PauseControl* pause = PauseControl::Instance()) pause->UpdateCounter();
  UpdateTapLimits();
  UserElementEffect(1, false);
  RemovePlayerStatus("1");
}

// Deals no damage; like freeze it works through the tap limits, and the counter must be changed
// before each UpdateTapLimits() call.
engine::Routine GameManager::ShockEffect(float _time) {
  shock_counter = _time;
  UserElementEffect(3, true);
  UpdateTapLimits();
  while (shock_counter > 0.0f) {
    co_await engine::seconds(0.1);
    shock_counter -= 0.1f;
  }
  shock_counter = 0.0f;
  UpdateTapLimits();
  UserElementEffect(3, false);
  RemovePlayerStatus("3");
}

// Called after each loss of hit points. The outcomes are tried in order: a restore by chance, the
// end of a running adventure, and only then a counted death with its mark and step back.
void GameManager::KillUser() {
  userIsKilled = false;
  // A death already being handled waits for its enemy replacement.
  if (now_kill_user) return;
  if (!(user.cur_hp <= 0)) return;
  if (engine::Engine::current().random().value() < user.chance_restore_hp) {
    DeadController* dead = DeadController::Instance();
    // With a maximum of 1000 and reduce_user_hp at 0.8 the player returns with 400.
    user.cur_hp = user.hp * (0.5f * (dead ? dead->reduce_user_hp : 1.0f));
    CombatServices::Current().UpdateHPViews(false);
    return;
  }
  AdventureSystem* adventure = AdventureSystem::Instance();
  // A death inside an adventure just ends it: no death mark is added and now_kill_user stays
  // unset.
  if (adventure && adventure->cur_adventure != -1) {
    adventure->StopAdveture(true);
    return;
  }
  if (DeadController* dead = DeadController::Instance()) dead->AddDeathMark();
  // Keeps further burn or poison ticks from counting the same death again until the enemy
  // replacement clears it.
  now_kill_user = true;
  userIsKilled = true;
  if (GameBlocker* blocker = m_GameBlocker.get()) blocker->BlockGame();
  if (back_level) return;
  // An enemy change under way (just after a kill, a boss's delay) would
  // refuse the strip's step and the replacement alike, leaving the enemy
  // unkillable: the death goes on when the change ends.
  if (isChangeEnemy || is_running(m_GettingNewEnemy)) {
    death_after_change = true;
    // Remembered now, because the running change will overwrite cur_enemy.
    death_killer_id = cur_enemy.id;
    return;
  }
  StepBackAfterDeath();
}

void GameManager::StepBackAfterDeath() {
  LevelSelector* strip = lvl_selector.get();
  const bool back_before = back_level;
  // Prev() is judged by its effect: an unchanged back_level means the strip did not step back.
  if (strip) strip->Prev(true);
  // The strip could not step back (level 1, the last mark, a move still
  // locked after a load): the enemy is replaced without rewards all the
  // same, so the fight goes on.
  if (back_level == back_before && !is_running(m_GettingNewEnemy)) {
    // Set before the routine starts, so the replacement it makes gives no rewards.
    no_drop = true;
    m_GettingNewEnemy = start_routine(GetNewEnemy(false));
  }
}

void GameManager::EndEnemyChange() {
  if (!death_after_change) return;
  // Cleared first, so one postponed death is handled once even if the step back starts another
  // change.
  death_after_change = false;
  // Another replacement without rewards has cleared the death meanwhile.
  if (!now_kill_user || back_level) return;
  StepBackAfterDeath();
  // The enemy that killed is the one the back-level mode brings back, not
  // the one the change brought in.
  if (back_level) old_cur_enemy_id = death_killer_id;
}

void GameManager::SpecialAbhorrentLogic() {
  // Works only on a nearly fresh enemy. With a maximum of 1000 and a factor of 1 the threshold is
  // 900: 960 drops to 240, while 899 is left alone.
  if (cur_enemy_hp >= enemy_hp * (UpReduceMonster() * 0.9f)) {
    cur_enemy_hp = cur_enemy_hp * 0.25f;
    if (CardView* card = cur_enemy_view.get()) card->AddMiazms();
    ShowEnemyHPBar(true);
  }
}

// Four percent of the enemy's plain strike, without the player's resistances or the state factors
// of TakeDamage().
MegaInt GameManager::GetDamageForDrain() { return Require<RPGSystem>().GetEnemyDamage() * cur_enemy.dmg * 0.04f; }

float GameManager::GetUserHPPercentage() { return RPGSystem::GetMegaIntPercent(user.cur_hp, user.hp); }
