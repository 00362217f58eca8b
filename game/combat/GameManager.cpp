// The battle manager's start-up, rebirth and adventure switches, the player's
// actions and vitals and the routines of the fight that run beside the blows.
#include "game/combat/GameManager.h"

#include <algorithm>

#include "engine/controls.h"
#include "engine/engine.h"
#include "game/cards/CardManager.h"
#include "game/cards/MonsterCardManager.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/combat/BackgroundSystem.h"
#include "game/combat/CardView.h"
#include "game/combat/CombatServices.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/LevelSelector.h"
#include "game/core/CoroutineUtil.h"
#include "game/core/GameSignals.h"
#include "game/core/Managers.h"
#include "game/core/SaveLoadSystem.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/AdsSystem.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/CBtnsManager.h"
#include "game/rewards/NetworkManager.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/UrnSystem.h"
#include "game/rewards/WispManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/VFXManager.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/text_format.h"

using RPG::MegaInt;

namespace {

// The share of full hit points that RestoreUserHP gives back; 1.0, so all of them, when there is
// no DeadController.
float ReduceUserHP() {
  DeadController* dead = DeadController::Instance();
  return dead ? dead->reduce_user_hp : 1.0f;
}

// Falls back to 0, which StaminaRegen treats as a sign that regenerates; only sign 1 holds stamina
// back.
int CurSign() {
  RPGSignManager* signs = RPGSignManager::Instance();
  return signs ? signs->cur_sign : 0;
}

// These texts go out as adventure_id in the StartAdventure record, so changing one changes what is
// recorded. Any id outside 0 to 4, such as -1 for no adventure, gives "None".
const char* AdventureText(int id) {
  switch (id) {
    case 0: return "Fire_abbys";
    case 1: return "Ice_wasteland";
    case 2: return "Rotten_abode";
    case 3: return "Storm_vortex";
    case 4: return "Forgotten_bound";
    default: return "None";
  }
}

// The settings are a copy: without the set_settings call the effect would go on looping.
void ParticleLoopOff(engine::ParticleSystem& fx) {
  engine::ParticleSettings settings = fx.settings();
  settings.looping = false;
  fx.set_settings(settings);
}

void SetBar(const std::string& name, float value, bool anim) {
  if (GUIManager* gui = GUIManager::Instance()) gui->SetProgress(name, value, anim);
}

}  // namespace

// ----- start-up -----

void GameManager::awake() {
  GameSignals::Of().language_switched.add_listener(this, [this] { UpdateEnemyName(); });
}

// Loading has to finish before StartGame, which takes the stage, the hit points and the onboarding
// state from what was loaded. With run_startup off nothing is loaded or started.
void GameManager::start() {
  if (!run_startup) return;
  SaveLoadSystem* save = SaveLoadSystem::Instance();
  save->LoadDB();
  save->Load();
  StartGame();
  // A save that could not be read (kept aside, or left where it is and this
  // game not saved): say what is true once, in the player's language.
  if (!save->save_warning.empty())
    FrameServices::Current().OpenAlert(FrameServices::Current().GetLocalText(save->save_warning));
}

