// The fight's kill road: the kill check, the rewards of a kill, the stage and
// level progress, the spawn of the next enemy and its save section.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/cards/MonsterCardManager.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/combat/CardView.h"
#include "game/combat/CombatMeters.h"
#include "game/combat/DeadController.h"
#include "game/combat/DropChanceLogic.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/combat/NPCSystem.h"
#include "game/combat/StatusSystem.h"
#include "game/core/GameSignals.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/NetworkManager.h"
#include "game/rewards/UrnSystem.h"
#include "game/rewards/WispManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/VFXManager.h"
#include "platform/analytics.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

using RPG::MegaInt;

namespace {

// Achievement ids: the first is passed to AddAchiv with an amount to add, the second to
// ChangeAchivVal with the finished level.
constexpr int kAchivKill = 2;
constexpr int kAchivLvlComplete = 3;

// -1 means no adventure is running, and a missing manager reads the same. 0 is a real adventure,
// so test against -1 and not for zero.
int CurAdventure() {
  AdventureSystem* adventure = AdventureSystem::Instance();
  return adventure ? adventure->cur_adventure : -1;
}

// The fallback of 1 leaves products unchanged. The same factor lowers a new enemy's starting hit
// points and the experience and dust its kill pays.
float ReduceMonsterHP() {
  DeadController* dead = DeadController::Instance();
  return dead ? dead->reduce_mnstr_hp : 1.0f;
}

// A characteristic the soul lacks counts as 1, neutral in the reward products.
float SoulValue(const SoulInfo& soul, const char* key) {
  const SoulCharacteristic* c = soul.characteristics.find(key);
  return c ? c->val : 1.0f;
}

// The screens' managers live in the game scene; without it there is nothing to show.
void Tutorial(int _id) {
  if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->GetTutorial(_id, true);
}

std::string LocalText(const char* key) {
  LanguageSystem* language = LanguageSystem::Instance();
  return language ? language->GetLocalText(key) : std::string();
}

}  // namespace

// ----- the kill check -----

void GameManager::update() {
  // Touches go first, so a tap that empties the enemy's hit points is seen by the kill check in
  // the same frame.
  HandleTouches();
  KillCheck();
}

// Polled from update, so it must start one kill per death. KillCurEnemy raises isChangeEnemy and
// GetNewEnemy lowers it once the next enemy stands; in between this returns at once.
void GameManager::KillCheck() {
  if (isChangeEnemy) return;
  // An enemy is in play once a spawn has given it hit points.
  if (enemy_hp <= 0 || !(cur_enemy_hp < MegaInt::One)) return;
  if (now_kill_user || is_running(m_GettingNewEnemy)) return;
  // The last stage has its own roads, which wait a second after the kill. An adventure's boss ends
  // the adventure instead of drawing another enemy.
  if (cur_stage == cur_maxstage) {
    m_GettingNewEnemy = start_routine(CurAdventure() != -1 ? DelayOnBossDimension() : DelayOnBoss());
  } else {
    m_GettingNewEnemy = start_routine(GetNewEnemy(false));
  }
}

// The kill is paid before the wait, so GetNewEnemy gets true and skips its own kill half;
// otherwise the boss would be paid twice.
engine::Routine GameManager::DelayOnBoss() {
  KillCurEnemy();
  co_await engine::seconds(1.0);
  // The draw runs inside this routine, so m_GettingNewEnemy tracks the wait too.
  co_await GetNewEnemy(true);
}

engine::Routine GameManager::DelayOnBossDimension() {
  // Must be up before KillCurEnemy, which uses it up and returns ahead of AdvanceStage, so an
  // adventure's boss does not raise the ordinary level.
  nowStopAdventure = true;
  KillCurEnemy();
  co_await engine::seconds(1.0);
  // The handle is let go before the adventure is stopped, so this routine no longer counts as the
  // running draw if that call leads to a new one.
  m_GettingNewEnemy.reset();
  if (AdventureSystem* adventure = AdventureSystem::Instance()) adventure->StopAdveture(false);
}

