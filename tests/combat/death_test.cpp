// The player's death while an enemy change runs (just after a kill, during a
// boss's delay, on the tenth mark): the death goes on when the change ends,
// the fight never stays locked, and the rebirth's own enemy change runs.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "game/character/RPGSystem.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/combat/NPCSystem.h"
#include "tests/combat/combat_fixture.h"

namespace combat_test {
namespace {

using RPG::MegaInt;

std::vector<NPCInfo> Roster() {
  std::vector<NPCInfo> list;
  for (int i = 0; i < 12; ++i) {
    NPCInfo n;
    n.id = i;
    n.name = "kind" + std::to_string(i);
    n.hp_rate = 1.0f;
    n.dmg = 1.0f;
    n.atk_speed = 1.0f;
    n.resist_phys = n.resist_fire = n.resist_ice = n.resist_poison = n.resist_shock = 1.0f;
    list.push_back(n);
  }
  return list;
}

// The location level the tests play on.
constexpr int kLevel = 5;

class DeathTest : public CombatTest {
 protected:
  DeathTest() {
    gm = GameManager::Instance();
    dead = DeadController::Instance();
    rpg = RPGSystem::Instance();
    NPCSystem::Instance()->Load(Roster());
    GameFlowManager::Instance()->state = 1;
    GameFlowManager::Instance()->need_test_lvl = 1000;
    // A player no enemy blow of these few seconds can kill.
    gm->user.hp = MegaInt{0, 0, 0, 1};
    gm->user.cur_hp = gm->user.hp;
    gm->user.chance_restore_hp = 0.0f;
    gm->user.cur_test_lvl = kLevel;
    gm->cur_stage = 4;
    // The strip of four labels, as the scene lays it out.
    engine::Object* o = t->create_object("strip");
    strip = o->add_component<LevelSelector>();
    for (int j = 0; j < 4; ++j) {
      engine::Object* l = engine::create_ui_object(t.engine(), "lvl" + std::to_string(j), o);
      l->add_component<engine::Text>();
      strip->labels.push_back(&engine::rect_of(*l));
    }
    strip->btn_next = t->create_object("btn_next");
    strip->btn_next->set_active(false);
    strip->label_cur_lvl = t->create_object("label_cur_lvl");
    gm->lvl_selector = strip;
    strip->Init();
    // The first enemy in play.
    gm->StartBattle();
    t.run_for(0.3);
  }

  void Die() {
    gm->user.cur_hp = MegaInt::Zero;
    gm->KillUser();
  }
  // The enemy falls to the next frame's kill check.
  void Kill() {
    gm->cur_enemy_hp = MegaInt::Zero;
    t.step();
  }
  // The fight goes on: the enemy in play can be killed and is replaced.
  void ExpectTheFightGoesOn(const std::string& name) {
    EXPECT_FALSE(gm->now_kill_user) << name;
    EXPECT_FALSE(gm->isChangeEnemy) << name;
    EXPECT_FALSE(gm->cur_enemy_hp <= 0) << name;
    const std::string kills = gm->user.kill_count.ToSaveString();
    Kill();
    EXPECT_TRUE(gm->isChangeEnemy) << name;
    EXPECT_NE(gm->user.kill_count.ToSaveString(), kills) << name;
    t.run_for(1.0);
    EXPECT_FALSE(gm->isChangeEnemy) << name;
    EXPECT_FALSE(gm->cur_enemy_hp <= 0) << name;
  }

