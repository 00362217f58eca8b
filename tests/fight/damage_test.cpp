// The damage of one blow over the managers' state, with a scripted random
// source: the hit test, the factors, armour, Ire of Ancients, the vampiric
// cap, and the status ticks and passive damage beside it.
#include <functional>

#include "game/combat/CardView.h"
#include "game/combat/DamagePool.h"
#include "game/combat/StatusSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ProgressBarControl.h"
#include "game/ui/VFXManager.h"
#include "tests/fight/fight_fixture.h"

namespace fight_test {
namespace {

// Plays blows against a known enemy and compares what is left of it with figures worked out by
// hand. SetUp turns on the damage pool's recording, and Reset writes the same player, enemy and
// stage again, so a test changes just the values it is about. Where chance matters, a test queues
// its draws in the order the fight asks for them, then calls Hit or lets a routine tick and reads
// the managers' state back. That state outlives a blow, so Reset has to come before the next
// setup, or one case leaks into another.
class DamageTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    rpg->Subscribe(gm);
    // Written straight into the cached value: the scripted crit roll 0.0 falls under this 5 %, and
    // 0.9 stays above it.
    rpg->cache_crit_chanse = 0.05f;
    rpg->cache_enemy_agility = M({10});
    engine::Object* pool_object = te->create_object("damage pool");
    pool = pool_object->add_component<DamagePool>();
    pool->record = true;
    gm->damage_pool = pool;
    fury = te->create_object("ire icon");
    // The fight reads Ire of Ancients from this icon's active state, so it starts hidden.
    fury->set_active(false);
    gm->ancient_fury_icon = engine::Ref<engine::Object>(fury);
    // Comes last, because Reset writes to the pool and the icon made above.
    Reset();
  }

  // A level-1 player with one-group damage against a 1000-point enemy.
  void Reset() {
    gm->user = UserInfo();
    gm->user.min_dmg = M({0});
    gm->user.max_dmg = M({999});
    gm->user.crit_power = M({0});
    gm->user.precision = M({10});
    gm->user.accuracy = M({10});
    // Groups of thousands with the lowest first: {0, 1} is 1000.
    gm->user.hp = M({0, 1});
    gm->user.cur_hp = M({0, 1});
    gm->user.dmg_fire = gm->user.dmg_ice = gm->user.dmg_poison = gm->user.dmg_shock = M({0});
    gm->cur_enemy = npcs->npc_list[0];
    gm->enemy_hp = M({0, 1});
    gm->cur_enemy_hp = M({0, 1});
    gm->enemy_armor = M({0});
    gm->cur_enemy_armor = M({0});
    gm->cur_stage = 1;
    gm->cur_maxstage = 10;
    gm->test_lvl_bonus_after_rebirth = 0;
    gm->isCrit = false;
    fury->set_active(false);
    pool->recorded.clear();
    rpg->SwitchToPhysDmg();
  }

  DamagePool* pool = nullptr;
  engine::Object* fury = nullptr;
};

struct BlowCase {
  const char* name;
  std::function<void(GameManager&)> setup;
  int roll;                   // the physical roll
  std::vector<float> floats;  // crit roll, [crit factor], hit test, [armour], [elements], [stun]
  // In save form, lowest group first: "0,1" is 1000, an untouched enemy.
  const char* enemy_hp;
  const char* enemy_armor;  // nullptr: not checked
  int floater;              // kind of the physical floater
  const char* phys_text;
};