// ----- the kill -----

void GameManager::KillCurEnemy() {
  isChangeEnemy = true;
  if (EnemyHPControl* frame = en_hp_control.get()) frame->Close();
  CardView* card = cur_enemy_view.get();
  if (card) {
    platform::Random& random = engine::Engine::current().random();
    GameFlowManager* flow = GameFlowManager::Instance();
    const int state = flow ? flow->state : 0;
    const bool adventure = CurAdventure() != -1;
    // The boss stage and the urn exclude each other: an urn is tried on the stages before the
    // last. An ordinary boss drops something from flow state 16 on, and not on a level gone back
    // to.
    if (cur_stage == cur_maxstage) {
      if (adventure) {
        if (flow && flow->drop_chance)
          DropBossDimension(flow->drop_chance->GetDropDimension(static_cast<AdventureName>(CurAdventure())));
      } else if (state >= 16 && !back_level) {
        if (flow && flow->drop_chance) DropBoss(flow->drop_chance->GetDropBoss());
      }
    } else if (UrnSystem* urns = UrnSystem::Instance(); urns && urns->isDroped()) {
      Drop();
    }
    card->Dead();

    const float reduce = ReduceMonsterHP();
    const float reward = SoulValue(soul, "reward");
    const float a = adventure ? 3.0f : 1.0f;
    // For full hit points of 100, exp 0.5 and the other factors at 1, a kill gives 50 experience,
    // or 150 in an adventure.
    if (RPGSystem* rpg = RPGSystem::Instance()) rpg->UpSpiritLevel(enemy_hp * (((a * reduce) * cur_enemy.exp) * reward));
    if (GUIManager* gui = GUIManager::Instance()) gui->UpdateExpViews(true);

    // The onboarding step of the kill (tutorial stages, giftstone rewards).
    if (flow) flow->StepAtKill();

    // Dust, carried by white wisps.
    const int n = random.range_inclusive(3, 6);
    // The dust share grows with level: at level 10 it is 10 × 0.047 + 0.185 = 0.655 of full hit
    // points, or 3.275 in an adventure, before the other factors.
    const float level = static_cast<float>(user.cur_test_lvl);
    const float d = adventure ? 5.0f : 1.0f;
    const float factor =
        ((((level * 0.047f + 0.185f) * (d * reduce)) * cur_enemy.exp) * (user.drop_wisp_w + 1.0f)) * reward;
    MegaInt total = enemy_hp * factor;
    // State 0 pays tenfold; a missing GameFlowManager also reads as state 0.
    if (state <= 0) total = total * 10.0f;
    Tutorial(1);
    WispManager* wisps = WispManager::Instance();
    if (wisps) wisps->DropWhiteWisps(GameFlowManager::SplitDust(total, n));

    // Red wisps, carrying hit points.
    const float chance = flow ? flow->GetChanceRedWisp() : 0.25f;
    // The player's bonus is added to the base chance: 0.25 with a bonus of 0.1 gives 35%. The
    // wisps together carry 25 to 35% of the player's full hit points, in three or four parts.
    if (random.value() < chance + user.drop_wisp_r) {
      const int m = random.range_inclusive(3, 4);
      const float s = random.range(0.25f, 0.35f);
      if (wisps) wisps->DropRedWisps(GameFlowManager::SplitDust(user.hp * s, m));
    }
    // This lifetime total takes the whole amount at once, even when there was no WispManager to
    // drop it. user.dust is not changed in this method.
    user.dust_all_time = user.dust_all_time + total;
  }

  // A kill on a level gone back to is paid above but moves neither stage nor level.
  if (back_level) return;
  // The flag serves one kill and is lowered here, so the next one advances again.
  if (nowStopAdventure) {
    nowStopAdventure = false;
    return;
  }
  AdvanceStage();
}