// Brings the loaded game to life in a fixed order: the flow and character data first, then the
// stage, the views and managers that read them, and the routines last. GameFlowManager and
// RPGSystem must exist. Each step is named to the services just before it runs, so a new step
// needs its own StartupStep call ahead of it.
void GameManager::StartGame() {
  CombatServices& services = CombatServices::Current();
  GameFlowManager* flow = GameFlowManager::Instance();
  RPGSystem* rpg = RPGSystem::Instance();

  services.StartupStep("GameFlowManager.Init");
  flow->Init();
  services.StartupStep("RPGSystem.Init");
  rpg->Init();
  services.StartupStep("LanguageSystem.Init");
  services.LanguageInit();
  services.StartupStep("TalentsSystem.Init");
  if (TalentsSystem* manager = TalentsSystem::Instance()) manager->Init();
  services.StartupStep("InitAfterLoadRPGSystem");
  // False marks a loaded game, so the dust for the time away may be offered. It comes after
  // rpg->Init because it copies max_concentr1.
  InitAfterLoadRPGSystem(false);

  services.StartupStep("CurrentStage");
  AdventureSystem* adventure = AdventureSystem::Instance();
  // In an adventure the stage and its last stage belong to AdventureSystem; otherwise the
  // location's own stage is used, with the boss at 10.
  if (!adventure || adventure->cur_adventure == -1) {
    cur_stage = user.cur_test_stage;
    cur_maxstage = 10;
  } else {
    cur_stage = adventure->cur_stage;
    cur_maxstage = adventure->cur_maxstage;
  }
  // Done before the interface and the level strip start, so they do not see a level or stage
  // outside its range.
  ClampLevelAndStage();

  services.StartupStep("GUIManager.Init");
  services.GUIInit();
  services.StartupStep("RPGSignManager.Init");
  if (RPGSignManager* manager = RPGSignManager::Instance()) manager->Init();
  services.StartupStep("SignSwitcher.Init");
  services.SignSwitcherInit();
  services.StartupStep("AudioManager.Init");
  services.AudioInit();
  services.StartupStep("ShopManager.Init");
  if (ShopManager* manager = ShopManager::Instance()) manager->Init();
  services.StartupStep("TutorialManager.Init");
  if (TutorialManager* manager = TutorialManager::Instance()) manager->Init();
  services.StartupStep("ClockCheck");
  services.ClockCheckInit();
  services.StartupStep("LevelSelector.Init");
  if (LevelSelector* strip = lvl_selector.get()) strip->Init();
  services.StartupStep("CardManager.Init");
  if (CardManager* manager = CardManager::Instance()) manager->Init();
  services.StartupStep("MonsterCardManager.Init");
  if (MonsterCardManager* manager = MonsterCardManager::Instance()) manager->Init();
  // The two card carousels join with the cards; their start steps stand here.
  services.StartupStep("CardCoverFlow.Init");
  services.StartupStep("MonsterCardCoverFlow.Init");
  services.StartupStep("DeadController.Init");
  if (DeadController* manager = DeadController::Instance()) manager->Init();
  services.StartupStep("DropChanceLogic.Init");
  if (!flow->drop_chance) flow->drop_chance = std::make_unique<DropChanceLogic>();
  // flow->Init has made the object but not filled its tables; that happens here, or in
  // GetDropFromUrn if an urn comes first.
  flow->drop_chance->Init();
  services.StartupStep("AchivementsManager.Init");
  if (AchivementsManager* manager = AchivementsManager::Instance()) manager->Init();
  services.StartupStep("CBtnsManager.Init");
  if (CBtnsManager* manager = CBtnsManager::Instance()) manager->Init();

  // Skipped (by the services) when the scene was started without the loader.
  if (services.RegisterUI(game_ui.get())) services.StartupStep("MySceneManager.RegisterUI");
  // The engine has one interface event dispatcher: it is current already.
  services.StartupStep("EventSystem");
  services.StartupStep("L_username");
  if (GUIManager* gui = GUIManager::Instance()) gui->SetText("L_username", user.username);
  // The same threshold at which ConcentrationCounter ends itself. A loaded state does not pass
  // through SetState(5), so its routine has to be started here.
  if (flow->state > 4) {
    services.StartupStep("StartIncConcentration");
    StartIncConcentration();
  }
  services.StartupStep("RPGSystem.Subscribe");
  rpg->Subscribe(this);
  services.StartupStep("StaminaRegen");
  // Below state 8 this routine ends at its first tick; SetState starts it again through
  // StartRegens when the onboarding gets that far.
  if (!is_running(m_StaminaRegen)) m_StaminaRegen = start_routine("StaminaRegen", StaminaRegen());
  services.StartupStep("BackgroundSystem.StartMovement");
  // Stays set until StartBattle clears it.
  isMove = true;
  if (BackgroundSystem* background = BackgroundSystem::Instance()) background->StartMovement(1);
  services.StartupStep("HPRegen");
  // The HPRegen routine reads only the cached value, so the cache is filled before it starts.
  rpg->UpdateHPRegenCache();
  start_routine("HPRegen", HPRegen());
  // A game saved with no hit points left would begin with a dead player; both bars are refilled
  // instead.
  if (user.cur_hp <= 0) {
    services.StartupStep("RestoreVitals");
    RestoreUserHP();
    RestoreUserStamina();
  }
  NetworkManager* network = NetworkManager::Instance();
  // When an upgrade is required the start ends in the NeedUpgrade window, and the opening
  // tutorials are not offered.
  if (network && network->need_upgrade) {
    services.StartupStep("WaitToServerResponce");
    start_routine("WaitToServerResponce", WaitToServerResponce());
  } else {
    services.StartupStep("TutorialDelay");
    start_routine("TutorialDelay", TutorialDelay());
  }
  services.StartupStep("PassiveDMG");
  // Can start before the first enemy: it skips its ticks while enemy_hp is zero.
  start_routine("PassiveDMG", PassiveDMG());
}