TEST_F(DamageTest, DamageTableOfOneBlow) {
  const BlowCase cases[] = {
      {"full blow", [](GameManager&) {}, 100, {0.9f, 0.9f}, "900", nullptr, 0, "100"},
      {"critical blow", [](GameManager&) {}, 100, {0.0f, 2.0f, 0.9f}, "800", nullptr, 1, "200"},
      {"glance, accuracy above agility",
       [](GameManager& g) { g.user.accuracy = M({20}); }, 100, {0.9f, 0.2f}, "930", nullptr, 0, "70"},
      {"glance, accuracy below agility",
       [](GameManager& g) {
         // Precision 20 beats agility 10 but accuracy 5 does not, so the 0.1 draw lands at 40 %
         // instead of 70 %: 1000 - 40 = 960.
         g.user.precision = M({20});
         g.user.accuracy = M({5});
       },
       100, {0.9f, 0.1f}, "960", nullptr, 0, "40"},
      {"glance at precision equal to agility (40 %)", [](GameManager&) {}, 100, {0.9f, 0.2f}, "960", nullptr, 0, "40"},
      {"miss", [](GameManager& g) { g.user.precision = M({5}); }, 100, {0.0f, 2.0f, 0.1f}, "0,1", nullptr, 2, "0"},
      {"40 % blow rounding to 0", [](GameManager& g) { g.user.precision = M({5}); }, 1, {0.9f, 0.5f}, "0,1", nullptr, 0,
       "0"},
      {"phys 0 becomes 1", [](GameManager&) {}, 0, {0.9f, 0.9f}, "999", nullptr, 0, "1"},
      {"boss factor twice", [](GameManager& g) {
         // Stage 10 equals cur_maxstage, which makes it the boss stage, and the factor enters
         // twice: 100 × 1.5 × 1.5 = 225.
         g.cur_stage = 10;
         g.user.boss_dmg = 1.5f;
       },
       100, {0.9f, 0.9f}, "775", nullptr, 0, "225"},
      {"rebirth bonus at the boundary level", [](GameManager& g) {
         // A level equal to the bound still earns the extra quarter, 100 × 1.25 = 125; level 6 in
         // the next row does not.
         g.user.cur_test_lvl = 5;
         g.test_lvl_bonus_after_rebirth = 5;
       },
       100, {0.9f, 0.9f}, "875", nullptr, 0, "125"},
      {"no rebirth bonus past the boundary", [](GameManager& g) {
         g.user.cur_test_lvl = 6;
         g.test_lvl_bonus_after_rebirth = 5;
       },
       100, {0.9f, 0.9f}, "900", nullptr, 0, "100"},
      {"the enemy's own element zeroed", [](GameManager& g) {
         // Type 1 is fire, so the 50 fire damage counts as 0 while the 30 ice damage lands: 1000 -
         // 100 - 30 = 870. Both elements still take a draw, hence four floats.
         g.cur_enemy.enemy_type = 1;
         g.user.dmg_fire = M({50});
         g.user.dmg_ice = M({30});
       },
       100, {0.9f, 0.9f, 0.9f, 0.9f}, "870", nullptr, 0, "100"},
      {"armour destroyed", [](GameManager& g) {
         // The third draw, 0.1, is under the 0.5 chance, so the armour drops from 500 to 0 at
         // once, and the blow does not reach the hit points.
         g.cur_enemy.armor = 0.5f;
         g.enemy_armor = M({500});
         g.cur_enemy_armor = M({500});
         g.user.chance_destroy_armor = 0.5f;
       },
       100, {0.9f, 0.9f, 0.1f, 0.9f}, "0,1", "0", 0, "100"},
      {"armour absorbing", [](GameManager& g) {
         g.cur_enemy.armor = 0.5f;
         g.enemy_armor = M({500});
         g.cur_enemy_armor = M({500});
       },
       100, {0.9f, 0.9f, 0.9f, 0.9f}, "0,1", "400", 0, "100"},
      {"armour exceeded: the rest is lost", [](GameManager& g) {
         // The armour takes 50 of the 100 and the other 50 are not carried over to the hit points.
         g.cur_enemy.armor = 0.5f;
         g.enemy_armor = M({500});
         g.cur_enemy_armor = M({50});
       },
       100, {0.9f, 0.9f, 0.9f, 0.9f}, "0,1", "0", 0, "100"},
      {"Ire of Ancients on a miss", [](GameManager& g) {
         // Precision 5 with a draw of 0.1 is a miss, yet a fifth of the roll still lands: 1000 -
         // 20 = 980. The floater stays that of a miss.
         g.user.precision = M({5});
         g.ancient_fury_icon.get()->set_active(true);
       },
       100, {0.9f, 0.1f}, "980", nullptr, 2, "20"},
      {"vampiric heal capped at the maximum", [](GameManager& g) {
         // Half of 100 would lift 990 to 1040. This row checks the enemy's side; the block after
         // the loop checks the cap.
         g.user.vampiric = 0.5f;
         g.user.cur_hp = M({990});
       },
       100, {0.9f, 0.9f}, "900", nullptr, 0, "100"},
  };
  for (const BlowCase& c : cases) {
    Reset();
    c.setup(*gm);
    // Filled after setup and before Hit, in the order the blow draws; a value left over means that
    // an expected branch did not run.
    random.ints = {c.roll};
    random.floats = std::deque<float>(c.floats.begin(), c.floats.end());
    random.float_draws = 0;
    gm->Hit();
    EXPECT_TRUE(random.floats.empty()) << c.name << ": draws left " << random.floats.size();
    EXPECT_TRUE(random.ints.empty()) << c.name;
    EXPECT_EQ(gm->cur_enemy_hp.ToSaveString(), c.enemy_hp) << c.name;
    if (c.enemy_armor) {
      EXPECT_EQ(gm->cur_enemy_armor.ToSaveString(), c.enemy_armor) << c.name;
    }
    ASSERT_FALSE(pool->recorded.empty()) << c.name;
    EXPECT_EQ(pool->recorded[0].second, c.floater) << c.name;
    if (c.floater != 2) {
      EXPECT_EQ(pool->recorded[0].first, c.phys_text) << c.name;
    }
    // The flag is down again even after a critical blow, so a later blow cannot inherit it.
    EXPECT_FALSE(gm->isCrit) << c.name;
  }
  // The armour destroyed leaves the empty zero; the vampiric heal stopped at hp.
  Reset();
  gm->user.vampiric = 0.5f;
  gm->user.cur_hp = M({990});
  random.ints = {100};
  random.floats = {0.9f, 0.9f};
  gm->Hit();
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), gm->user.hp.ToSaveString());
}

