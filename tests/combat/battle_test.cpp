// The battle start-up in its order, the event receiver, the rebirth, the
// adventure switches and the player's actions and vitals.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "engine/engine.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/combat/BackgroundSystem.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/combat/NPCSystem.h"
#include "game/core/GameRegistry.h"
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/NetworkManager.h"
#include "game/rewards/UrnSystem.h"
#include "game/tutorial/TutorialManager.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "tests/combat/combat_fixture.h"

namespace combat_test {
namespace {

using RPG::MegaInt;

const std::vector<std::string> kStartup = {
    "GameFlowManager.Init",   "RPGSystem.Init",        "LanguageSystem.Init",      "TalentsSystem.Init",
    "InitAfterLoadRPGSystem", "CurrentStage",          "GUIManager.Init",          "RPGSignManager.Init",
    "SignSwitcher.Init",      "AudioManager.Init",     "ShopManager.Init",         "TutorialManager.Init",
    "ClockCheck",             "LevelSelector.Init",    "CardManager.Init",         "MonsterCardManager.Init",
    "CardCoverFlow.Init",     "MonsterCardCoverFlow.Init", "DeadController.Init",  "DropChanceLogic.Init",
    "AchivementsManager.Init", "CBtnsManager.Init",    "MySceneManager.RegisterUI", "EventSystem",
    "L_username",             "RPGSystem.Subscribe",   "StaminaRegen",             "BackgroundSystem.StartMovement",
    "HPRegen",                "TutorialDelay",         "PassiveDMG",
};

class BattleTest : public CombatTest {
 protected:
  // The battle manager of the scene: its first run reads the database and the
  // save (none here) and starts the game.
  GameManager* Start() {
    engine::Object* o = t->create_object("GameManager");
    GameManager* gm = o->add_component<GameManager>();
    gm->run_startup = true;
    t.step();
    return gm;
  }
};

TEST_F(BattleTest, StartUpRunsItsStepsInOrder) {
  GameManager* gm = Start();
  EXPECT_EQ(services.steps, kStartup);
  EXPECT_TRUE(gm->isMove);
  EXPECT_EQ(gm->cur_stage, 1);
  EXPECT_EQ(gm->cur_maxstage, 10);
  // Once from the curves' reset (a new game) and once as step 5.
  EXPECT_EQ(services.Count("Combo(x1,init)"), 2);
  ASSERT_NE(GameFlowManager::Instance()->drop_chance, nullptr);
  EXPECT_EQ(GameFlowManager::Instance()->drop_chance->drop_lists.size(), 7u);
  // The walk ends after one cycle and starts the battle; 2.5 s in, the first stages.
  t.run_for(1.0);
  EXPECT_FALSE(gm->isMove);
  t.run_for(1.6);
  EXPECT_EQ(TutorialManager::Instance()->offered, (std::vector<int>{0, 5, 6}));
}

// A restart waiting at 5 or 8 meets its stage at the start-up delay: 5's urn
// cannot drop at states 3 to 15, and 8 is left current at state 5 or 6.
TEST_F(BattleTest, TheStartUpDelayReportsFiveAndEightAtStatesFiveAndSix) {
  for (int state : {4, 5, 6, 7}) {
    SCOPED_TRACE(state);
    t.run_for(0.1);
    GameFlowManager::Instance()->state = state;
    TutorialManager::Instance()->offered.clear();
    GameManager::Instance()->start_routine(GameManager::Instance()->TutorialDelay());
    t.run_for(2.6);
    const std::vector<int> expected = state == 5 || state == 6 ? std::vector<int>{0, 5, 8, 6} : std::vector<int>{0, 5, 6};
    EXPECT_EQ(TutorialManager::Instance()->offered, expected);
  }
}

TEST_F(BattleTest, StartUpWithAPendingUpgradeAndNoHitPoints) {
  GameFlowManager::Instance()->state = 6;
  GameFlowManager::Instance()->start_time = t.wall_clock().now_local();  // just saved: nothing earned away
  NetworkManager::Instance()->need_upgrade = true;
  NetworkManager::Instance()->wait_server = true;
  AdventureSystem* adventure = AdventureSystem::Instance();
  adventure->cur_adventure = 2;
  adventure->cur_stage = 4;
  adventure->cur_maxstage = 6;
  services.has_scene_loader = false;
  GameManager::Instance()->user.cur_hp = MegaInt::Zero;
  GameManager::Instance()->user.cur_test_stage = 8;

  // The accessor's manager is the one the scene would hold: give it the start.
  GameManager* gm = GameManager::Instance();
  gm->run_startup = true;
  t.step();
  std::vector<std::string> expected = kStartup;
  std::erase(expected, "MySceneManager.RegisterUI");
  expected.insert(std::find(expected.begin(), expected.end(), "RPGSystem.Subscribe"), "StartIncConcentration");
  expected.insert(std::find(expected.begin(), expected.end(), "TutorialDelay"), "RestoreVitals");
  std::replace(expected.begin(), expected.end(), std::string("TutorialDelay"), std::string("WaitToServerResponce"));
  EXPECT_EQ(services.steps, expected);
  EXPECT_EQ(gm->cur_stage, 4);
  EXPECT_EQ(gm->cur_maxstage, 6);
  EXPECT_EQ(gm->user.cur_test_stage, 8);
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), gm->user.hp.ToSaveString());