// Stages run from 1 to cur_maxstage and then roll over: with 10 stages, a kill on 9 leads to 10,
// and a kill on 10 to stage 1 of the next level.
void GameManager::AdvanceStage() {
  if (cur_stage == cur_maxstage) {
    // Reported before the increment, so the achievement gets the level just finished, while the
    // analytics record below carries the new one.
    if (AchivementsManager* achivs = AchivementsManager::Instance())
      achivs->ChangeAchivVal(kAchivLvlComplete, user.cur_test_lvl);
    user.cur_test_lvl += 1;
    if (LevelSelector* strip = lvl_selector.get()) strip->Next();
    platform::analytics().record("NextLocLvl", {{"location_lvl", static_cast<int64_t>(user.cur_test_lvl)},
                                                {"dust", std::to_string(user.dust.Length())},
                                                {"essence", static_cast<int64_t>(user.essence)},
                                                {"user_lvl", static_cast<int64_t>(user.spirit_lvl)}});
    cur_stage = 1;
  } else {
    cur_stage += 1;
  }
}

// Takes the enemy away with no reward and no kill count. GetNewEnemy calls it when no_drop is set.
void GameManager::KillCurEnemyWithoutDrop() {
  isChangeEnemy = true;
  if (EnemyHPControl* frame = en_hp_control.get()) frame->Close();
  now_kill_user = false;
  if (CardView* card = cur_enemy_view.get()) card->Dead();
  // Armour is zeroed before the bar is redrawn, since the bar reads these two fields.
  enemy_armor = MegaInt::Zero;
  cur_enemy_armor = MegaInt::Zero;
  if (GUIManager* gui = GUIManager::Instance())
    gui->SetProgress("PB_enemy_armor", RPGSystem::GetMegaIntPercent(cur_enemy_armor, enemy_armor),
                     cur_enemy_armor.ToString() + "/" + enemy_armor.ToString(), false);
  no_drop = false;
  // A plain replacement ends here and keeps its stage. With kamikadze set the stage still
  // advances, though nothing was paid.
  if (!kamikadze) return;
  kamikadze = false;
  if (nowStopAdventure) {
    nowStopAdventure = false;
    return;
  }
  AdvanceStage();
}

// The caller has already asked the UrnSystem whether an urn falls; this just opens its window.
void GameManager::Drop() {
  if (PopupManager* popups = Find<PopupManager>())
    popups->OpenWindow("DropUrnDialog");
}

void GameManager::DropBoss(DropType _type) {
  // Stored even when empty, so the drop of an earlier boss does not linger.
  drop_from_boss = _type;
  if (_type == DropType::Empty) return;
  if (VFXManager* vfx = Find<VFXManager>()) vfx->Drop(DROPVFX::DimensionKey, "");
}

// The effects are display only: shards, essence and the timed fury are granted even when there is
// no VFXManager.
void GameManager::DropBossDimension(DropDimMstr _dr_type) {
  platform::Random& random = engine::Engine::current().random();
  VFXManager* vfx = Find<VFXManager>();
  switch (_dr_type) {
    case DropDimMstr::Shards: {
      const int n = random.range_inclusive(1, 2);
      soul.soul_shards += n;
      if (vfx) vfx->Drop(DROPVFX::Shards, "+ " + std::to_string(n));
      break;
    }
    case DropDimMstr::Essence: {
      // Both ends are included, so 30 and 79 can come up.
      const int n = random.range_inclusive(30, 79);
      user.essence += n;
      // Raised after the sum has changed, so listeners read the new essence.
      GameSignals::Of().currencies_changed.invoke();
      if (vfx) vfx->Drop(DROPVFX::Essence, "+ " + std::to_string(n));
      break;
    }
    case DropDimMstr::IreOfAncients:
      // A fury already running is lengthened, not restarted: AcientFury reads the counter on each
      // pass, so 800 more blows add about 40 s.
      if (now_ancientfury)
        ancient_fury_counter += 800;
      else
        StartAncientFury();
      if (vfx) vfx->Drop(DROPVFX::IreOfAncient, "");
      break;
    case DropDimMstr::SummonsLums: {
      WispManager* wisps = WispManager::Instance();
      // A missing WispManager counts as no white wisps dropped, which makes the second argument
      // true.
      if (GameFlowManager* flow = GameFlowManager::Instance())
        flow->GetPassiveWisps(true, !(wisps && wisps->nowWhiteWispsDroped), false);
      if (vfx) vfx->Drop(DROPVFX::SummonsLums, "");
      break;
    }
    case DropDimMstr::Purification:
      if (vfx) vfx->Drop(DROPVFX::Purification, "");
      break;
    case DropDimMstr::UpParam:
      if (CurAdventure() == 0)
        if (RPGSignManager* signs = RPGSignManager::Instance()) {
          // 0.002 is the 0.2% shown in the label. The cache is refreshed after the change.
          signs->characteristics[3].resist_fire += 0.002f;
          signs->UpdateCache();
        }
      if (vfx) vfx->Drop(DROPVFX::UpParam, "+ 0.2%");
      break;
  }
}