TEST_F(DamageTest, ElementsAndStatusesOnAMiss) {
  // Precision 5 against agility 10 makes the 0.1 draw a miss. The poison does not depend on the
  // hit test, so its 40 still come off.
  gm->user.precision = M({5});
  gm->user.dmg_poison = M({40});
  gm->user.special_poison = 0.5f;
  gm->user.special_stun = 1.0f;
  random.ints = {100};
  // crit, hit test (miss), poison status roll; no stun roll on a miss.
  random.floats = {0.9f, 0.1f, 0.2f};
  gm->Hit();
  EXPECT_TRUE(random.floats.empty());
  EXPECT_EQ(gm->cur_enemy_hp.ToSaveString(), "960");
  ASSERT_EQ(pool->recorded.size(), 2u);
  EXPECT_EQ(pool->recorded[0].second, 2);
  EXPECT_EQ(pool->recorded[1], (std::pair<std::string, int>{"40", 5}));
  EXPECT_FLOAT_EQ(StatusSystem::Instance()->poison_perc, 0.02f);
  // The poison-only blow's sound is that of its element.
  ASSERT_FALSE(services.sfx.empty());
  EXPECT_EQ(services.sfx.back(), (std::pair<int, float>{15, 0.35f}));
}

TEST_F(DamageTest, FireOnlyAgainstFireEnemyPlaysPhysicalSound) {
  // The fire damage is zeroed against a fire enemy, so the blow counts as physical and takes just
  // the roll of 100. The third draw is the one fire still asks for.
  gm->cur_enemy.enemy_type = 1;
  gm->user.dmg_fire = M({50});
  random.ints = {100};
  random.floats = {0.9f, 0.9f, 0.9f};
  gm->Hit();
  EXPECT_EQ(rpg->GetDmgType(), 0);
  EXPECT_EQ(services.sfx.back(), (std::pair<int, float>{1, 0.35f}));
  EXPECT_EQ(gm->cur_enemy_hp.ToSaveString(), "900");
}

TEST_F(DamageTest, TapRateGate) {
  balance->m_MaxTapHitsPerTic = 3;
  balance->m_TicTimeForTapHits = 0.5f;
  for (int i = 0; i < 5; ++i) gm->Hit();
  EXPECT_EQ(gm->user.tap_count.ToSaveString(), "3");
  // Ignored blows still count in the window.
  gm->isChangeEnemy = true;
  te.run_for(0.6);
  // The enemy is changing, so these three add no tap, yet they fill the new window of three. The
  // blow after them is therefore refused and the count stays at 3.
  for (int i = 0; i < 3; ++i) gm->Hit();
  gm->isChangeEnemy = false;
  gm->Hit();
  EXPECT_EQ(gm->user.tap_count.ToSaveString(), "3");
  // Automatic blows pass a running window whatever its count.
  gm->nowHoldSpecial = true;
  gm->Hit();
  EXPECT_EQ(gm->user.tap_count.ToSaveString(), "4");
}

TEST_F(DamageTest, PassiveCriticalRollDoesNotMakeTheNextTapCritical) {
  gm->soul.characteristics.find("passive_dmg")->val = 0.5f;
  engine::RoutineHandle passive = gm->start_routine(gm->PassiveDMG());
  random.ints = {100};
  random.floats = {0.0f, 2.0f};  // the passive roll is critical
  te.run_for(0.25);
  EXPECT_EQ(gm->cur_enemy_hp.ToSaveString(), "900");  // 200 × 0.5
  EXPECT_FALSE(gm->isCrit);
  // Stopped before new draws are queued, or the next passive tick could take them from the tap.
  gm->stop_routine(passive);
  random.ints = {100};
  random.floats = {0.9f, 0.9f};
  gm->Hit();
  EXPECT_EQ(pool->recorded.back().second, 0);
}

