// The card effects by kind and rarity on the real battle manager's player
// record and enemy, the timed bonuses with their undo on game time, and what
// a sign switch or a rebirth does to a running bonus.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/combat/CombatServices.h"
#include "game/combat/StatusSystem.h"
#include "game/core/MegaInt.h"
#include "tests/cards/cards_fixture.h"

namespace cards_test {
namespace {

using RPG::MegaInt;

MegaInt Of(int64_t v) {
  MegaInt m;
  do {
    m.nums[static_cast<size_t>(m.cur_step++)] = static_cast<int32_t>(v % 1000);
    v /= 1000;
  } while (v > 0);
  return m;
}

int64_t Value(const MegaInt& m) {
  int64_t v = 0;
  for (int i = m.Length() - 1; i >= 0; --i) v = v * 1000 + m.nums[static_cast<size_t>(i)];
  return v;
}

bool Shows(const std::string& id) {
  const StatusController* strip = StatusController::Instance();
  return strip && std::find(strip->skill_ids.begin(), strip->skill_ids.end(), id) != strip->skill_ids.end();
}

class EffectsTest : public CardsTest {
 protected:
  EffectsTest() {
    cards->GenerateSkills();
    gm->user.hp = Of(1000);
    gm->user.cur_hp = Of(100);
    gm->enemy_hp = Of(800);
    gm->cur_enemy_hp = Of(800);
  }
  // Plays one card of `kind` with rarity `rare`.
  void Play(int kind, int rare) {
    cards->inventory = {SkillInv(kind, rare, 0)};
    ASSERT_TRUE(cards->UseSkill(0));
  }
  UserInfo& user() { return gm->user; }
};

TEST_F(EffectsTest, TableOfKindsAndRarities) {
  struct Row {
    int kind, rare;
    int cur_hp, armor, cur_armor, enemy_hp;
    float phys, fire;
  };
  const std::vector<Row> rows = {
      // Heals: 0.05 × r + base, capped at the maximum.
      {4, 0, 150, 0, 0, 800, 0.0f, 0.0f},
      {4, 5, 400, 0, 0, 800, 0.0f, 0.0f},
      {5, 1, 500, 0, 0, 800, 0.0f, 0.0f},
      {6, 5, 1000, 0, 0, 800, 0.0f, 0.0f},
      // Timed bonuses: the table's row, the default outside 1..5.
      {7, 2, 100, 0, 0, 800, 0.15f, 0.0f},
      {7, 0, 100, 0, 0, 800, 0.1f, 0.0f},
      {7, 6, 100, 0, 0, 800, 0.1f, 0.0f},
      {8, 5, 100, 0, 0, 800, 0.0f, 0.25f},
      // The enemy: halved; armour gone or a fifth of the maximum.
      {11, 3, 100, 0, 0, 400, 0.0f, 0.0f},
      {19, 0, 100, 0, 0, 640, 0.0f, 0.0f},
      // Armour: the maximum hit points times the table's factor.
      {24, 3, 100, 1500, 1500, 800, 0.0f, 0.0f},
      {24, 0, 100, 1000, 1000, 800, 0.0f, 0.0f},
      // Empty kinds change nothing.
      {0, 3, 100, 0, 0, 800, 0.0f, 0.0f},
      {3, 1, 100, 0, 0, 800, 0.0f, 0.0f},
      {18, 5, 100, 0, 0, 800, 0.0f, 0.0f},
      {23, 2, 100, 0, 0, 800, 0.0f, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("kind " + std::to_string(r.kind) + " rarity " + std::to_string(r.rare));
    cards->EndTimedBonuses();
    user().cur_hp = Of(100);
    user().armor = MegaInt();
    user().cur_armor = MegaInt();
    user().chance_full_res_phys = 0.0f;
    user().chance_full_res_fire = user().chance_full_res_ice = 0.0f;
    user().chance_full_res_poison = user().chance_full_res_shock = 0.0f;
    gm->cur_enemy_hp = Of(800);
    gm->cur_enemy_armor = MegaInt();
    Play(r.kind, r.rare);
    // Big numbers times a float: a heal may come one short of the fraction.
    EXPECT_NEAR(static_cast<double>(Value(user().cur_hp)), r.cur_hp, 1.0);
    EXPECT_EQ(Value(user().armor), r.armor);
    EXPECT_EQ(Value(user().cur_armor), r.cur_armor);
    EXPECT_EQ(Value(gm->cur_enemy_hp), r.enemy_hp);
    EXPECT_FLOAT_EQ(user().chance_full_res_phys, r.phys);
    EXPECT_FLOAT_EQ(user().chance_full_res_fire, r.fire);
    EXPECT_FLOAT_EQ(user().chance_full_res_shock, r.fire);
  }
}

class RecordingCombat : public CombatServices {
 public:
  std::vector<std::string> floats;
  int hp_views = 0;
  void ChangeHPStaminaPoints(const std::string& _points, bool _plus, bool _hp) override {
    if (_plus && _hp) floats.push_back(_points);
  }
  void UpdateHPViews(bool) override { ++hp_views; }
};

TEST_F(EffectsTest, HealAtFullFloatsTheWholeAmountAndCaps) {
  RecordingCombat rec;
  CombatServices::Install(&rec);
  user().cur_hp = Of(1000);
  Play(5, 3);  // half the maximum
  CombatServices::Install(nullptr);
  EXPECT_EQ(Value(user().cur_hp), 1000);
  ASSERT_EQ(rec.floats.size(), 1u);
  // The whole half, not the nothing the cap left room for.
  EXPECT_EQ(rec.floats[0], (Of(1000) * CardManager::HealFraction(5, 3)).ToString());
  EXPECT_NEAR(CardManager::HealFraction(5, 3), 0.5f, 1e-6f);
  EXPECT_EQ(rec.hp_views, 1);
}

TEST_F(EffectsTest, DarkEyeTakesArmourFirst) {
  gm->cur_enemy_armor = Of(50);
  Play(19, 0);
  EXPECT_EQ(Value(gm->cur_enemy_armor), 0);
  EXPECT_EQ(Value(gm->cur_enemy_hp), 800);
}

TEST_F(EffectsTest, SaintDustLeavesThePathToTheKillCheck) {
  Play(9, 0);
  EXPECT_EQ(Value(gm->cur_enemy_hp), 0);
  // No respawn of its own: the kill check picks a boss's delay or an
  // adventure's end.
  EXPECT_FALSE(gm->is_running(gm->m_GettingNewEnemy));
}

TEST_F(EffectsTest, TimedBonusRunsOnGameTimeAndUndoesExactly) {
  Play(7, 2);
  EXPECT_FLOAT_EQ(user().chance_full_res_phys, 0.15f);
  te->time().time_scale = 0.0f;
  te.run_for(30.0);
  EXPECT_FLOAT_EQ(user().chance_full_res_phys, 0.15f);
  te->time().time_scale = 1.0f;
  te.run_for(19.5);
  EXPECT_FLOAT_EQ(user().chance_full_res_phys, 0.15f);
  te.run_for(1.0);
  EXPECT_FLOAT_EQ(user().chance_full_res_phys, 0.0f);
  EXPECT_TRUE(cards->RunningBonuses().empty());
}

TEST_F(EffectsTest, TwoBonusesStackAndTheIconGoesWithTheLast) {
  (void)StatusController::Instance();
  user().chance_full_res_phys = 0.05f;
  Play(7, 0);  // 0.1 for 10 s
  te.run_for(5.0);
  Play(7, 2);  // 0.15 for 20 s
  EXPECT_NEAR(user().chance_full_res_phys, 0.30f, 1e-6f);
  EXPECT_TRUE(Shows("c7"));
  te.run_for(6.0);
  EXPECT_NEAR(user().chance_full_res_phys, 0.20f, 1e-6f);
  EXPECT_TRUE(Shows("c7"));
  te.run_for(15.0);
  EXPECT_NEAR(user().chance_full_res_phys, 0.05f, 1e-6f);
  EXPECT_FALSE(Shows("c7"));
}

TEST_F(EffectsTest, SignSwitchKeepsTheBonusAndItsUndoNeverGoesBelowBase) {
  Play(8, 1);
  // The switch copies the sign's values over the record.
  user().chance_full_res_fire = 0.02f;
  user().chance_full_res_ice = 0.02f;
  user().chance_full_res_poison = 0.02f;
  user().chance_full_res_shock = 0.02f;
  user().armor = Of(10);
  user().cur_armor = Of(900);
  cards->ReapplyAfterSignChange(user());
  EXPECT_FLOAT_EQ(user().chance_full_res_fire, 0.14f);
  EXPECT_EQ(Value(user().cur_armor), 10);
  te.run_for(16.0);
  EXPECT_FLOAT_EQ(user().chance_full_res_fire, 0.02f);
  EXPECT_FLOAT_EQ(user().chance_full_res_shock, 0.02f);
}

TEST_F(EffectsTest, EndingBonusesUndoesThemAtOnce) {
  Play(7, 5);
  Play(8, 5);
  cards->EndTimedBonuses();
  EXPECT_FLOAT_EQ(user().chance_full_res_phys, 0.0f);
  EXPECT_FLOAT_EQ(user().chance_full_res_ice, 0.0f);
  // The stopped undos never run later.
  te.run_for(30.0);
  EXPECT_FLOAT_EQ(user().chance_full_res_phys, 0.0f);
}

TEST_F(EffectsTest, UnknownEffectNameIsRefused) { EXPECT_FALSE(cards->RunEffect("EffectNothing", 1)); }

}  // namespace
}  // namespace cards_test