  t.run_for(3.0);
  EXPECT_TRUE(TutorialManager::Instance()->offered.empty());
  EXPECT_TRUE(services.windows.empty());
  NetworkManager::Instance()->wait_server = false;
  t.run_for(0.3);
  EXPECT_EQ(services.windows, std::vector<std::string>{"NeedUpgrade"});
}

// A save from elsewhere may hold a level below 1 or a stage past the boss:
// the game plays them in range, with a log line, and the rest of the save stands.
TEST_F(BattleTest, StartUpBringsTheLevelAndTheStageIntoRange) {
  const struct {
    int level, stage;
    int expect_level, expect_stage;
    bool logged;
  } cases[] = {{0, 14, 1, 10, true}, {-3, -2, 1, 1, true}, {4, 0, 4, 1, true}, {6, 7, 6, 7, false}};
  // The start-up needs the whole database (the giftstone slot types among it).
  SaveLoadSystem::Instance()->LoadDB();
  for (const auto& c : cases) {
    GameManager* gm = GameManager::Instance();
    gm->user.cur_test_lvl = c.level;
    gm->user.cur_test_stage = c.stage;
    gm->user.essence = 33;
    platform::LogCapture log;
    gm->StartGame();
    EXPECT_EQ(gm->user.cur_test_lvl, c.expect_level) << c.level << "/" << c.stage;
    EXPECT_EQ(gm->cur_stage, c.expect_stage) << c.level << "/" << c.stage;
    EXPECT_EQ(log.contains("[GameManager]"), c.logged) << c.level << "/" << c.stage;
    EXPECT_EQ(gm->user.essence, 33);
  }
}

// The database read a second time in one run leaves one roster, and the
// reset of the enemy section forgets the rebirth's bonus with the enemy.
TEST_F(BattleTest, ASecondDatabaseReadAndTheEnemySectionsReset) {
  SaveLoadSystem* save = SaveLoadSystem::Instance();
  save->LoadDB();
  const size_t kinds = NPCSystem::Instance()->npc_list.size();
  ASSERT_GT(kinds, 0u);
  save->LoadDB();
  EXPECT_EQ(NPCSystem::Instance()->npc_list.size(), kinds);
  for (size_t i = 0; i < kinds; ++i) EXPECT_EQ(NPCSystem::Instance()->npc_list[i].id, static_cast<int>(i));

  GameManager* gm = GameManager::Instance();
  gm->Load("<CurrentEnemyInfo><id>1</id><enemy_type>0</enemy_type><cur_enemy_strong>1</cur_enemy_strong>"
           "<cur_enemy_hp>5</cur_enemy_hp><test_lvl_bonus_after_rebirth>8</test_lvl_bonus_after_rebirth></CurrentEnemyInfo>");
  ASSERT_EQ(gm->test_lvl_bonus_after_rebirth, 8);
  GameRegistry::Get().sections().at("CurrentEnemyInfo").reset();
  EXPECT_FALSE(gm->m_IsLoadedFromSave);
  EXPECT_EQ(gm->test_lvl_bonus_after_rebirth, 0);
}