void GameManager::ClampLevelAndStage() {
  // A save from elsewhere may hold any number: a level below 1 has no enemy
  // curve, and a stage past the boss would never meet it again.
  if (user.cur_test_lvl < 1) {
    platform::log_warning("[GameManager] location level " + std::to_string(user.cur_test_lvl) + " read as 1");
    user.cur_test_lvl = 1;
  }
  // The upper limit is repaired before the stage because std::clamp needs a range whose low end is
  // not above its high end.
  if (cur_maxstage < 1) {
    platform::log_warning("[GameManager] boss stage " + std::to_string(cur_maxstage) + " read as 10");
    cur_maxstage = 10;
  }
  // With a boss at 10, a stage of 14 becomes 10 and a stage of 0 becomes 1.
  const int32_t stage = std::clamp(cur_stage, 1, cur_maxstage);
  if (stage != cur_stage) {
    platform::log_warning("[GameManager] stage " + std::to_string(cur_stage) + " outside 1.." +
                          std::to_string(cur_maxstage) + ", read as " + std::to_string(stage));
    cur_stage = stage;
  }
}

void GameManager::SetComboText(bool _init) {
  // Appended rather than "x" + string: GCC 12 warns (-Wrestrict) on the
  // inlined insert at the front of a temporary, a false positive.
  std::string text = "x";
  text += platform::format_general(cur_combo_counter);
  CombatServices::Current().ComboSetText(text, _init);
}

// Empties the concentration, puts the combo back to x1 and takes the concentration maximum anew.
// With _start_new_game set, no dust is offered for time away.
void GameManager::InitAfterLoadRPGSystem(bool _start_new_game) {
  concentration_counter = 0.0f;
  cur_combo_counter = 1.0f;
  SetComboText(true);
  if (RPGSystem* rpg = RPGSystem::Instance()) max_concentration_counter = static_cast<float>(rpg->max_concentr1);
  if (!_start_new_game)
    if (GameFlowManager* flow = GameFlowManager::Instance()) flow->OpenWaitWispDialog();
}

// Event 3 only raises isCrit; PassiveDMG puts the earlier value back after its own damage roll.
// Event 2 expects its amount without a sign, as the minus is added here. Unknown ids are logged
// and otherwise ignored.
void GameManager::EventHandler(int _eventid, const std::string& _params) {
  CombatServices& services = CombatServices::Current();
  switch (_eventid) {
    case 1:
      services.UpdateSpiritLvlViews();
      FrameServices::Current().RunSFX(6, -1.0f);
      services.PlayLvlUp();
      break;
    case 2:
      services.TakeSouls("-" + _params);
      break;
    case 3:
      isCrit = true;
      break;
    case 4:
      UpdateUserParamsContent();
      services.UpdateBuyBtns();
      break;
    default:
      platform::log_info("Event: " + std::to_string(_eventid));
      break;
  }
}

// ----- adventures -----

void GameManager::StartAdveture() {
  AdventureSystem* adventure = AdventureSystem::Instance();
  const int id = adventure ? adventure->cur_adventure : -1;
  platform::analytics().record("StartAdventure", {{"adventure_id", std::string(AdventureText(id))},
                                                  {"dust", std::to_string(user.dust.Length())},
                                                  {"essence", static_cast<int64_t>(user.essence)},
                                                  {"user_lvl", static_cast<int64_t>(user.spirit_lvl)}});
  return_mnstr = false;
  no_drop = true;
  // The location's stage is put away before cur_stage is overwritten, because StopAdveture takes
  // it back from there: leaving stage 7 for an adventure and returning gives 7 again. Swapping
  // these steps would store the adventure's stage instead.
  user.cur_test_stage = cur_stage;
  if (adventure) {
    cur_stage = adventure->cur_stage;
    cur_maxstage = adventure->cur_maxstage;
  }
  // A change of enemy already under way is left to finish, as two at once would both write the
  // enemy's values.
  if (!is_running(m_GettingNewEnemy)) m_GettingNewEnemy = start_routine(GetNewEnemy(false));
}

void GameManager::StopAdveture(bool kill_cur_enemy) {
  return_mnstr = false;
  no_drop = true;
  cur_stage = user.cur_test_stage;
  cur_maxstage = 10;
  RestoreUserHP();
  RestoreUserStamina();
  // The flag is turned round: kill_cur_enemy true passes false, the same call StartAdveture makes.
  if (!is_running(m_GettingNewEnemy)) m_GettingNewEnemy = start_routine(GetNewEnemy(!kill_cur_enemy));
}

// ----- rebirth -----

void GameManager::PrepareToNewGame() {
  if (DeadController* manager = DeadController::Instance()) manager->AddShardsToNewGame();
  FrameServices::Current().OpenWindow("Shards");
}