void GameManager::NextLevel() {
  // Ignored while enemies are being changed, until the new one is in play.
  if (isChangeEnemy) return;
  if (LevelSelector* strip = lvl_selector.get()) strip->Next();
  if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->HideSpecialAnimation(4);
}

void GameManager::ChangeEaseMonsters() {
  // Must be set before the routine starts, because GetNewEnemy tests it ahead of its first wait to
  // choose between a paid and an unpaid removal.
  no_drop = true;
  if (back_level)
    old_cur_enemy_id = cur_enemy.id;
  else
    return_mnstr = true;
  if (!is_running(m_GettingNewEnemy))
    m_GettingNewEnemy = start_routine(GetNewEnemy(false));
  else
    no_drop = false;  // the running draw has passed its kill half or pays as it stands
}

// ----- Ire of Ancients -----

void GameManager::StartAncientFury() {
  // While this is set, another Ire of Ancients drop extends the run instead of starting a second
  // one.
  now_ancientfury = true;
  if (engine::Object* icon = ancient_fury_icon.get()) icon->set_active(true);
  // The enemy cannot hurt the player from now on: a running drain ends here.
  StopDrainHP();
  if (VFXManager* vfx = Find<VFXManager>()) vfx->AncientFury(true);
  // The counter is set before the routine starts because its loop condition reads it first. The
  // stop above the start keeps a single loop striking.
  ancient_fury_counter = 800;
  stop_routines("AcientFury");
  start_routine("AcientFury", AcientFury());
}

// One blow every 0.05 s, so 800 take about 40 s. The flag and the effects are cleared once the
// count is used up.
engine::Routine GameManager::AcientFury() {
  for (int i = 0; i < ancient_fury_counter; ++i) {
    co_await engine::seconds(0.05);
    Hit();
  }
  if (engine::Object* icon = ancient_fury_icon.get()) icon->set_active(false);
  if (VFXManager* vfx = Find<VFXManager>()) vfx->AncientFury(false);
  now_ancientfury = false;
}

// ----- the spawn -----

