// The kill road: the rewards of a kill, the stage and level progress, the
// boss delay, the spawn's hit points and tiers, and the save sections
// "CurrentEnemyInfo" and "BackLevel" with their restore cases.
#include <string>

#include "game/cards/MonsterCardManager.h"
#include "game/combat/CardView.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/LevelSelector.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/VFXManager.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/NetworkManager.h"
#include "platform/analytics.h"
#include "platform/error.h"
#include "platform/log.h"
#include "tests/fight/fight_fixture.h"

namespace fight_test {
namespace {

class KillTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    platform::set_analytics(&analytics);
    flow = GameFlowManager::Instance();
    flow->state = 1;
    flow->need_test_lvl = 1000;  // no onboarding step unless a test asks
    gm->user.hp = M({0, 1});
    gm->user.cur_hp = M({0, 1});
    // A long first spirit level: kills here never level up.
    rpg->chache_spirit_lvl = gm->user.spirit_lvl;
    rpg->chache_spirit_lvl_table_xp = M({0, 0, 1});
  }
  void TearDown() override {
    platform::set_analytics(nullptr);
    FightTest::TearDown();
  }

  // An enemy in play on an ordinary stage with a card.
  void PlaceEnemy(float exp) {
    engine::Object* card = te->create_object("card");
    gm->cur_enemy_view = card->add_component<CardView>();
    gm->cur_enemy = npcs->npc_list[0];
    gm->cur_enemy.exp = exp;
    gm->enemy_hp = M({0, 1});
    gm->cur_enemy_hp = M({0});
  }

  platform::RecordingAnalytics analytics;
  GameFlowManager* flow = nullptr;
};

struct RewardCase {
  const char* name;
  int level;
  int state;
  int adventure;
  float reduce;
  float reward;
  float wisp_w;
  const char* dust;
  const char* xp;
};

TEST_F(KillTest, RewardTable) {
  const RewardCase cases[] = {
      {"level 1, onboarding 0: ten times the dust", 1, 0, -1, 1.0f, 1.0f, 0.0f, "160,1", "500"},
      {"level 1", 1, 1, -1, 1.0f, 1.0f, 0.0f, "116", "500"},
      {"level 11", 11, 1, -1, 1.0f, 1.0f, 0.0f, "351", "500"},
      {"adventure: dust × 5, experience × 3", 1, 1, 2, 1.0f, 1.0f, 0.0f, "580", "500,1"},
      {"death marks", 1, 1, -1, 0.8f, 1.0f, 0.0f, "93", "400"},
      {"soul reward", 1, 1, -1, 1.0f, 2.0f, 0.0f, "232", "0,1"},
      {"white-wisp bonus", 1, 1, -1, 1.0f, 1.0f, 1.0f, "232", "500"},
  };
  for (const RewardCase& c : cases) {
    gm->user.dust = M({0});
    gm->user.dust_all_time = M({0});
    gm->user.spirit_xp = M({0});
    gm->user.cur_test_lvl = c.level;
    gm->user.drop_wisp_w = c.wisp_w;
    gm->cur_stage = 1;
    flow->state = c.state;
    AdventureSystem::Instance()->cur_adventure = c.adventure;
    DeadController::Instance()->reduce_mnstr_hp = c.reduce;
    gm->soul.characteristics.find("reward")->val = c.reward;
    PlaceEnemy(0.5f);
    random.ints = {3};
    random.floats = {0.9f, 0.9f};  // no urn, no red wisps
    gm->KillCurEnemy();
    EXPECT_TRUE(random.floats.empty() && random.ints.empty()) << c.name;
    EXPECT_EQ(gm->user.dust.ToSaveString(), c.dust) << c.name;
    EXPECT_EQ(gm->user.dust_all_time.ToSaveString(), c.dust) << c.name;
    EXPECT_EQ(gm->user.spirit_xp.ToSaveString(), c.xp) << c.name;
    EXPECT_TRUE(gm->cur_enemy_view.get()->dead) << c.name;
    EXPECT_EQ(gm->cur_stage, 2) << c.name;
  }
}

