// Taps, holds and the meters: a tap strikes once, a hold of the attack sign
// strikes automatically, the fury and combo of counted blows.
#include "engine/graphic.h"
#include "engine/sprite_renderer.h"
#include "game/character/RPGSignManager.h"
#include "game/combat/CardView.h"
#include "game/combat/GameFlowManager.h"
#include "game/core/PauseControl.h"
#include "game/ui/EffectScripts.h"
#include "tests/fight/fight_fixture.h"
#include "tests/support/input_helpers.h"

namespace fight_test {
namespace {

class InputTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    // The number groups run from the lowest thousand up, so {0, 0, 1} is 1,000,000. Against blows
    // of 1 to 2 the enemy outlives every tap and hold here, and no kill disturbs the counts.
    gm->enemy_hp = M({0, 0, 1});
    gm->cur_enemy_hp = M({0, 0, 1});
    gm->user.min_dmg = M({1});
    gm->user.max_dmg = M({2});
    flow = GameFlowManager::Instance();
  }
  GameFlowManager* flow = nullptr;
};

// The count is read on both sides of the release: still 0 while the finger is down, 1 a step after
// it lifts. The empty tap_on_ui shows that no record of the touch is left behind.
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
  // The two reads bracket the thresholds: at 0.4 s the touch already counts as a hold but the
  // automatic blows have not begun, and by 0.9 s they have.
  te.run_for(0.4);
  EXPECT_TRUE(gm->nowHold);
  EXPECT_FALSE(gm->nowHoldSpecial);
  te.run_for(0.5);
  EXPECT_TRUE(gm->nowHoldSpecial);
  // stoi stops at the comma between thousands, so this reading is right only while the count stays
  // below 1000.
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
  // The 49 blows stop one short of the threshold of 50, so the next one alone must start the fury.
  // The meter's maximum then becomes 3, the first combo step.
  for (int i = 0; i < 49; ++i) gm->Hit();
  EXPECT_FALSE(gm->now_fury_count);
  gm->Hit();
  te.step();
  EXPECT_TRUE(gm->now_fury_count);
  EXPECT_EQ(gm->max_concentration_counter, 3.0f);
  // Each entry is the number of blows for one more half point of combo: 3 blows take it from 1.0
  // to 1.5, 5 more to 2.0, and all nine steps to 5.5. No frame is stepped in between, so the fury
  // cannot run out midway. Halves are exact in binary, which lets the floats be compared with
  // EXPECT_EQ.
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
  // The overlaps differ in which effect ends last: ice from 0 to 1 s with shock to 1.5 s, shock to
  // 2 s around ice, and ice to 2 s around shock. If each effect put back the caps it found at its
  // start, the first order would end with the ice's 4 hits instead of 12.
  const Order orders[] = {{0.0f, 1.0f, 0.5f, 1.0f}, {0.5f, 1.0f, 0.0f, 2.0f}, {0.0f, 2.0f, 0.5f, 0.5f}};
  for (const Order& o : orders) {
    const bool ice_first = o.ice_start <= o.shock_start;
    gm->start_routine(ice_first ? gm->IceEffect(o.ice_time) : gm->ShockEffect(o.shock_time));
    te.run_for(0.5);
    gm->start_routine(ice_first ? gm->ShockEffect(o.shock_time) : gm->IceEffect(o.ice_time));
    te.step();
    // With both effects on, the stricter value of each pair holds, whichever effect it comes from:
    // 4 hits from the ice (4 against 6) and a 2.0 s tic from the shock (2.0 against 1.5).
    EXPECT_EQ(balance->m_MaxTapHitsPerTic, 4);
    EXPECT_FLOAT_EQ(balance->m_TicTimeForTapHits, 2.0f);
    // Waits for both counters, since the ordinary caps are due back only when the last effect has
    // ended. The limit of 200 steps turns an effect that never ends into a failed check instead of
    // a hang.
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

namespace fight_test {
namespace {

// The mends of touch input: a cancelled touch strikes nothing and ends the
// holds, one hold at a time whatever the fingers, the magic release only on
// a live enemy in play, a new shield outlasts the last one's fade.
class HoldTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    flow->state = 8;
    gm->user.stamina = M({0, 500});
    gm->user.cur_stamina = M({0, 500});
    engine::Object* card_object = te->create_object("card");
    card = card_object->add_component<CardView>();
    gm->cur_enemy_view = card;
  }
  // The tests use 0 for the attack sign, 1 for the shield and 2 for the magic.
  void Sign(int sign) { RPGSignManager::Instance()->cur_sign = sign; }
  int Taps() { return std::stoi(gm->user.tap_count.ToSaveString()); }
  // Focus lost: every touch is cancelled.
  void CancelAll() {
    testing_support::headless(te.engine()).focus(false);
    // The step between losing and regaining focus lets the game handle the cancelled touches
    // before input comes back.
    te.step();
    testing_support::headless(te.engine()).focus(true);
    te.step();
  }
  CardView* card = nullptr;
};

TEST_F(HoldTest, ACancelledTouchStrikesNothingAndEndsTheHold) {
  Sign(0);
  testing_support::press(te, {100.0f, 100.0f}, 1);
  // Lifting the finger here would count as a tap, so a count of 0 shows that a cancel is not
  // treated as a release.
  te.run_for(0.2);
  CancelAll();
  EXPECT_EQ(Taps(), 0);
  EXPECT_TRUE(gm->tap_on_ui.empty());
  // Held into automatic blows, then cancelled: the blows stop.
  testing_support::press(te, {100.0f, 100.0f}, 1);
  te.run_for(1.0);
  ASSERT_TRUE(gm->nowHoldSpecial);
  CancelAll();
  EXPECT_FALSE(gm->nowHold);
  EXPECT_FALSE(gm->nowHoldSpecial);
  const int taps = Taps();
  te.run_for(0.5);
  EXPECT_EQ(Taps(), taps);
}

TEST_F(HoldTest, TwoFingersMakeOneHold) {
  Sign(0);
  // The first 0.6 s let the hold turn into automatic blows, so only a full second of steady
  // striking is counted. The 0.2 s after the release let the hold end before the next call starts
  // its own.
  const auto blows_in_a_second = [&](int fingers) {
    for (int f = 1; f <= fingers; ++f) testing_support::press(te, {100.0f * static_cast<float>(f), 100.0f}, f);
    te.run_for(0.6);
    const int before = Taps();
    te.run_for(1.0);
    const int blows = Taps() - before;
    for (int f = 1; f <= fingers; ++f) testing_support::release(te, {100.0f * static_cast<float>(f), 100.0f}, f);
    te.run_for(0.2);
    return blows;
  };
  const int one = blows_in_a_second(1);
  EXPECT_GE(one, 25);
  // If each finger ran its own hold, the second count would be higher than the first.
  EXPECT_EQ(blows_in_a_second(2), one);
}

TEST_F(HoldTest, TheMagicReleaseWaitsForALiveEnemyInPlay) {
  Sign(2);
  engine::Object* ring = te->create_object("magic_pb");
  gm->magic_pb = ring->add_component<engine::Image>();
  engine::Object* full = te->create_object("magic_full");
  full->set_active(false);
  gm->magic_full = full->add_component<engine::Image>();
  testing_support::press(te, {100.0f, 100.0f}, 1);
  te.run_for(1.0);
  ASSERT_TRUE(full->active_self());
  const std::string stamina = gm->user.cur_stamina.ToSaveString();
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool released;
  } cases[] = {
      {"the enemy being replaced", [&] { gm->isChangeEnemy = true; }, false},
      {"the walk-in", [&] { gm->isMove = true; }, false},
      {"a dead card", [&] { card->dead = true; }, false},
      {"a live enemy in play", [] {}, true},
  };
  for (const Case& c : cases) {
    // All three blockers are cleared before each setup, so a case tests just the one it sets.
    gm->isChangeEnemy = false;
    gm->isMove = false;
    card->dead = false;
    c.setup();
    testing_support::release(te, {100.0f, 100.0f}, 1);
    EXPECT_EQ(full->active_self(), !c.released) << c.name;
    EXPECT_EQ(card->stun_counter > 0, c.released) << c.name;  // physical: a stun
    EXPECT_EQ(gm->user.cur_stamina.ToSaveString(),
              c.released ? (M({0, 500}) - RPG::MegaInt::_0100).ToSaveString() : stamina)
        << c.name;
    EXPECT_EQ(Taps(), 0) << c.name;  // a full charge never strikes
    if (!c.released) testing_support::press(te, {100.0f, 100.0f}, 1);
  }
}

