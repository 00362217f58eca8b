// The enemy card's tick schedule: lunges and blows of each behaviour over
// 10 s, a freeze that cuts a lunge, the wait in ticks, overlapping freeze and
// stun, burn strength per enemy, the blast that never ends, the death.
#include <algorithm>

#include "game/combat/CardView.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/StatusSystem.h"
#include "tests/fight/fight_fixture.h"

namespace fight_test {
namespace {

class CardTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    balance->m_MulMosterWaitBeforeAttack = 3.0f;  // N = 30
    gm->user.hp = M({0, 0, 1});
    gm->user.cur_hp = M({0, 0, 1});
    random.floats.assign(20000, 0.5f);  // never a strong attack
  }

  CardView* MakeCard(int npc_id) {
    engine::Object* object = te->create_object("card");
    CardView* card = object->add_component<CardView>();
    card->npc_id = npc_id;
    card->attack_mult = 1.0f;
    gm->cur_enemy_view = card;
    gm->cur_enemy = npcs->npc_list[static_cast<size_t>(npc_id)];
    gm->enemy_hp = M({0, 1});
    gm->cur_enemy_hp = M({0, 1});
    return card;
  }

  // Steps until the card's routine has run `ticks` ticks.
  void RunTicks(CardView* card, int ticks) {
    for (int i = 0; i < 2000 && card->ticks < ticks; ++i) te.step();
  }
};

TEST_F(CardTest, StandardScheduleLungesAndBlows) {
  CardView* card = MakeCard(0);
  RunTicks(card, 100);
  te.step(30);  // the last lunge lands
  EXPECT_EQ(card->attack_wait_cycles, 30);
  EXPECT_EQ(card->lunge_ticks, (std::vector<int32_t>{16, 58, 100}));
  ASSERT_EQ(card->blow_ticks.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GT(card->blow_ticks[i], card->lunge_ticks[i]);
    EXPECT_LE(card->blow_ticks[i], card->lunge_ticks[i] + 8);
  }
}

TEST_F(CardTest, EveryBehaviourOverTenSeconds) {
  struct Case {
    int npc_id;
    bool back_level;
    std::vector<int32_t> lunges;
    size_t blows_per_lunge;
  };
  const Case cases[] = {
      {10, false, {3, 10, 52, 94}, 1},  // opening double lunge, then N + 12 apart
      {11, false, {16, 58, 100}, 2},    // each blow followed by a second
      {4, false, {16, 77}, 0},          // drains N + 31 apart, no blow
      {9, false, {16, 58, 100}, 1},     // the countdown starts on its first tick
      {0, true, {}, 0},                 // the novice never attacks
  };
  npcs->npc_list[9].kamikaze_time = 20.0f;  // no blast within the 10 s
  for (const Case& c : cases) {
    gm->back_level = c.back_level;
    CardView* card = MakeCard(c.npc_id);
    int blows_before = static_cast<int>(services.hp_changes.size());
    RunTicks(card, 100);
    te.step(30);
    EXPECT_EQ(card->lunge_ticks, c.lunges) << "id " << c.npc_id;
    EXPECT_EQ(card->blow_ticks.size(), c.npc_id == 4 ? 0u : card->lunge_ticks.size()) << "id " << c.npc_id;
    if (c.npc_id == 11) {
      EXPECT_EQ(static_cast<int>(services.hp_changes.size()) - blows_before,
                static_cast<int>(c.lunges.size() * c.blows_per_lunge));
    }
    if (c.npc_id == 9) {
      EXPECT_TRUE(gm->is_running(gm->m_SelfExplosiontimer));
    }
    gm->StopCountDownToSelfExplousion();
    gm->StopDrainHP();
    te->destroy(&card->object());
    te.step();
  }
}

// Below 10 frames a second every 0.1 s wait takes a whole frame, and from
// about 8 the lunge's 0.7 s turn completes before the return on tick 6: the
// blow lands on that completion instead of on the return's cut. The schedule
// in ticks and one blow per lunge stay whatever the frame rate.
TEST_F(CardTest, TheScheduleAtSlowFrameRates) {
  struct Case {
    int npc_id;
    std::vector<int32_t> lunges;
    size_t blows_per_lunge;
  };
  const Case cases[] = {{0, {16, 58, 100}, 1}, {10, {3, 10, 52, 94}, 1}, {11, {16, 58, 100}, 2}, {6, {16, 58, 100}, 1}};
  for (double fps : {30.0, 12.0, 8.0, 5.0, 4.0}) {
    te.set_dt(1.0 / fps);
    for (const Case& c : cases) {
      gm->user.hp = M({0, 0, 1});
      gm->user.cur_hp = M({0, 0, 1});
      CardView* card = MakeCard(c.npc_id);
      const size_t before = services.hp_changes.size();
      RunTicks(card, 102);
      te.run_for(1.0);  // the last second blow lands
      EXPECT_EQ(card->lunge_ticks, c.lunges) << fps << " fps, id " << c.npc_id;
      ASSERT_EQ(card->blow_ticks.size(), c.lunges.size()) << fps << " fps, id " << c.npc_id;
      for (size_t i = 0; i < c.lunges.size(); ++i) {
        // After the turn's 0.7 s or at the return (tick 6), never later.
        EXPECT_GE(card->blow_ticks[i], c.lunges[i] + 1) << fps << " fps, id " << c.npc_id;
        EXPECT_LE(card->blow_ticks[i], c.lunges[i] + 6) << fps << " fps, id " << c.npc_id;
      }
      EXPECT_EQ(services.hp_changes.size() - before, c.lunges.size() * c.blows_per_lunge) << fps << " fps, id " << c.npc_id;
      if (c.npc_id == 6) {
        EXPECT_EQ(card->count_strikes, 3) << fps << " fps";
      }
      te->destroy(&card->object());
      te.step();
    }
  }
}