TEST_F(KillTest, WhiteWispSharesAndRedWisps) {
  gm->user.cur_test_lvl = 1;
  gm->user.cur_hp = M({500});
  PlaceEnemy(1.0f);
  gm->enemy_hp = M({100});  // dust 23.2 → 23 in three shares 8, 8, 7
  random.ints = {3, 3};
  random.floats = {0.9f, 0.2f, 0.3f};  // no urn; red wisps: 3 sharing 1000 × 0.3
  gm->KillCurEnemy();
  EXPECT_TRUE(random.floats.empty() && random.ints.empty());
  EXPECT_EQ(gm->user.dust.ToSaveString(), "23");
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), "800");
  // Without a card the kill pays nothing but still advances the stage.
  gm->cur_enemy_view = nullptr;
  gm->KillCurEnemy();
  EXPECT_EQ(gm->user.dust.ToSaveString(), "23");
  EXPECT_EQ(gm->cur_stage, 3);
}

// The kill pays its dust through the game's one split: never more than the
// total, and no empty wisps.
TEST_F(KillTest, TheWispsOfAKillCarryExactlyItsDust) {
  struct Case {
    int enemy_hp;
    float exp;  // the total is enemy_hp × 0.232 × exp at level 1
    int n;
    const char* total;
  } cases[] = {{100, 0.4f, 6, "9"}, {100, 0.2f, 6, "5"}, {100, 0.05f, 6, "1"}, {100, 1.0f, 3, "23"}, {1000, 1.0f, 4, "232"}};
  gm->user.cur_test_lvl = 1;
  for (const Case& c : cases) {
    gm->user.dust = M({0});
    gm->user.dust_all_time = M({0});
    PlaceEnemy(c.exp);
    gm->enemy_hp = M({c.enemy_hp % 1000, c.enemy_hp / 1000});
    random.ints = {c.n};
    random.floats = {0.9f, 0.9f};  // no urn, no red wisps
    gm->KillCurEnemy();
    EXPECT_EQ(gm->user.dust_all_time.ToSaveString(), c.total) << c.total << " in " << c.n;
    EXPECT_EQ(gm->user.dust.ToSaveString(), c.total) << c.total << " in " << c.n;
  }
}

// The onboarding steps the kill runs: the giftstones of the giftstone stages
// and the tutorial stages.
TEST_F(KillTest, TheKillRunsTheOnboardingStep) {
  struct Case {
    int state;
    int final_state;
    size_t giftstones;  // added to the inventory by the kill
    int tutorial;       // -1: none offered besides stage 1
  } cases[] = {{5, 6, 0, -1}, {6, 6, 0, 12}, {11, 12, 1, -1}, {12, 12, 0, 14}, {16, 30, 1, -1}, {30, 40, 1, -1}, {40, 40, 0, -1}};
  gm->user.cur_test_lvl = 3;
  gm->cur_stage = 2;
  TalentsSystem* talents = TalentsSystem::Instance();
  TutorialManager* tutorial = TutorialManager::Instance();
  VFXManager::Instance();  // the giftstones drop through the effects
  for (const Case& c : cases) {
    flow->state = c.state;
    flow->need_test_lvl = 3;
    tutorial->offered.clear();
    const size_t before = talents->inventory.size();
    PlaceEnemy(0.0f);
    random.floats = {0.9f, 0.9f};
    gm->KillCurEnemy();
    EXPECT_EQ(flow->state, c.final_state) << c.state;
    EXPECT_EQ(talents->inventory.size() - before, c.giftstones) << c.state;
    std::vector<int> offered = tutorial->offered;
    std::erase(offered, 1);
    EXPECT_EQ(offered, c.tutorial < 0 ? std::vector<int>{} : std::vector<int>{c.tutorial}) << c.state;
    gm->cur_stage = 2;
  }
}