// Closes one run and sets up the next. What is needed from the old run (the analytics values and
// the level bonus) is read before user.StartNewGame; caches, views and the other managers follow
// it, since they work from the reset record. The enemy change comes near the end, when level,
// stage and vitals are in place.
void GameManager::StartNewGame() {
  CombatServices& services = CombatServices::Current();
  AchivementsManager* achievements = AchivementsManager::Instance();
  achievements->AddAchiv(9, 1);

  // A characteristic that is not in the table counts as level 0. Besides the record, this gives
  // the number of damage steps applied further down.
  const auto soul_lvl = [this](const char* key) -> int64_t {
    const SoulCharacteristic* c = soul.characteristics.find(key);
    return c ? c->lvl : 0;
  };
  platform::analytics().record("StartNewGame", {{"essence", static_cast<int64_t>(user.essence)},
                                                {"dmg", soul_lvl("dmg")},
                                                {"reward", soul_lvl("reward")},
                                                {"hp", soul_lvl("hp")}});

  // 70% of the level reached, rounded down: level 33 gives 23. After user.StartNewGame the old
  // level could no longer be relied on.
  test_lvl_bonus_after_rebirth = static_cast<int32_t>(static_cast<float>(user.cur_test_lvl) * 0.7f);
  ResetElementStatuses();
  // Running card bonuses end before the sets copy the record, or they would stay for good.
  if (CardManager* cards = Find<CardManager>()) cards->EndTimedBonuses();
  user.StartNewGame();
  cur_stage = user.cur_test_lvl;
  cur_maxstage = 10;
  RPGSystem* rpg = RPGSystem::Instance();
  // The cache is rebuilt from the reset record before max_concentr1 is copied from it below.
  rpg->UpdateParamsCache(true);
  concentration_counter = 0.0f;
  cur_combo_counter = 1.0f;
  SetComboText(true);
  max_concentration_counter = static_cast<float>(rpg->max_concentr1);
  services.GUIInit();
  RPGSignManager* signs = RPGSignManager::Instance();
  signs->StartNewGame();
  if (LevelSelector* strip = lvl_selector.get()) strip->StartNewGame();
  if (UrnSystem* manager = UrnSystem::Instance()) manager->StartNewGame();
  if (TalentsSystem* manager = TalentsSystem::Instance()) manager->StartNewGame();
  DeadController* dead = DeadController::Instance();
  for (int i = 0; i < 25; ++i) dead->DestroyDeathMark();
  // The run's choice is made: the next run's tenth mark asks again.
  dead->StartNewGame();
  // Full hit points depend on the rebuilt parameters and on DeadController's factor, so this waits
  // until both have been reset.
  RestoreUserHP();
  RestoreUserStamina();
  // The rebirth flow's windows hold its pauses (one each); closing them
  // releases exactly those, and a pause held by anything else stays.
  for (int i = 0; i < 2; ++i) {
    if (!FrameServices::Current().IsWindowOpen("Shards") && !FrameServices::Current().IsWindowOpen("EndChoose")) break;
    FrameServices::Current().CloseWindow();
  }
  return_mnstr = false;
  no_drop = true;
  const int dmg_levels = static_cast<int>(soul_lvl("dmg"));
  // The soul's damage levels are applied to the new run one step at a time: level 3 means three
  // UpDamage calls. The signs' cache is updated afterwards, with the raised damage in place.
  for (int i = 0; i < dmg_levels; ++i) rpg->UpDamage(4);
  signs->UpdateCache();
  // The rebirth's own enemy change always runs: a change still under way
  // (the tenth death's, held by the end-of-run window) gives way to it, and
  // with it any death that waited for that change.
  death_after_change = false;
  if (is_running(m_GettingNewEnemy)) stop_routine(m_GettingNewEnemy);
  m_GettingNewEnemy = start_routine(GetNewEnemy(false));
  if (WispManager* manager = WispManager::Instance()) manager->DestroyAllWisps();
  services.UpdateBuyBtns();
  // Achievement 9 was counted at the top of this method. The animation belongs to the stage where
  // its need is still one, and the size check has to come before the index.
  if (!achievements->IsAchivementReached(9, 0, 1) && achievements->achivements_list.size() > 9 &&
      MegaInt::Equal(achievements->achivements_list[9].cur_need, MegaInt::One))
    if (TutorialManager* manager = TutorialManager::Instance()) manager->ShowSpecialAnimation(12);
}

void GameManager::ResetElementStatuses() {
  poison_counter = 0.0f;
  ice_counter = 0.0f;
  shock_counter = 0.0f;
  fire_counter = 0.0f;
}

void GameManager::DeleteSave() { Require<SaveLoadSystem>().DeleteSave(); }

// ----- player actions -----

