// Taps, holds and the meters: a tap strikes once, a hold of the attack sign
// strikes automatically, the fury and combo of counted blows.
#include "game/character/RPGSignManager.h"
#include "game/combat/GameFlowManager.h"
#include "game/core/PauseControl.h"
#include "tests/fight/fight_fixture.h"
#include "tests/support/input_helpers.h"

namespace fight_test {
namespace {

class InputTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    gm->enemy_hp = M({0, 0, 1});
    gm->cur_enemy_hp = M({0, 0, 1});
    gm->user.min_dmg = M({1});
    gm->user.max_dmg = M({2});
    flow = GameFlowManager::Instance();
  }
  GameFlowManager* flow = nullptr;
};

TEST_F(InputTest, TapStrikesOnceAtItsEnd) {
  testing_support::press(te, {100.0f, 100.0f}, 1);
  te.step();
  EXPECT_EQ(gm->user.tap_count.ToSaveString(), "0");
  testing_support::release(te, {100.0f, 100.0f}, 1);
  te.step();
  EXPECT_EQ(gm->user.tap_count.ToSaveString(), "1");
  EXPECT_TRUE(gm->tap_on_ui.empty());
}

TEST_F(InputTest, AttackHoldStrikesAutomaticallyUntilRelease) {
  flow->state = 8;
  RPGSignManager::Instance()->cur_sign = 0;
  gm->user.stamina = M({0, 500});
  gm->user.cur_stamina = M({0, 500});
  testing_support::press(te, {100.0f, 100.0f}, 1);
  te.run_for(0.4);
  EXPECT_TRUE(gm->nowHold);
  EXPECT_FALSE(gm->nowHoldSpecial);
  te.run_for(0.5);
  EXPECT_TRUE(gm->nowHoldSpecial);
  const int during = std::stoi(gm->user.tap_count.ToSaveString());
  EXPECT_GE(during, 3);
  testing_support::release(te, {100.0f, 100.0f}, 1);
  te.step();
  EXPECT_FALSE(gm->nowHold);
  EXPECT_FALSE(gm->nowHoldSpecial);
  const std::string after = gm->user.tap_count.ToSaveString();
  te.run_for(0.3);
  EXPECT_EQ(gm->user.tap_count.ToSaveString(), after);  // the release of a hold does not strike
}

TEST_F(InputTest, FuryAndCombo) {
  flow->state = 5;
  gm->max_concentration_counter = 50.0f;
  for (int i = 0; i < 49; ++i) gm->Hit();
  EXPECT_FALSE(gm->now_fury_count);
  gm->Hit();
  te.step();
  EXPECT_TRUE(gm->now_fury_count);
  EXPECT_EQ(gm->max_concentration_counter, 3.0f);
  const int steps[] = {3, 5, 7, 9, 11, 13, 15, 16, 17};
  float combo = 1.0f;
  for (int n : steps) {
    for (int i = 0; i < n - 1; ++i) gm->Hit();
    EXPECT_EQ(gm->cur_combo_counter, combo) << n;
    gm->Hit();
    combo += 0.5f;
    EXPECT_EQ(gm->cur_combo_counter, combo) << n;
  }
  // Ten seconds of game time; the player stays active, so no idle pause.
  for (int i = 0; i < 400 && gm->now_fury_count; ++i) {
    PauseControl::Instance()->UpdateCounter();
    te.step();
  }
  EXPECT_FALSE(gm->now_fury_count);
  EXPECT_EQ(gm->cur_combo_counter, 1.0f);
  EXPECT_EQ(gm->max_concentration_counter, 50.0f);
}

}  // namespace
}  // namespace fight_test

namespace fight_test {
namespace {

TEST_F(InputTest, TapCapsComeBackAfterAnyOrderOfFreezeAndShock) {
  balance->m_MaxTapHitsPerTic = 12;
  balance->m_TicTimeForTapHits = 1.0f;
  balance->m_MaxTapHitsPerTicDuringFreeze = 4;
  balance->m_TicTimeForTapHitsDuringFreeze = 1.5f;
  balance->m_MaxTapHitsPerTicDuringShock = 6;
  balance->m_TicTimeForTapHitsDuringShock = 2.0f;
  struct Order {
    float ice_start, ice_time, shock_start, shock_time;
  };
  const Order orders[] = {{0.0f, 1.0f, 0.5f, 1.0f}, {0.5f, 1.0f, 0.0f, 2.0f}, {0.0f, 2.0f, 0.5f, 0.5f}};
  for (const Order& o : orders) {
    const bool ice_first = o.ice_start <= o.shock_start;
    gm->start_routine(ice_first ? gm->IceEffect(o.ice_time) : gm->ShockEffect(o.shock_time));
    te.run_for(0.5);
    gm->start_routine(ice_first ? gm->ShockEffect(o.shock_time) : gm->IceEffect(o.ice_time));
    te.step();
    EXPECT_EQ(balance->m_MaxTapHitsPerTic, 4);
    EXPECT_FLOAT_EQ(balance->m_TicTimeForTapHits, 2.0f);
    for (int i = 0; i < 200 && (gm->ice_counter > 0.0f || gm->shock_counter > 0.0f); ++i) {
      PauseControl::Instance()->UpdateCounter();
      te.step();
    }
    EXPECT_EQ(balance->m_MaxTapHitsPerTic, 12);
    EXPECT_FLOAT_EQ(balance->m_TicTimeForTapHits, 1.0f);
  }
}

}  // namespace
}  // namespace fight_test