TEST_F(KillTest, StageAndLevelProgress) {
  PlaceEnemy(0.0f);
  gm->cur_stage = 9;
  gm->KillCurEnemy();
  EXPECT_EQ(gm->cur_stage, 10);
  gm->user.cur_test_lvl = 4;
  gm->KillCurEnemy();
  EXPECT_EQ(gm->cur_stage, 1);
  EXPECT_EQ(gm->user.cur_test_lvl, 5);
  ASSERT_EQ(analytics.count("NextLocLvl"), 1);
  const auto& params = analytics.events().back().params;
  ASSERT_EQ(params.size(), 4u);
  EXPECT_EQ(params[0].name, "location_lvl");
  EXPECT_EQ(params[0].value, platform::AnalyticsValue(int64_t{5}));
  // The back-level mode pays but never moves the stage.
  gm->back_level = true;
  gm->cur_stage = 4;
  gm->KillCurEnemy();
  EXPECT_EQ(gm->cur_stage, 4);
}

TEST_F(KillTest, KillCheckDrawsOnceAndCountsTheKill) {
  gm->cur_stage = 2;
  gm->cur_enemy_strong = 2;
  PlaceEnemy(0.0f);
  gm->cur_enemy.enemy_type = 3;
  te.step();
  ASSERT_TRUE(gm->isChangeEnemy);
  EXPECT_EQ(gm->user.kill_count.ToSaveString(), "1");
  EXPECT_EQ(gm->user.kill_count_strong.ToSaveString(), "1");
  EXPECT_EQ(gm->user.kill_count_poison.ToSaveString(), "1");
  te.run_for(0.6);
  EXPECT_TRUE(gm->isChangeEnemy);  // shown, not yet strikable
  EXPECT_FALSE(gm->cur_enemy_hp <= 0);
  te.run_for(0.25);
  EXPECT_FALSE(gm->isChangeEnemy);
  EXPECT_EQ(gm->cur_stage, 3);
  EXPECT_EQ(gm->user.kill_count.ToSaveString(), "1");
  EXPECT_FALSE(gm->is_running(gm->m_GettingNewEnemy));
}

TEST_F(KillTest, BossDelayHoldsTheDrawHandle) {
  gm->cur_stage = 10;
  gm->user.cur_test_lvl = 2;
  PlaceEnemy(0.0f);
  te.step();
  EXPECT_TRUE(gm->is_running(gm->m_GettingNewEnemy));
  EXPECT_EQ(gm->user.cur_test_lvl, 3);
  // Nothing can start a second draw during the wait.
  gm->isChangeEnemy = false;
  gm->SetEnemyHP(0.0f);
  te.run_for(0.5);
  EXPECT_EQ(gm->user.kill_count.ToSaveString(), "0");  // a boss counts for no kill counter
  te.run_for(1.0);
  EXPECT_FALSE(gm->is_running(gm->m_GettingNewEnemy));
  EXPECT_EQ(gm->cur_stage, 1);
  EXPECT_EQ(gm->user.cur_test_lvl, 3);
  EXPECT_FALSE(gm->cur_enemy_hp <= 0);
}