  GameManager* gm;
  DeadController* dead;
  RPGSystem* rpg;
  LevelSelector* strip;
};

struct ChangeCase {
  const char* name;
  int stage;             // of the enemy killed
  double after;          // seconds from the kill to the death
  int level_after_kill;  // the location level once the kill is paid
};

class DeathDuringAChange : public DeathTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DeathDuringAChange, StepsBackWhenTheChangeEnds) {
  const ChangeCase& c = GetParam();
  gm->cur_stage = c.stage;
  Kill();
  t.run_for(c.after);
  ASSERT_TRUE(gm->isChangeEnemy || gm->is_running(gm->m_GettingNewEnemy)) << c.name;
  const int killer = gm->cur_enemy.id;
  Die();
  EXPECT_EQ(dead->count_death_marks, 1);
  EXPECT_TRUE(gm->userIsKilled);
  t.run_for(2.0);
  // One level back, on a back-level enemy, with the killer remembered.
  EXPECT_EQ(gm->user.cur_test_lvl, c.level_after_kill);
  EXPECT_TRUE(gm->back_level);
  EXPECT_EQ(strip->cur_lvl, c.level_after_kill - 1);
  EXPECT_TRUE(strip->btn_next->active_self());
  EXPECT_EQ(gm->old_cur_enemy_id, killer);
  EXPECT_EQ(gm->enemy_hp.ToSaveString(), (rpg->PeekEnemyHP(c.level_after_kill) * 0.6896551f).ToSaveString());
  EXPECT_EQ(dead->count_death_marks, 1);
  ExpectTheFightGoesOn(c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Deaths, DeathDuringAChange,
    ::testing::Values(ChangeCase{"during the kill's wait", 4, 0.3, kLevel},
                      ChangeCase{"with the next enemy standing", 4, 0.6, kLevel},
                      ChangeCase{"during the boss's delay", 10, 0.5, kLevel + 1},
                      ChangeCase{"as the boss's successor stands", 10, 1.1, kLevel + 1}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ' || ch == '\'') ch = '_';
      return name;
    });

TEST_F(DeathTest, OnLevelOneTheDeathDuringAChangeReplacesTheEnemy) {
  gm->user.cur_test_lvl = 1;
  strip->Init();
  Kill();
  t.run_for(0.3);
  Die();
  t.run_for(2.0);
  EXPECT_FALSE(gm->back_level);
  EXPECT_EQ(gm->cur_stage, 5);  // the kill advanced; the replacement does not
  ExpectTheFightGoesOn("level 1");
}

TEST_F(DeathTest, TheTenthDeathDuringAChangeThenTheRebirthsOwnChange) {
  for (int k = 0; k < 9; ++k) dead->AddDeathMark();
  Kill();
  t.run_for(0.6);  // the next enemy stands, the change not yet over
  Die();
  EXPECT_EQ(dead->count_death_marks, 10);
  EXPECT_EQ(services.windows, std::vector<std::string>{"EndChoose"});
  // The end-of-run choice at once: the change is still under way.
  ASSERT_TRUE(gm->is_running(gm->m_GettingNewEnemy));
  gm->PrepareToNewGame();
  gm->StartNewGame();
  EXPECT_EQ(gm->user.cur_test_lvl, 1);
  t.run_for(1.0);
  EXPECT_EQ(dead->count_death_marks, 0);
  EXPECT_FALSE(gm->back_level);
  // The new run's enemy is one of level 1, not the one the old change drew.
  EXPECT_EQ(gm->enemy_hp.ToSaveString(), (rpg->PeekEnemyHP(1) * 1.0f).ToSaveString());
  EXPECT_FALSE(gm->no_drop);
  gm->user.cur_hp = gm->user.hp;
  ExpectTheFightGoesOn("after the rebirth");
}

TEST_F(DeathTest, TheTenthDeathOutsideAChangeAndTheRebirth) {
  for (int k = 0; k < 9; ++k) dead->AddDeathMark();
  Die();
  // The strip cannot step back at the last mark: the enemy is replaced.
  EXPECT_FALSE(gm->back_level);
  EXPECT_FALSE(gm->now_kill_user);
  ASSERT_TRUE(gm->is_running(gm->m_GettingNewEnemy));
  gm->PrepareToNewGame();
  gm->StartNewGame();
  t.run_for(1.0);
  EXPECT_EQ(gm->enemy_hp.ToSaveString(), (rpg->PeekEnemyHP(1) * 1.0f).ToSaveString());
  EXPECT_FALSE(gm->no_drop);
  gm->user.cur_hp = gm->user.hp;
  ExpectTheFightGoesOn("after the rebirth");
}

}  // namespace
}  // namespace combat_test