void GameManager::SetEnemyNameLabel(int _tier) {
  // Each element word brings its own trailing space, so type 0 leaves no gap before the name.
  std::string element_name;
  switch (cur_enemy.enemy_type) {
    case 1: element_name = LocalText("mstr_name_p_05") + " "; break;
    case 2: element_name = LocalText("mstr_name_p_06") + " "; break;
    case 3: element_name = LocalText("mstr_name_p_07") + " "; break;
    case 4: element_name = LocalText("mstr_name_p_08") + " "; break;
    default: break;
  }
  std::string name;
  const LanguageSystem* language = LanguageSystem::Instance();
  // The name comes from the localized description if it has one, then from the NPC list if the id
  // is within it, and last from the enemy record itself.
  const MonstersDescription* descr = language ? language->GetMonsterDescriptionById(cur_enemy.id) : nullptr;
  if (descr && !descr->name.empty()) {
    name = descr->name;
  } else {
    NPCSystem* npcs = NPCSystem::Instance();
    const bool known = npcs && cur_enemy.id >= 0 && static_cast<size_t>(cur_enemy.id) < npcs->npc_list.size();
    name = known ? npcs->npc_list[static_cast<size_t>(cur_enemy.id)].name : cur_enemy.name;
  }
  std::string label;
  // On the last stage the boss form wins whatever the tier. Below it, tiers 0 and 2 put their word
  // in front and tier 3 puts it behind; an unknown tier leaves the old label.
  if (cur_stage == cur_maxstage) {
    label = element_name + name + " " + LocalText("mstr_name_p_04");
  } else {
    switch (_tier) {
      case 0: label = LocalText("mstr_name_p_01") + " " + element_name + name; break;
      case 1: label = element_name + name; break;
      case 2: label = LocalText("mstr_name_p_02") + " " + element_name + name; break;
      case 3: label = element_name + name + " " + LocalText("mstr_name_p_03"); break;
      default: return;
    }
  }
  if (GUIManager* gui = GUIManager::Instance()) gui->SetText("L_enemy_name", label);
}

// Rebuilds the label from the current enemy and its stored tier, without a new draw. With no card
// there is nothing to name.
void GameManager::UpdateEnemyName() {
  if (!cur_enemy_view.get()) return;
  SetEnemyNameLabel(cur_enemy_strong);
}