TEST_F(KillTest, SpawnHitPoints) {
  struct Case {
    int level;
    int stage;
    bool back;
    float factor;
  };
  const Case cases[] = {{5, 10, false, 10.0f}, {6, 10, false, 2.0f},        {7, 10, false, 4.0f},
                        {8, 10, false, 6.0f},  {9, 10, false, 7.0f},        {9, 10, true, 0.6896551f},
                        {9, 4, true, 0.6896551f}, {9, 4, false, 1.0f}};
  for (const Case& c : cases) {
    gm->user.cur_test_lvl = c.level;
    gm->cur_stage = c.stage;
    gm->back_level = c.back;
    gm->start_routine(gm->GetNewEnemy(true));
    te.run_for(0.3);
    const RPG::MegaInt expected = rpg->PeekEnemyHP(c.level) * (1.0f * c.factor);
    EXPECT_EQ(gm->enemy_hp.ToSaveString(), expected.ToSaveString()) << c.level << " " << c.stage << " " << c.back;
    EXPECT_EQ(gm->cur_enemy_strong == 4, c.stage == 10);
  }
  // The scripted self-detonating enemy of the first level.
  gm->back_level = false;
  gm->user.cur_test_lvl = 1;
  gm->cur_stage = 3;
  flow->state = 0;
  gm->start_routine(gm->GetNewEnemy(true));
  te.run_for(0.3);
  EXPECT_EQ(gm->cur_enemy.id, 9);
  EXPECT_EQ(gm->enemy_hp.ToSaveString(), (rpg->PeekEnemyHP(1) * 3.2f).ToSaveString());
  EXPECT_EQ(MonsterCardManager::Instance()->GetMonsterCardList().back(), 9);
}

TEST_F(KillTest, CurrentEnemyInfoSection) {
  // Before the first spawn the section holds the defaults.
  EXPECT_EQ(gm->Save(),
            "\t<CurrentEnemyInfo>\n\t\t<id>0</id>\n\t\t<enemy_type>0</enemy_type>\n\t\t<cur_enemy_strong>0</cur_enemy_strong>\n"
            "\t\t<cur_enemy_hp>0</cur_enemy_hp>\n\t\t<cur_enemy_armor>0</cur_enemy_armor>\n"
            "\t\t<need_upgrade>False</need_upgrade>\n\t\t<test_lvl_bonus_after_rebirth>0</test_lvl_bonus_after_rebirth>\n"
            "\t</CurrentEnemyInfo>\n");
  gm->user.cur_test_lvl = 12;
  gm->cur_stage = 5;
  npcs->npc_list[7].armor = 0.5f;
  const std::string saved =
      "\t<CurrentEnemyInfo>\n\t\t<id>7</id>\n\t\t<enemy_type>2</enemy_type>\n\t\t<cur_enemy_strong>3</cur_enemy_strong>\n"
      "\t\t<cur_enemy_hp>500,2</cur_enemy_hp>\n\t\t<cur_enemy_armor>100</cur_enemy_armor>\n"
      "\t\t<need_upgrade>True</need_upgrade>\n\t\t<test_lvl_bonus_after_rebirth>8</test_lvl_bonus_after_rebirth>\n"
      "\t</CurrentEnemyInfo>\n";
  gm->Load(saved);
  EXPECT_TRUE(NetworkManager::Instance()->need_upgrade);
  EXPECT_EQ(gm->test_lvl_bonus_after_rebirth, 8);
  // Saved again before the spawn, the pending enemy is kept.
  EXPECT_EQ(gm->Save(), saved);
  random.ints = {0};  // the roster draws kind 0 of its band; the saved kind wins
  gm->start_routine(gm->GetNewEnemy(true));
  te.run_for(0.3);
  EXPECT_EQ(gm->cur_enemy.id, 7);
  EXPECT_EQ(gm->cur_enemy.name, "kind7");
  EXPECT_EQ(gm->cur_enemy.enemy_type, 2);
  EXPECT_EQ(gm->cur_enemy_strong, 3);
  EXPECT_EQ(gm->cur_enemy_hp.ToSaveString(), "500,2");
  EXPECT_EQ(gm->cur_enemy_armor.ToSaveString(), "100");
  EXPECT_EQ(gm->enemy_armor.ToSaveString(), gm->enemy_hp.ToSaveString());
  EXPECT_EQ(gm->Save(), saved);
  // Round trip through a fresh load.
  gm->Load(gm->Save());
  EXPECT_EQ(gm->Save(), saved);
  // A missing required element fails the load.
  EXPECT_THROW(gm->Load("<CurrentEnemyInfo><id>1</id></CurrentEnemyInfo>"), platform::Error);
}