// A freeze before the turn completes cuts the lunge and its blow; one after
// the completion (possible at a slow frame rate) finds the blow dealt.
TEST_F(CardTest, AFreezeAfterTheTurnCompletedKeepsTheBlow) {
  te.set_dt(0.25);
  CardView* card = MakeCard(0);
  RunTicks(card, 16);  // the lunge begins
  RunTicks(card, 20);  // its turn has completed (1 s)
  ASSERT_EQ(card->blow_ticks.size(), 1u);
  card->StartFrozen(5);
  RunTicks(card, 40);
  EXPECT_EQ(card->blow_ticks.size(), 1u);
  EXPECT_EQ(card->GetCurrentState(), NPCState::Idle);
}

TEST_F(CardTest, FreezeDuringALungeDealsNoBlow) {
  CardView* card = MakeCard(0);
  RunTicks(card, 18);  // the first lunge began on tick 16
  card->StartFrozen(15);
  EXPECT_EQ(card->GetCurrentState(), NPCState::Frozen);
  RunTicks(card, 100);
  te.step(30);
  // The freeze held the count for 30 ticks: the next lunge comes at 88.
  EXPECT_EQ(card->lunge_ticks, (std::vector<int32_t>{16, 88}));
  // The frozen lunge dealt nothing; the next one its blow.
  ASSERT_EQ(card->blow_ticks.size(), 1u);
  EXPECT_GT(card->blow_ticks[0], card->lunge_ticks[1]);
}

TEST_F(CardTest, AttackWaitCyclesInSinglePrecision) {
  EXPECT_EQ(CardView::AttackWaitCycles(0.7f, 1.0f), 7);
  EXPECT_EQ(CardView::AttackWaitCycles(3.0f, 1.0f), 30);
  EXPECT_EQ(CardView::AttackWaitCycles(3.0f, 1.25f), 24);
  EXPECT_EQ(CardView::AttackWaitCycles(0.05f, 1.0f), 1);  // never zero
  EXPECT_EQ(CardView::AttackWaitCycles(1.0f, 0.0f), 1);
}

TEST_F(CardTest, OverlappingFreezeAndStunRestoreOnlyAtTheLastEnd) {
  CardView* card = MakeCard(0);
  RunTicks(card, 30);
  ASSERT_EQ(card->GetCurrentState(), NPCState::Idle);
  card->StartFrozen(15);  // 3 s
  te.run_for(2.0);
  card->StartStun(15);  // to 5 s
  te.run_for(1.5);
  EXPECT_EQ(card->GetCurrentState(), NPCState::Frozen);  // the freeze ended, the stun runs
  te.run_for(2.0);
  EXPECT_EQ(card->GetCurrentState(), NPCState::Idle);
}

TEST_F(CardTest, BurnStrengthRestartsAtTheNextEnemy) {
  StatusSystem* statuses = StatusSystem::Instance();
  CardView* card = MakeCard(0);
  statuses->EnemyStatus(0);
  statuses->EnemyStatus(0);
  EXPECT_FLOAT_EQ(statuses->fire_perc, 0.04f);
  EXPECT_EQ(card->burn_counter, 25);
  gm->start_routine(gm->GetNewEnemy(true));
  te.run_for(0.3);
  EXPECT_EQ(statuses->fire_perc, 0.0f);
  EXPECT_EQ(statuses->poison_perc, 0.0f);
}

TEST_F(CardTest, BlastWhoseEffectNeverEndsGoesOffAfterOneSecond) {
  CardView* card = MakeCard(9);
  engine::Object* fx_object = te->create_object("blast");
  card->selfExplosion_effect = fx_object->add_component<engine::ParticleSystem>();
  engine::ParticleSettings looping;
  looping.looping = true;
  card->selfExplosion_effect.get()->set_settings(looping);
  te.step();
  const size_t before = services.hp_changes.size();
  card->StartBlueBoom();
  EXPECT_EQ(card->GetCurrentState(), NPCState::SelfDetonation);
  te.run_for(0.8);
  EXPECT_EQ(services.hp_changes.size(), before);
  te.run_for(0.4);
  EXPECT_EQ(services.hp_changes.size(), before + 1);
}

TEST_F(CardTest, DeathFallsAndDestroysTheCard) {
  CardView* card = MakeCard(0);
  RunTicks(card, 5);
  engine::Ref<CardView> ref(card);
  card->Dead();
  card->StartFrozen(15);  // ignored once dead
  EXPECT_EQ(card->frozen_counter, 0);
  te.run_for(0.6);
  EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
}  // namespace fight_test