// Runs the whole change: pay off or remove the old enemy, draw or restore the next, build its
// card, set its amounts, then open the fight. isChangeEnemy is up throughout, which holds off
// KillCheck. With `_start` true the removal and its half-second wait are skipped.
engine::Routine GameManager::GetNewEnemy(bool _start) {
  isChangeEnemy = true;
  if (!_start) {
    if (no_drop) {
      KillCurEnemyWithoutDrop();
    } else {
      if (AchivementsManager* achivs = AchivementsManager::Instance()) achivs->AddAchiv(kAchivKill, 1);
      // The counters describe the dying enemy, so they must be raised before cur_enemy is replaced
      // further down.
      switch (cur_enemy_strong) {
        case 0: ++user.kill_count_weak; break;
        case 1: ++user.kill_count_standart; break;
        case 2: ++user.kill_count_strong; break;
        case 3: ++user.kill_count_champion; break;
        case 4: ++user.kill_count_leader; break;
        default: break;
      }
      switch (cur_enemy.enemy_type) {
        case 1: ++user.kill_count_fire; break;
        case 2: ++user.kill_count_ice; break;
        case 3: ++user.kill_count_poison; break;
        case 4: ++user.kill_count_lightning; break;
        default: break;
      }
      ++user.kill_count;
      KillCurEnemy();
    }
    co_await engine::seconds(0.5);
  }
  // Whatever asked for this replacement has had it.
  no_drop = false;
  // Burn and poison grow over one enemy only.
  if (StatusSystem* statuses = StatusSystem::Instance()) statuses->ResetEnemyStatuses();

  NPCSystem* npcs = NPCSystem::Instance();
  RPGSystem* rpg = RPGSystem::Instance();
  // A draw is made even when a save is waiting; the saved enemy then replaces it.
  cur_enemy = npcs->GetNewEnemy();
  // Kept in a local because the member flag is cleared before the end, while the tier and the
  // amounts below still depend on it.
  bool restored = m_IsLoadedFromSave;
  if (restored) {
    if (m_LoadedEnemyCurrentHp <= 0) {
      // Saved between a kill and the next spawn: a fresh enemy takes its place;
      // that kill was already counted and paid.
      restored = false;
      m_IsLoadedFromSave = false;
    } else {
      cur_enemy = npcs->BuildRecord(m_LoadNPCInfo.id, m_LoadNPCInfo.enemy_type);
      cur_enemy_strong = m_LoadedEnemyStrong;
      cur_enemy_hp = m_LoadedEnemyCurrentHp;
      cur_enemy_armor = m_LoadedEnemyCurrentArmor;
      // For a restored enemy this rate is a plain yes or no: the armour amount comes from the save
      // and is not computed from it.
      cur_enemy.armor = cur_enemy_armor <= 0 ? 0.0f : 1.0f;
    }
  }

  // The card.
  if (CardView* old = cur_enemy_view.get()) {
    if (!old->dead) old->Dead();
  }
  engine::Engine& engine = engine::Engine::current();
  engine::Object* card_object = card_obj ? engine.instantiate(card_obj) : engine.create_object("enemy card");
  card_object->transform().set_position(engine::Vec3{-300.0f, 0.0f, 109.0f});
  card_object->transform().set_rotation(engine::Quat{});
  // The component is added when the prefab has none or when a bare object was made, so `card` can
  // be used below without a check.
  CardView* card = card_object->get_component<CardView>();
  if (!card) card = card_object->add_component<CardView>();
  cur_enemy_view = card;
  card->attack_mult = cur_enemy.atk_speed;
  card->npc_id = cur_enemy.id;
  if (MonsterCardManager* bestiary = MonsterCardManager::Instance()) bestiary->TryToAddNewCard(cur_enemy.id);

  // Read after the kill half, which may have advanced the stage, so it describes the enemy coming
  // in.
  const bool boss = cur_stage == cur_maxstage;
  if (boss) {
    // A boss gets tier 4 even when a restored save held another one.
    card->ChangeSprite(npcs->GetNPCSprite(cur_enemy.id, 4));
    cur_en_crit_power_modification = 0.1f;
    cur_enemy_strong = 4;
    SetEnemyNameLabel(4);
  } else {
    // A restored enemy keeps its tier; a new one gets 0 to 3 with equal chance. The range test
    // matters because a saved tier can be 4, past the end of the four-entry table.
    const int tier = restored ? cur_enemy_strong : engine.random().range_inclusive(0, 3);
    static constexpr float kCritMod[] = {0.03f, 0.05f, 0.07f, 0.2f};
    if (tier >= 0 && tier <= 3) {
      cur_en_crit_power_modification = kCritMod[tier];
      cur_enemy_strong = tier;
      SetEnemyNameLabel(tier);
    }
    card->ChangeSprite(npcs->GetNPCSprite(cur_enemy.id, tier));
  }
  if (cur_enemy.enemy_type >= 1 && cur_enemy.enemy_type <= 4) {
    card->ChangeElement(npcs->GetNPCElementSprite(cur_enemy.id, cur_enemy.enemy_type), cur_enemy.enemy_type);
    const size_t e = static_cast<size_t>(cur_enemy.enemy_type);
    if (e < npc_borders.size()) card->ChangeBorder(npc_borders[e]);
  }
  GUIManager* gui = GUIManager::Instance();
  if (gui) gui->SetText("L_stage", boss ? std::string("BOSS") : std::to_string(cur_stage) + "/" + std::to_string(cur_maxstage));

  // Hit points.
  const int level = user.cur_test_lvl;
  const MegaInt base = rpg->GetEnemyHP(level);
  // Tested before the boss case, so a boss on a level gone back to is weakened too: a base of 100
  // at rate 1 gives about 69.
  if (back_level) {
    enemy_hp = base * (cur_enemy.hp_rate * 0.6896551f);
  } else if (boss) {
    static constexpr float kBossFactor[] = {10.0f, 2.0f, 4.0f, 6.0f, 7.0f};
    // The factor repeats every five levels: level 5 has index 0 and gets 10, level 7 has index 2
    // and gets 4. The extra +5 keeps the index from going negative.
    enemy_hp = base * (cur_enemy.hp_rate * kBossFactor[((level % 5) + 5) % 5]);
  } else if (OnboardingState() <= 0 && level == 1 && cur_stage == 3) {
    // The third stage of level 1 has a fixed strength early in onboarding; the drawn enemy's
    // hp_rate plays no part.
    enemy_hp = base * 3.2f;
  } else {
    enemy_hp = base * cur_enemy.hp_rate;
  }
  // The reduction lowers the starting amount, not the full one. With 200 full and a factor of 0.8,
  // the enemy enters at 160.
  cur_enemy_hp = enemy_hp * ReduceMonsterHP();
  if (EnemyHPControl* frame = en_hp_control.get()) frame->Open();
  if (restored) {
    // Assigned again because the fresh amount computed above has just overwritten the restored
    // one.
    cur_enemy_hp = m_LoadedEnemyCurrentHp;
    cur_enemy_armor = m_LoadedEnemyCurrentArmor;
    cur_enemy.armor = cur_enemy_armor <= 0 ? 0.0f : 1.0f;
  }
  ShowEnemyHPBar(false);
  if (!restored) {
    // Armour is a share of the full hit points, not the reduced ones: 200 at a rate of 0.5 gives
    // 100.
    if (cur_enemy.armor > 0.0f) {
      enemy_armor = enemy_hp * cur_enemy.armor;
      cur_enemy_armor = enemy_hp * cur_enemy.armor;
      ShowEnemyArmorBar(false);
    } else {
      cur_enemy_armor = MegaInt::Zero;
    }
  } else if (cur_enemy.armor > 0.0f) {
    // The save holds current armour but no maximum, so full hit points stand in as the bar's upper
    // end.
    enemy_armor = enemy_hp;
    ShowEnemyArmorBar(false);
  }
  // From here on Save writes the live enemy instead of the loaded one.
  m_IsLoadedFromSave = false;

  co_await engine::seconds(0.2);
  // Lowered after the short wait, so the new card cannot be killed while it is still coming in.
  isChangeEnemy = false;
  if (LevelSelector* strip = lvl_selector.get()) strip->isAnimSwitch = false;
  // The handle is cleared before EndEnemyChange, or a change started there would find this draw
  // still running and be refused.
  m_GettingNewEnemy.reset();
  // Last: what follows may start the next change.
  EndEnemyChange();
}