// Numbers that read but name nothing the game has come back in range with a
// log line; the section still loads.
TEST_F(KillTest, CurrentEnemyInfoOutOfRangeClamps) {
  struct Case {
    const char* id;
    const char* type;
    const char* strong;
    int expect_id, expect_type, expect_strong;
  } cases[] = {{"40", "9", "-3", 11, 4, 0}, {"-2", "-1", "7", 0, 0, 4}, {"5", "2", "3", 5, 2, 3}};
  for (const Case& c : cases) {
    platform::LogCapture log;
    gm->Load(std::string("<CurrentEnemyInfo><id>") + c.id + "</id><enemy_type>" + c.type + "</enemy_type><cur_enemy_strong>" +
             c.strong + "</cur_enemy_strong><cur_enemy_hp>500</cur_enemy_hp></CurrentEnemyInfo>");
    EXPECT_TRUE(gm->m_IsLoadedFromSave) << c.id;
    EXPECT_EQ(gm->m_LoadNPCInfo.id, c.expect_id) << c.id;
    EXPECT_EQ(gm->m_LoadNPCInfo.enemy_type, c.expect_type) << c.id;
    EXPECT_EQ(gm->m_LoadedEnemyStrong, c.expect_strong) << c.id;
    EXPECT_EQ(log.contains("save: clamped CurrentEnemyInfo <"), c.expect_id != 5) << c.id;
  }
  // The clamped enemy comes back as a whole.
  gm->Load("<CurrentEnemyInfo><id>99</id><enemy_type>0</enemy_type><cur_enemy_strong>9</cur_enemy_strong>"
           "<cur_enemy_hp>500</cur_enemy_hp></CurrentEnemyInfo>");
  gm->cur_stage = 5;
  gm->start_routine(gm->GetNewEnemy(true));
  te.run_for(0.3);
  EXPECT_EQ(gm->cur_enemy.id, 11);
  EXPECT_EQ(gm->cur_enemy_hp.ToSaveString(), "500");
}

TEST_F(KillTest, EnemySavedDeadIsReplacedWithoutASecondKill) {
  gm->cur_stage = 4;
  gm->Load("<CurrentEnemyInfo><id>3</id><enemy_type>0</enemy_type><cur_enemy_strong>1</cur_enemy_strong>"
           "<cur_enemy_hp>0</cur_enemy_hp></CurrentEnemyInfo>");
  gm->StartBattle();
  te.run_for(0.3);
  EXPECT_FALSE(gm->isChangeEnemy);
  EXPECT_FALSE(gm->m_IsLoadedFromSave);
  EXPECT_FALSE(gm->cur_enemy_hp <= 0);
  EXPECT_EQ(gm->cur_stage, 4);
  EXPECT_EQ(gm->user.kill_count.ToSaveString(), "0");
}

TEST_F(KillTest, BackLevelSection) {
  EXPECT_EQ(LevelSelector::SaveOf(false, 0),
            "\t<BackLevel>\n\t\t<back_level>False</back_level>\n\t\t<old_cur_enemy_id>0</old_cur_enemy_id>\n\t</BackLevel>\n");
  bool back = false;
  int32_t id = 0;
  LevelSelector::ReadSection(LevelSelector::SaveOf(true, 6), back, id);
  EXPECT_TRUE(back);
  EXPECT_EQ(id, 6);
  LevelSelector::ReadSection("<BackLevel><back_level>TRUE</back_level><old_cur_enemy_id>2</old_cur_enemy_id></BackLevel>",
                             back, id);
  EXPECT_TRUE(back);
  EXPECT_THROW(LevelSelector::ReadSection("<BackLevel><back_level>x</back_level></BackLevel>", back, id), platform::Error);
}

}  // namespace
}  // namespace fight_test