void GameManager::UpVigor() { Require<RPGSystem>().UpSpiritParam(0, 1); }
// UpSpiritParam takes 0 for vigor, 1 for dexterity and 2 for willpower; the _id given to
// BindBuyButton ends up in the same call.
void GameManager::UpDexterity() { Require<RPGSystem>().UpSpiritParam(1, 1); }
void GameManager::UpWillpower() { Require<RPGSystem>().UpSpiritParam(2, 1); }

void GameManager::UpCharacteristicDown(int _id) {
  // A second press before a release replaces the repeat: one at a time.
  stop_routines("UpCharacteristicBatch");
  m_UpCharacteristicBatch = start_routine("UpCharacteristicBatch", UpCharacteristicBatch(_id));
}

// The repeat has no end of its own, so every way a press can finish must lead here.
void GameManager::UpCharacteristicUp() {
  stop_routines("UpCharacteristicBatch");
  m_UpCharacteristicBatch.reset();
}

// The listeners hold a Ref and test it at each call, so a button that outlives the manager does
// nothing.
void GameManager::BindBuyButton(engine::Button& _button, int _id) {
  engine::Ref<GameManager> self(this);
  _button.on_press.add_listener([self, _id] {
    if (GameManager* gm = self.get()) gm->UpCharacteristicDown(_id);
  });
  const auto stop = [self] {
    if (GameManager* gm = self.get()) gm->UpCharacteristicUp();
  };
  _button.on_release.add_listener(stop);
  // A press that is cancelled gets the same ending as a release; without this the purchases would
  // go on with no finger on the button.
  _button.on_cancel.add_listener(stop);
}

// Ids outside the list and empty entries are ignored, so a button without a hint needs no special
// case.
void GameManager::ShowHint(int _id) {
  if (_id >= 0 && static_cast<size_t>(_id) < stat_hints.size())
    if (engine::Object* hint = stat_hints[static_cast<size_t>(_id)].get()) hint->set_active(true);
}

void GameManager::HideHint(int _id) {
  if (_id >= 0 && static_cast<size_t>(_id) < stat_hints.size())
    if (engine::Object* hint = stat_hints[static_cast<size_t>(_id)].get()) hint->set_active(false);
}

void GameManager::GetPassiveWisps() {
  FrameServices::Current().CloseWindow();
  // Neither bought nor doubled, but with wisps: this takes the open offer and closes it.
  if (GameFlowManager* manager = GameFlowManager::Instance()) manager->GetPassiveWisps(false, true, false);
}

void GameManager::DoublePassiveWisps() {
  FrameServices::Current().CloseWindow();
  AdsSystem* ads = AdsSystem::Instance();
  GameFlowManager* flow = GameFlowManager::Instance();
  // The doubled amount is worked out before the video and handed over with it. The offer is not
  // cleared here; the GetPassiveWisps that takes an amount does that when it pays.
  if (ads && flow) ads->ShowAds3(flow->GetWaitDust() * 2.0f);
}

void GameManager::RestoreUserHP() {
  // With 200 hit points and a factor of 0.5 the player comes back with 100. Stamina has no such
  // factor and is filled completely.
  user.cur_hp = user.hp * ReduceUserHP();
  CombatServices::Current().UpdateHPViews(false);
}

void GameManager::RestoreUserStamina() {
  user.cur_stamina.operatorSetNewValue(user.stamina);
  CombatServices::Current().UpdateStaminaViews(false);
}

void GameManager::UpdateUserParamsContent() {
  // These views are refreshed even when there is no GUIManager; only the labels below depend on
  // it.
  CombatServices::Current().UpdateDustEssenceViews();
  GUIManager* gui = GUIManager::Instance();
  if (!gui) return;
  gui->SetText("L_vigor_lvl", std::to_string(user.vigor));
  gui->SetText("L_dexterity_lvl", std::to_string(user.dexterity));
  gui->SetText("L_willpower_lvl", std::to_string(user.willpower));
  // One price holds for all three characteristics, so it is worked out once and written to three
  // labels.
  const std::string price = Require<RPGSystem>().GetCostCharacteristic().ToString();
  gui->SetText("L_price_pr_1", price);
  gui->SetText("L_price_pr_2", price);
  gui->SetText("L_price_pr_3", price);
}

void GameManager::StartIncConcentration() {
  // The bar is drawn even if the routine is already running. A maximum of zero would divide by
  // zero, so it shows an empty bar; 3 of 12 shows 0.25.
  SetBar("PB_concentration", max_concentration_counter > 0.0f ? concentration_counter / max_concentration_counter : 0.0f,
         true);
  // One decay routine at a time, whoever asks for it.
  if (!is_running(m_ConcentrationCounter))
    m_ConcentrationCounter = start_routine("ConcentrationCounter", ConcentrationCounter());
}