TEST_F(BattleTest, EventReceiver) {
  GameManager* gm = GameManager::Instance();
  gm->EventHandler(1, "");
  gm->EventHandler(2, "1.50k");
  gm->EventHandler(3, "");
  gm->EventHandler(4, "");
  EXPECT_TRUE(gm->isCrit);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"UpdateSpiritLvlViews", "RunSFX(6)", "PlayLvlUp",
                                                      "TakeSouls(-1.50k)", "UpdateBuyBtns"}));
  platform::LogCapture log;
  services.calls.clear();
  gm->EventHandler(7, "x");
  EXPECT_TRUE(services.calls.empty());
  EXPECT_TRUE(log.contains("Event: 7"));
}

TEST_F(BattleTest, RebirthKeepsWhatLastsAndResetsTheRest) {
  GameManager* gm = Start();
  DeadController* dead = DeadController::Instance();
  GameFlowManager* flow = GameFlowManager::Instance();
  RPGSystem* rpg = RPGSystem::Instance();
  flow->state = 20;
  gm->user.cur_test_lvl = 30;
  gm->user.essence = 17;
  gm->user.dust = MegaInt{0, 0, 5};
  gm->user.vigor = 9;
  UrnSystem::Instance()->urns[0].id = 2;
  gm->soul.characteristics.find("dmg")->lvl = 3;
  gm->ice_counter = 2.0f;
  for (int k = 0; k < 10; ++k) dead->AddDeathMark();
  ASSERT_EQ(services.windows, std::vector<std::string>{"EndChoose"});
  services.Pause(true, false);  // a pause that something else holds

  const int shards = gm->soul.soul_shards;
  gm->PrepareToNewGame();
  EXPECT_EQ(services.windows, std::vector<std::string>{"Shards"});
  EXPECT_EQ(gm->soul.soul_shards, shards + 2);
  analytics.clear();
  gm->StartNewGame();

  // Kept.
  EXPECT_EQ(gm->soul.soul_shards, shards + 2);
  EXPECT_EQ(gm->user.essence, 17);
  EXPECT_EQ(flow->state, 20);
  EXPECT_EQ(UrnSystem::Instance()->urns[0].id, 2);
  EXPECT_EQ(dead->cache_lvl_end, 30);
  // Reset.
  EXPECT_EQ(gm->test_lvl_bonus_after_rebirth, 21);
  EXPECT_EQ(gm->user.cur_test_lvl, 1);
  EXPECT_EQ(gm->user.vigor, 1);
  EXPECT_TRUE(gm->user.dust <= 0);
  EXPECT_EQ(gm->cur_stage, 1);
  EXPECT_EQ(gm->cur_maxstage, 10);
  EXPECT_EQ(gm->ice_counter, 0.0f);
  EXPECT_EQ(dead->count_death_marks, 0);
  EXPECT_FLOAT_EQ(dead->reduce_user_hp, 1.0f);
  EXPECT_FALSE(dead->isChooseStartFromBegining);
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), gm->user.hp.ToSaveString());
  EXPECT_EQ(rpg->cache_dmg_lvl, 3);  // soul "dmg" replayed after the caches were reset
  // The rebirth's window is closed with its own pause; the other pause stays.
  EXPECT_TRUE(services.windows.empty());
  EXPECT_EQ(services.pauses, 1);
  EXPECT_EQ(services.unmatched_releases, 0);
  ASSERT_EQ(analytics.count("StartNewGame"), 1);
  const auto& params = analytics.events()[0].params;
  ASSERT_EQ(params.size(), 4u);
  EXPECT_EQ(params[0].name, "essence");
  EXPECT_EQ(std::get<int64_t>(params[0].value), 17);
  EXPECT_EQ(params[1].name, "dmg");
  EXPECT_EQ(std::get<int64_t>(params[1].value), 3);
  // A rebirth at level 1 gives no bonus.
  gm->StartNewGame();
  EXPECT_EQ(gm->test_lvl_bonus_after_rebirth, 0);
}