TEST_F(HoldTest, ANewShieldOutlastsTheLastOnesFade) {
  // At 20 frames a second the fade's ten steps (one a frame) outlast the
  // 0.3 s before a new shield.
  te.set_dt(0.05);
  Sign(1);
  engine::Object* shield_object = te->create_object("shield");
  UVTextureAnimator3* shield = shield_object->add_component<UVTextureAnimator3>();
  shield->currentRenderer = shield_object->add_component<engine::SpriteRenderer>();
  shield_object->set_active(false);
  gm->shield_effect = shield;
  testing_support::press(te, {100.0f, 100.0f}, 1);
  te.run_for(0.4);
  ASSERT_TRUE(gm->nowHoldSpecial2);
  ASSERT_TRUE(shield_object->active_self());
  // Released: the fade begins; held again before it ends.
  testing_support::release(te, {100.0f, 100.0f}, 1);
  // No step passes between release and press, so the old fade and the new hold start together. The
  // fade would end at 0.5 s, after the new shield has risen, and could hide it.
  testing_support::press(te, {100.0f, 100.0f}, 1);
  te.run_for(1.0);
  EXPECT_TRUE(gm->nowHoldSpecial2);
  EXPECT_TRUE(shield_object->active_self());
  // 0.35 is the alpha of a fully shown shield; an old fade still at work would have left it lower.
  EXPECT_FLOAT_EQ(shield->currentRenderer->color.a, 0.35f);
  // Released for good: gone after its ten steps.
  testing_support::release(te, {100.0f, 100.0f}, 1);
  te.run_for(0.5);
  EXPECT_FALSE(shield_object->active_self());
}

}  // namespace
}  // namespace fight_test