void GameManager::StartRegens() {
  // The start-up's routine (or the one state 7 started, while it still runs)
  // goes on; a second one would regenerate twice as fast.
  if (!is_running(m_StaminaRegen)) m_StaminaRegen = start_routine("StaminaRegen", StaminaRegen());
}

// Switching signs breaks off a held strike. Stopping "Hold" from outside means the routine cannot
// tidy up after itself, so its flags and its effect are cleared here; clearing the switch flag
// alone changes nothing else.
void GameManager::nowSignSwitch(bool _value) {
  now_sign_switch = _value;
  if (!_value) return;
  stop_routines("Hold");
  nowHoldSpecial = false;
  nowHoldSpecial2 = false;
  nowHoldSpecial3 = false;
  if (nowHold) {
    nowHold = false;
    // The effect is looked up by the present damage type, so this has to run while that is still
    // the type the hold began with.
    const int kind = Require<RPGSystem>().GetDmgType();
    if (kind >= 0 && static_cast<size_t>(kind) < holdvfx.size())
      if (engine::ParticleSystem* fx = holdvfx[static_cast<size_t>(kind)].get()) {
        ParticleLoopOff(*fx);
        fx->stop();
      }
  }
  // The next hold gets its full grace ticks in StaminaRegen again.
  fix_fast = 0;
}

// Ids 1 and 2 light one arrow without putting out the other, so a caller that wants a single one
// calls with 0 first.
void GameManager::ChangeToggleSprite(int _id) {
  engine::Object* first = arrow_highlights[0].get();
  engine::Object* second = arrow_highlights[1].get();
  switch (_id) {
    case 0:
      if (first) first->set_active(false);
      if (second) second->set_active(false);
      break;
    case 1:
      if (first) first->set_active(true);
      break;
    case 2:
      if (second) second->set_active(true);
      break;
    default:
      break;
  }
}

// A running drain is kept rather than restarted: a second one beside it would take hit points
// twice per tick.
void GameManager::StartDrainHP() {
  if (is_running(m_LifeDrainTimer)) return;
  m_LifeDrainTimer = start_routine(DrainHP());
}

void GameManager::StopDrainHP() {
  stop_routine(m_LifeDrainTimer);
  m_LifeDrainTimer.reset();
  // The drain's screen effect goes with it, also when no drain ran.
  if (VFXManager* vfx = Find<VFXManager>()) vfx->StopDrain();
}

void GameManager::CountDownToSelfExplousion() {
  // Unlike the drain, a countdown under way is thrown away and begins again from its full time.
  if (m_SelfExplosiontimer) stop_routine(m_SelfExplosiontimer);
  m_SelfExplosiontimer = start_routine(StartCountDownToSelfExplousion());
}

void GameManager::StopCountDownToSelfExplousion() {
  if (m_SelfExplosiontimer) stop_routine(m_SelfExplosiontimer);
}

void GameManager::ExplosionDamage() {
  NPCSystem* npcs = NPCSystem::Instance();
  // Entry 9 holds the values of the self-exploding enemy. With a shorter list the power is 0 and
  // the blast does no damage.
  const float power = npcs && npcs->npc_list.size() > 9 ? npcs->npc_list[9].kamikaze_power : 0.0f;
  MegaInt damage = Require<RPGSystem>().GetEnemyDamage() * power;
  // The early enemy at level 1, stage 3 hits harder before the onboarding has begun: 20 damage
  // becomes 33. StartCountDownToSelfExplousion tests the same condition for its shorter fuse, so
  // the two belong together.
  if (OnboardingState() <= 0 && user.cur_test_lvl == 1 && cur_stage == 3) damage.operatorMultipleOnFloat(1.65f);
  // The card's detonation look joins with the enemy card.
  user.cur_hp = user.cur_hp - damage;
  CombatServices::Current().ChangeHPStaminaPoints(damage.ToString(), false, true);
  CombatServices::Current().UpdateHPViews(true);
  KillUser();
  return_mnstr = false;
  no_drop = true;
  // KillUser has run by now, so userIsKilled is up to date. Only a player who survived gets the
  // next enemy from here.
  if (!userIsKilled && !is_running(m_GettingNewEnemy)) {
    kamikadze = true;
    m_GettingNewEnemy = start_routine(GetNewEnemy(false));
  }
}

// ----- the fight's entries used here -----

void GameManager::StartBattle() {
  isMove = false;
  // Entered when the walk is over; if an enemy is already on its way, only isMove changes.
  if (!is_running(m_GettingNewEnemy)) m_GettingNewEnemy = start_routine(GetNewEnemy(true));
}