TEST_F(BattleTest, AdventureSwitches) {
  GameManager* gm = GameManager::Instance();
  AdventureSystem* adventure = AdventureSystem::Instance();
  gm->cur_stage = 7;
  gm->user.dust = MegaInt{1, 2, 3};
  gm->user.essence = 4;
  gm->user.spirit_lvl = 9;
  adventure->cur_adventure = 4;
  adventure->cur_stage = 1;
  adventure->cur_maxstage = 5;
  gm->StartAdveture();
  EXPECT_EQ(gm->user.cur_test_stage, 7);
  EXPECT_EQ(gm->cur_stage, 1);
  EXPECT_EQ(gm->cur_maxstage, 5);
  ASSERT_EQ(analytics.count("StartAdventure"), 1);
  const auto& p = analytics.events()[0].params;
  EXPECT_EQ(std::get<std::string>(p[0].value), "Forgotten_bound");
  EXPECT_EQ(std::get<std::string>(p[1].value), "3");
  EXPECT_EQ(std::get<int64_t>(p[2].value), 4);
  EXPECT_EQ(std::get<int64_t>(p[3].value), 9);
  // Leaving while the change still runs: only the counters and the vitals.
  gm->user.cur_hp = MegaInt{5};
  gm->StopAdveture(true);
  EXPECT_EQ(gm->cur_stage, 7);
  EXPECT_EQ(gm->cur_maxstage, 10);
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), gm->user.hp.ToSaveString());
  t.run_for(1.0);
  EXPECT_FALSE(gm->isChangeEnemy);
}

TEST_F(BattleTest, HeldBuyButtonRepeatsUntilReleasedCancelledOrHidden) {
  GameManager* gm = GameManager::Instance();
  RPGSystem::Instance();
  engine::Object* o = t->create_object("btn_vigor");
  engine::Button* button = o->add_component<engine::Button>();
  gm->BindBuyButton(*button, 0);
  t->time().time_scale = 0.0f;  // a window pauses the game: the repeat goes on
  button->on_press.invoke();
  t.run_for(0.75);
  EXPECT_EQ(gm->batch_purchases, 0);
  t.run_for(0.1);
  EXPECT_EQ(gm->batch_purchases, 1);  // 0.8 s after the press
  t.run_for(0.2);
  EXPECT_EQ(gm->batch_purchases, 2);  // and 1.0 s
  button->on_release.invoke();
  t.run_for(1.0);
  EXPECT_EQ(gm->batch_purchases, 2);

  button->on_press.invoke();
  button->on_press.invoke();  // one repeat, not two
  t.run_for(1.05);
  EXPECT_EQ(gm->batch_purchases, 4);
  button->on_cancel.invoke();
  t.run_for(1.0);
  EXPECT_EQ(gm->batch_purchases, 4);

  button->on_pointer_down({});
  t.run_for(0.85);
  EXPECT_EQ(gm->batch_purchases, 5);
  o->set_active(false);  // hidden while held: the press is cancelled
  t.run_for(1.0);
  EXPECT_EQ(gm->batch_purchases, 5);
}

TEST_F(BattleTest, VitalsAndStarters) {
  GameManager* gm = GameManager::Instance();
  DeadController* dead = DeadController::Instance();
  gm->user.hp = MegaInt{0, 1};  // 1,000
  dead->AddDeathMark();
  dead->AddDeathMark();
  gm->RestoreUserHP();
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), "850");
  for (int k = 0; k < 7; ++k) dead->AddDeathMark();
  gm->RestoreUserHP();
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), "700");
  gm->user.cur_stamina = MegaInt::Zero;
  gm->RestoreUserStamina();
  EXPECT_EQ(gm->user.cur_stamina.ToSaveString(), gm->user.stamina.ToSaveString());

  // A sign change clears the hold modes, also without a hold.
  gm->nowHoldSpecial = gm->nowHoldSpecial2 = gm->nowHoldSpecial3 = true;
  gm->fix_fast = 3;
  gm->nowSignSwitch(true);
  EXPECT_FALSE(gm->nowHoldSpecial || gm->nowHoldSpecial2 || gm->nowHoldSpecial3);
  EXPECT_EQ(gm->fix_fast, 0);
  EXPECT_TRUE(gm->nowSignSwitch());

  // A drain already running is not restarted.
  gm->StartDrainHP();
  const engine::RoutineHandle drain = gm->m_LifeDrainTimer;
  gm->StartDrainHP();
  EXPECT_EQ(gm->m_LifeDrainTimer, drain);
  gm->StopDrainHP();
  EXPECT_FALSE(gm->m_LifeDrainTimer);
}