// ----- the save section -----

std::string GameManager::Save() const {
  // A restore still waiting for its spawn keeps the saved enemy.
  const bool pending = m_IsLoadedFromSave;
  const int id = pending ? m_LoadNPCInfo.id : cur_enemy.id;
  const int type = pending ? m_LoadNPCInfo.enemy_type : cur_enemy.enemy_type;
  const int strong = pending ? m_LoadedEnemyStrong : cur_enemy_strong;
  const MegaInt& hp = pending ? m_LoadedEnemyCurrentHp : cur_enemy_hp;
  // A live enemy without armour is written as zero, which the restore reads as having none.
  const MegaInt& armor = pending ? m_LoadedEnemyCurrentArmor : (cur_enemy.armor > 0.0f ? cur_enemy_armor : MegaInt::Zero);
  NetworkManager* network = NetworkManager::Instance();
  const bool need_upgrade = network && network->need_upgrade;
  std::string s = "\t<CurrentEnemyInfo>\n";
  s += "\t\t<id>" + std::to_string(id) + "</id>\n";
  s += "\t\t<enemy_type>" + std::to_string(type) + "</enemy_type>\n";
  s += "\t\t<cur_enemy_strong>" + std::to_string(strong) + "</cur_enemy_strong>\n";
  // Amounts use ToSaveString, not the ToString of the bars, and Load reads them back with
  // MegaInt::Parse.
  s += "\t\t<cur_enemy_hp>" + hp.ToSaveString() + "</cur_enemy_hp>\n";
  s += "\t\t<cur_enemy_armor>" + armor.ToSaveString() + "</cur_enemy_armor>\n";
  s += std::string("\t\t<need_upgrade>") + (need_upgrade ? "True" : "False") + "</need_upgrade>\n";
  s += "\t\t<test_lvl_bonus_after_rebirth>" + std::to_string(test_lvl_bonus_after_rebirth) +
       "</test_lvl_bonus_after_rebirth>\n";
  s += "\t</CurrentEnemyInfo>\n";
  return s;
}