// KillCurEnemyWithoutDrop and GetNewEnemy live with the fight (GameManagerKill.cpp).

// KillUser lives with the fight (GameManagerFight.cpp).

// ----- routines -----

engine::Routine GameManager::StaminaRegen() {
  // Works in ticks of 0.05 seconds, which either charge a special hold or refill stamina, not both
  // in one tick.
  while (true) {
    co_await engine::seconds(0.05);
    if (OnboardingState() < 8) {
      // The handle is cleared on the way out so that StartRegens can start the routine again at a
      // later state.
      m_StaminaRegen.reset();
      co_return;
    }
    if (nowHoldSpecial) {
      ++fix_fast;
      // The first three ticks of a hold are free, so a press shorter than about 0.2 seconds costs
      // nothing; from the fourth on, each tick takes _05.
      if (fix_fast >= 4) {
        // Tested before the subtraction, so stamina does not go below zero. Too little for one
        // more tick ends the hold completely: routine, flags, effect and tick count.
        if (user.cur_stamina < MegaInt::_05) {
          user.cur_stamina = MegaInt::Zero;
          FrameServices::Current().RunSFX(2, -1.0f);
          stop_routines("Hold");
          nowHold = false;
          nowHoldSpecial = false;
          if (tap_fx_id >= 0 && static_cast<size_t>(tap_fx_id) < holdvfx.size())
            if (engine::ParticleSystem* fx = holdvfx[static_cast<size_t>(tap_fx_id)].get()) fx->stop();
          fix_fast = 0;
        } else {
          user.cur_stamina.operatorMinusAssing(MegaInt::_05);
        }
        CombatServices::Current().UpdateStaminaViews(false);
      }
    } else if (CurSign() != 1 && user.cur_stamina < user.stamina) {
      user.cur_stamina.operatorPlusAssing(MegaInt::_01);
      // The last step may overshoot, so it is cut back to the maximum.
      if (user.cur_stamina > user.stamina) user.cur_stamina.operatorSetNewValue(user.stamina);
      CombatServices::Current().UpdateStaminaViews(false);
    }
  }
}

engine::Routine GameManager::HPRegen() {
  while (true) {
    co_await engine::seconds(0.5);
    RPGSystem* rpg = RPGSystem::Instance();
    if (!rpg) continue;
    // A reference into RPGSystem, used only until the next wait; it is fetched anew on each tick.
    const MegaInt& regen = rpg->GetHPRegenCache();
    if (regen <= 0) continue;
    const MegaInt next = user.cur_hp + regen;
    // A step is taken whole or left out, which keeps this routine from passing the maximum: at 95
    // of 100 a regeneration of 3 gives 98, while one of 10 is not applied.
    if (next <= user.hp) {
      user.cur_hp = next;
      CombatServices::Current().UpdateHPViews(false);
    }
  }
}

// Five times a second the enemy takes a share of a normal hit: passive_dmg of 0.2 plus 0.4 on a
// back level makes 0.6, so a hit of 50 does 30.
engine::Routine GameManager::PassiveDMG() {
  while (true) {
    co_await engine::seconds(0.2);
    const SoulCharacteristic* passive = soul.characteristics.find("passive_dmg");
    float share = passive ? passive->val : 0.0f;
    if (back_level) share += 0.4f;
    // An enemy is in play once the spawn has given it hit points.
    if (!(share > 0.0f) || enemy_hp <= 0) continue;
    RPGSystem* rpg = RPGSystem::Instance();
    // Its critical roll is its own: the next tap is not reported critical.
    const bool crit_before = isCrit;
    MegaInt damage = rpg->GetDamage(0) * share;
    isCrit = crit_before;
    // Small shares are raised to one, so every tick that strikes has a visible effect.
    if (damage < MegaInt::One) damage = MegaInt::One;
    // The bars keep their texts with them (the back level's passive damage
    // alone can empty an enemy).
    if (!(cur_enemy_armor <= 0)) {
      // Armor takes the whole tick, and what exceeds it is not passed on: 30 damage against 5
      // armor leaves the hit points alone until the next tick.
      cur_enemy_armor = cur_enemy_armor - damage;
      ShowEnemyArmorBar(true);
    } else {
      cur_enemy_hp = cur_enemy_hp - damage;
      ShowEnemyHPBar(true);
    }
  }
}

engine::Routine GameManager::TutorialDelay() {
  co_await engine::seconds(2.5);
  TutorialManager* tutorial = TutorialManager::Instance();
  if (!tutorial) co_return;
  tutorial->GetTutorial(0, true);
  // A restart waiting at 5 (its urn cannot drop at states 3 to 15) or at 8
  // (its kill moves the state on unreported) shows it here.
  tutorial->GetTutorial(5, true);
  const int state = OnboardingState();
  if (state == 5 || state == 6) tutorial->GetTutorial(8, true);
  tutorial->GetTutorial(6, true);
}