// On a back level the passive damage alone empties the enemy: its text goes
// down with its bar.
TEST_F(DamageTest, BackLevelPassiveDamageKeepsTheEnemyTextWithItsBar) {
  engine::Object* o = te->create_object("PB_enemy_hp");
  ProgressBarControl* bar = o->add_component<ProgressBarControl>();
  bar->label = te->create_object("text", o)->add_component<engine::Text>();
  GUIManager::Instance()->RegisterPB("PB_enemy_hp", bar);
  gm->back_level = true;
  engine::RoutineHandle passive = gm->start_routine(gm->PassiveDMG());
  // Two ticks, each with one damage roll and one crit roll; passive damage draws no hit test.
  random.ints = {100, 100};
  random.floats = {0.9f, 0.9f};
  te.run_for(0.25);
  EXPECT_EQ(gm->cur_enemy_hp.ToSaveString(), "960");  // 100 × 0.4
  EXPECT_EQ(bar->label->text, gm->cur_enemy_hp.ToString() + "/" + gm->enemy_hp.ToString());
  te.run_for(0.2);
  EXPECT_EQ(gm->cur_enemy_hp.ToSaveString(), "920");
  EXPECT_EQ(bar->label->text, gm->cur_enemy_hp.ToString() + "/" + gm->enemy_hp.ToString());
  gm->stop_routine(passive);
}

// The life drain takes its effect with it when it stops, and Ire of Ancients
// ends it before it takes anything more.
TEST_F(DamageTest, TheDrainStopsWithItsEffectAndUnderIreOfAncients) {
  VFXManager* vfx = VFXManager::Instance();
  engine::Object* effect = te->create_object("drain effect");
  vfx->drain_effect = effect;
  const auto drain = [&] {
    rpg->cache_en_dmg_min = M({100});
    rpg->cache_en_dmg_max = M({100});  // 4 a tick
    vfx->PlayDrain();
    gm->StartDrainHP();
    te.run_for(0.75);  // ticks 6 and 7 take their share
    EXPECT_EQ(gm->user.cur_hp.ToSaveString(), "992");
  };
  struct Case {
    const char* name;
    std::function<void()> stop;
    int ticks_after;  // ticks run after the stop
  } cases[] = {
      {"stopped", [&] { gm->StopDrainHP(); }, 0},
      {"Ire of Ancients begins", [&] { gm->StartAncientFury(); }, 0},
      {"Ire of Ancients already shown at the next tick", [&] { fury->set_active(true); }, 1},
  };
  for (const Case& c : cases) {
    Reset();
    // The second case starts this routine. Left running, it would reach into the third, where the
    // icon must stay hidden until the case shows it.
    gm->stop_routines("AcientFury");
    gm->cur_enemy = npcs->npc_list[4];
    drain();
    c.stop();
    // Showing the icon does not stop the drain by itself: the drain notices it on its next tick
    // and ends before taking another 4.
    for (int i = 0; i < c.ticks_after; ++i) te.run_for(0.1);
    EXPECT_FALSE(gm->is_running(gm->m_LifeDrainTimer)) << c.name;
    EXPECT_FALSE(effect->active_self()) << c.name;
    te.run_for(1.0);
    EXPECT_EQ(gm->user.cur_hp.ToSaveString(), "992") << c.name;
  }
}

TEST_F(DamageTest, SpellCardChanges) {
  gm->DestroyArmor();  // no armour: 20 % of the maximum
  EXPECT_EQ(gm->cur_enemy_hp.ToSaveString(), "800");
  // With armour present the same call clears the armour and spares the hit points, which stay at
  // 800. Length 0 is a number without groups.
  gm->cur_enemy_armor = M({300});
  gm->DestroyArmor();
  EXPECT_EQ(gm->cur_enemy_armor.Length(), 0);
  // Half of the 800 left, not of the 1000 maximum.
  gm->ChangeEnemyHP(0.5f);
  EXPECT_EQ(gm->cur_enemy_hp.ToSaveString(), "400");
  // "0,2" is 2000: twice the maximum of 1000, not twice the 400 left.
  gm->cur_enemy.exp = 2.0f;
  EXPECT_EQ(gm->GetExpEnemy().ToSaveString(), "0,2");
}

}  // namespace
}  // namespace fight_test