// Values are read into locals and stored in the members at the end, so a missing field or a number
// that fails to parse throws with the current state untouched. The enemy itself appears at the
// next GetNewEnemy.
void GameManager::Load(const std::string& _text) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  const auto required = [&](const char* path) {
    pugi::xml_node node = platform::select_node(doc, path);
    if (!node) throw platform::Error(std::string("CurrentEnemyInfo: missing ") + path);
    return platform::inner_text(node);
  };
  // An absent optional node comes back empty and tests false, so its field keeps the default
  // chosen below.
  const auto optional = [&](const char* path) { return platform::select_node(doc, path); };
  NPCInfo info;
  info.id = platform::parse_int(required("CurrentEnemyInfo/id"));
  info.enemy_type = platform::parse_int(required("CurrentEnemyInfo/enemy_type"));
  int strong = platform::parse_int(required("CurrentEnemyInfo/cur_enemy_strong"));
  // Numbers that read but name no enemy the game has, or amounts no fight
  // can leave, are brought into range (one log line each); the rest of the
  // save stands. The tier runs from weak (0) to the leader (4).
  if (const NPCSystem* npcs = Find<NPCSystem>(); npcs && !npcs->npc_list.empty())
    info.id = SaveBounds::Within(info.id, 0, static_cast<int32_t>(npcs->npc_list.size()) - 1, "CurrentEnemyInfo <id>");
  info.enemy_type = SaveBounds::Within(info.enemy_type, 0, 4, "CurrentEnemyInfo <enemy_type>");
  strong = SaveBounds::Within(strong, 0, 4, "CurrentEnemyInfo <cur_enemy_strong>");
  // Zero hit points are a valid saved state: GetNewEnemy then lets a fresh enemy take the place.
  const MegaInt hp = SaveBounds::Amount(MegaInt::Parse(required("CurrentEnemyInfo/cur_enemy_hp")), MegaInt::Zero,
                                        "CurrentEnemyInfo <cur_enemy_hp>");
  MegaInt armor = MegaInt::Zero;
  if (pugi::xml_node node = optional("CurrentEnemyInfo/cur_enemy_armor"))
    armor = SaveBounds::Amount(MegaInt::Parse(platform::inner_text(node)), MegaInt::Zero, "CurrentEnemyInfo <cur_enemy_armor>");
  // Remembers whether the field was there, so a save without it leaves the NetworkManager's own
  // value alone instead of setting false.
  bool need_upgrade_read = false;
  bool need_upgrade = false;
  if (pugi::xml_node node = optional("CurrentEnemyInfo/need_upgrade")) {
    need_upgrade = platform::parse_bool(platform::inner_text(node));
    need_upgrade_read = true;
  }
  // Starts from the present bonus, which therefore stays when the save has no such field.
  int bonus = test_lvl_bonus_after_rebirth;
  if (pugi::xml_node node = optional("CurrentEnemyInfo/test_lvl_bonus_after_rebirth"))
    bonus = SaveBounds::AtLeast(platform::parse_int(platform::inner_text(node)), 0, 0,
                                "CurrentEnemyInfo <test_lvl_bonus_after_rebirth>");
  // Tells the next spawn to use these values, and tells Save to write them back until then.
  m_IsLoadedFromSave = true;
  m_LoadNPCInfo = info;
  m_LoadedEnemyStrong = strong;
  m_LoadedEnemyCurrentHp = hp;
  m_LoadedEnemyCurrentArmor = armor;
  if (need_upgrade_read)
    if (NetworkManager* network = NetworkManager::Instance()) network->RestoreNeedUpgrade(need_upgrade);
  test_lvl_bonus_after_rebirth = bonus;
}