// Asks every 0.2 real seconds, so a paused game does not hold it up. It ends when the answer is in
// or the NetworkManager is gone, and opens the window in both cases.
engine::Routine GameManager::WaitToServerResponce() {
  while (true) {
    NetworkManager* network = NetworkManager::Instance();
    if (!network || !network->wait_server) break;
    co_await CoroutineUtil::WaitForRealTime(0.2f);
  }
  FrameServices::Current().OpenWindow("NeedUpgrade");
}

// Takes 0.1 every 0.1 seconds, about one point a second, so a counter of 12 lasts some 12 seconds.
// At zero the routine keeps running and waits for new points; it ends when now_con_count is
// cleared or the state is under 5.
engine::Routine GameManager::ConcentrationCounter() {
  now_con_count = true;
  while (now_con_count) {
    co_await engine::seconds(0.1);
    if (OnboardingState() < 5) break;
    if (concentration_counter > 0.0f) {
      concentration_counter -= 0.1f;
      SetBar("PB_concentration",
             max_concentration_counter > 0.0f ? concentration_counter / max_concentration_counter : 0.0f, true);
    }
  }
  now_con_count = false;
  // Clearing the handle lets StartIncConcentration start the routine again.
  m_ConcentrationCounter.reset();
}

// The first purchase comes 0.8 seconds after the press (0.6 + 0.2), then about five a second until
// the button is let go, so a short tap buys nothing here.
engine::Routine GameManager::UpCharacteristicBatch(int _id) {
  co_await CoroutineUtil::WaitForRealTime(0.6f);
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(0.2f);
    if (RPGSystem* manager = RPGSystem::Instance()) manager->UpSpiritParam(_id, 1);
    // Counts calls, whether or not UpSpiritParam could carry out the purchase.
    ++batch_purchases;
  }
}

engine::Routine GameManager::DrainHP() {
  // Fixed once for the whole drain; changes to the enemy's strength during it have no effect.
  const MegaInt damage = GetDamageForDrain();
  for (int tick = 1; tick <= 35; ++tick) {
    co_await engine::seconds(0.1);
    // Under Ire of Ancients the enemy cannot hurt the player: the drain ends
    // before it takes anything more.
    if (engine::Object* fury = ancient_fury_icon.get(); fury && fury->active_self()) {
      // The handle is dropped first: otherwise StopDrainHP would stop the very routine that is
      // calling it.
      m_LifeDrainTimer.reset();
      StopDrainHP();
      co_return;
    }
    // The first five ticks only wait, so hit points begin to fall after 0.6 seconds and are taken
    // 30 times: 4 per tick makes 120 in all.
    if (tick < 6) continue;
    // The enemy gains no more than the player still had: with 3 hit points left and 10 damage it
    // is healed by 3. This must be read before cur_hp is lowered.
    const MegaInt taken = damage < user.cur_hp ? damage : user.cur_hp;
    user.cur_hp = user.cur_hp - damage;
    cur_enemy_hp = cur_enemy_hp + taken;
    if (cur_enemy_hp > enemy_hp) cur_enemy_hp = enemy_hp;
    CombatServices::Current().UpdateHPViews(true);
    ShowEnemyHPBar(true);
    // Called on every tick, so KillUser itself has to decide whether the player is dead.
    KillUser();
  }
  m_LifeDrainTimer.reset();
}

engine::Routine GameManager::StartCountDownToSelfExplousion() {
  NPCSystem* npcs = NPCSystem::Instance();
  // Without entry 9 the time is 0: the loop, and with it the division by time, is skipped and the
  // blast starts at once.
  float time = npcs && npcs->npc_list.size() > 9 ? npcs->npc_list[9].kamikaze_time : 0.0f;
  // Before the onboarding has begun, the enemy at level 1, stage 3 burns down faster: 10 seconds
  // become 3.5.
  if (OnboardingState() <= 0 && user.cur_test_lvl == 1 && cur_stage == 3) time *= 0.35f;
  float counter = 0.0f;
  while (counter < time) {
    SetBar("PB_SelfExplosionTimer", 1.0f - counter / time, false);
    co_await engine::seconds(0.1);
    counter += 0.1f;
  }
  // The loop leaves a small rest on the bar (about 0.03 at 3.5 seconds), so it is emptied here.
  SetBar("PB_SelfExplosionTimer", 0.0f, false);
  // The card's blue blast ends in ExplosionDamage.
  if (CardView* card = cur_enemy_view.get()) card->StartBlueBoom();
}