TEST_F(BattleTest, TheBlastOfTheSelfExplodingEnemy) {
  GameManager* gm = GameManager::Instance();
  NPCSystem* npcs = NPCSystem::Instance();
  npcs->npc_list.resize(10);
  npcs->npc_list[9].kamikaze_power = 2.0f;
  RPGSystem* rpg = RPGSystem::Instance();
  rpg->cache_en_dmg_min = MegaInt{100};
  rpg->cache_en_dmg_max = MegaInt{100};
  random.floats.assign(4, 0.5f);
  gm->user.cur_hp = MegaInt{0, 1};
  gm->user.chance_restore_hp = 0.0f;
  gm->cur_stage = 2;
  gm->ExplosionDamage();
  EXPECT_TRUE(gm->isChangeEnemy);  // the player lives: the next enemy comes
  EXPECT_TRUE(gm->kamikadze || gm->cur_stage == 3);
  t.run_for(1.0);
  EXPECT_FALSE(gm->isChangeEnemy);

  // A blast that kills: a mark, and (no level strip to step back here) the
  // enemy is replaced without rewards and without a stage advance.
  gm->user.cur_hp = MegaInt{1};
  const int stage = gm->cur_stage;
  gm->ExplosionDamage();
  EXPECT_TRUE(gm->userIsKilled);
  EXPECT_EQ(DeadController::Instance()->count_death_marks, 1);
  EXPECT_TRUE(gm->isChangeEnemy);
  t.run_for(1.0);
  EXPECT_FALSE(gm->now_kill_user);
  EXPECT_EQ(gm->cur_stage, stage);
}

}  // namespace
}  // namespace combat_test

namespace combat_test {
namespace {

TEST_F(BattleTest, LevelStripLayout) {
  GameManager* gm = GameManager::Instance();
  engine::Object* o = t->create_object("strip");
  LevelSelector* strip = o->add_component<LevelSelector>();
  for (int j = 0; j < 5; ++j) {
    engine::Object* l = engine::create_ui_object(t.engine(), "lvl" + std::to_string(j), o);
    l->add_component<engine::Text>();
    strip->labels.push_back(&engine::rect_of(*l));
  }
  strip->btn_next = t->create_object("btn_next");
  strip->label_cur_lvl = t->create_object("label_cur_lvl");
  strip->label_cur_lvl->set_active(false);
  const auto x = [&](int j) { return strip->labels[static_cast<size_t>(j)]->anchored_position().x; };
  const auto text = [&](int j) { return strip->texts[static_cast<size_t>(j)]->text; };

  gm->user.cur_test_lvl = 7;
  strip->Init();
  EXPECT_EQ(strip->shift, 3);
  EXPECT_FLOAT_EQ(x(0), -78.0f);
  EXPECT_EQ(text(0), "6");
  EXPECT_FLOAT_EQ(x(1), 0.0f);
  EXPECT_EQ(text(1), "7");
  EXPECT_FLOAT_EQ(x(2), 78.0f);
  EXPECT_EQ(text(2), "8");

  // After a rebirth: level 1 from x = 0, the ring from its first label, back-level mode left.
  gm->back_level = true;
  gm->user.cur_test_lvl = 1;
  strip->StartNewGame();
  EXPECT_EQ(strip->shift, 0);
  for (int j = 0; j < 5; ++j) {
    EXPECT_FLOAT_EQ(x(j), 78.0f * static_cast<float>(j));
    EXPECT_EQ(text(j), std::to_string(j + 1));
  }
  EXPECT_FALSE(gm->back_level);
  EXPECT_FALSE(strip->btn_next->active_self());
  EXPECT_TRUE(strip->label_cur_lvl->active_self());
}

TEST_F(BattleTest, TheDoubledOfflineDustPaysOnlyForAFinishedVideo) {
  GameManager* gm = GameManager::Instance();
  GameFlowManager* flow = GameFlowManager::Instance();
  platform::Preferences::instance().set_int("save", 1);
  flow->start_time = t.wall_clock().now_local() - 3600.0;
  const RPG::MegaInt twice = flow->GetWaitDust() * 2.0f;
  services.OpenWindow("GetWisps", false);
  videos.script(platform::ShowResult::skipped);
  gm->DoublePassiveWisps();
  EXPECT_TRUE(services.windows.empty());
  t.step(2);
  EXPECT_TRUE(gm->user.dust <= 0);
  videos.script(platform::ShowResult::finished);
  gm->DoublePassiveWisps();
  t.step(2);
  EXPECT_EQ(gm->user.dust.ToSaveString(), twice.ToSaveString());
}

}  // namespace
}  // namespace combat_test
