// Growth curves: prices, purchases and their recipes, the step rules, the
// spirit level and the enemy curves.
#include <string>
#include <vector>

#include "tests/character/character_fixture.h"

namespace character_test {
namespace {

using GrowthTest = CharacterTest;

TEST_F(GrowthTest, PriceRisesSteeplyUntilOnboardingState30) {
  NewGame();
  ctx.user.dust = M({0, 0, 0, 1});  // a billion
  RPG::MegaInt expected{90};
  for (int i = 0; i < 12; ++i) {
    ctx.flow_state = i < 6 ? 29 : 30;
    EXPECT_EQ(rpg->GetCostCharacteristic().ToSaveString(), expected.ToSaveString()) << "purchase " << i;
    rpg->UpSpiritParam(i % 3, 1);
    expected = expected * (i < 6 ? 1.45f : 1.05f);
  }
  EXPECT_EQ(rpg->GetCountUpMainCharacteristics(), 12);
  // The first prices written out: 90 × 1.45 = 130.5 → 130 and 130 × 1.45 = 188.5 → 188 (halves to even).
  RPGSystem& fresh = *rpg;
  fresh.UpdateParamsCache(false);
  ctx.flow_state = 0;
  std::vector<std::string> prices;
  for (int i = 0; i < 4; ++i) {
    prices.push_back(fresh.GetCostCharacteristic().ToSaveString());
    fresh.UpCostCharacteristic();
  }
  EXPECT_EQ(prices, (std::vector<std::string>{"90", "130", "188", "273"}));
}

TEST_F(GrowthTest, OneVigorPurchaseFromAReset) {
  NewGame();
  RecordingListener* listener = AddListener();
  random.floats = {1.0f};  // the damage step's random share
  ctx.user.dust = M({90});
  rpg->UpSpiritParam(0, 1);

  const RPGCharacteristics& b = Base();
  EXPECT_EQ(rpg->cache_dmg.ToSaveString(), "1");      // n = 1 is no multiple of 5
  EXPECT_EQ(b.max_dmg.ToSaveString(), "5");            // 3 + 1 + 1 × 0.7 (→ 1)
  EXPECT_EQ(b.min_dmg.ToSaveString(), "3");            // 1 + 2 × 1.0
  EXPECT_EQ(b.fury.ToSaveString(), "26");              // 20 × 1.05, six times
  EXPECT_EQ(b.concentration.ToSaveString(), "21");     // 20 × 1.05
  EXPECT_EQ(b.crit_chance.ToSaveString(), "11");       // + 1, type 0 adds no extra
  EXPECT_EQ(b.crit_power.ToSaveString(), "4");         // + 1 + 1 × 0.5 (→ 0)
  EXPECT_EQ(b.durability.ToSaveString(), "23");        // 20 × 1.05, three times
  EXPECT_EQ(b.precision.ToSaveString(), "11");         // 10 × 1.051
  EXPECT_EQ(b.hp.ToSaveString(), "519");               // 500 × 1.038
  EXPECT_EQ(b.agility.ToSaveString(), "10");
  EXPECT_EQ(rpg->GetCostCharacteristic().ToSaveString(), "130");
  EXPECT_EQ(rpg->chache_lvl_characteristic, 1);
  EXPECT_EQ(rpg->cache_fury_lvl, 6);
  EXPECT_EQ(rpg->cache_durability_lvl, 3);
  EXPECT_EQ(random.float_draws, 1);
  EXPECT_EQ(random.int_draws, 0);

  EXPECT_EQ(ctx.user.vigor, 2);
  EXPECT_EQ(ctx.user.dust.Length(), 0);  // 90 − 90: the empty zero
  EXPECT_EQ(ctx.user.hp.ToSaveString(), "519");       // the attack set, applied
  EXPECT_EQ(ctx.user.max_dmg.ToSaveString(), "6");    // 5 × 1.2
  EXPECT_EQ(ctx.achievements, (std::vector<std::pair<int, int>>{{UP_VIG, 1}}));
  EXPECT_EQ(listener->events, (std::vector<std::pair<int, std::string>>{{2, "90"}, {4, ""}}));
  // Crit: 5 strength (4 × 1.2) below 11 chance: 2 % + 2.5 % + one dexterity level.
  EXPECT_FLOAT_EQ(rpg->cache_crit_chanse, 0.02f + 0.025f + 0.00005f);
}

TEST_F(GrowthTest, PurchasesTheDustDoesNotCoverAreSkipped) {
  NewGame();
  RecordingListener* listener = AddListener();
  ctx.user.dust = M({220});  // 90 + 130 buys two
  rpg->UpSpiritParam(1, 3);
  EXPECT_EQ(ctx.user.dexterity, 3);
  rpg->UpSpiritParam(3, 5);  // no such characteristic
  rpg->UpSpiritParam(2, 1);  // too little dust
  EXPECT_EQ(ctx.user.willpower, 1);
  EXPECT_EQ(listener->events.size(), 4u);
}

TEST_F(GrowthTest, FuryAndConcentrationCounters) {
  NewGame();
  rpg->UpFury(9);
  EXPECT_FLOAT_EQ(rpg->max_fury, 10.0f);
  rpg->UpFury(1);
  EXPECT_FLOAT_EQ(rpg->max_fury, 10.1f);

  rpg->UpConcentration(7);
  EXPECT_FLOAT_EQ(Base().combo, 10.0f);
  rpg->UpConcentration(1);
  EXPECT_FLOAT_EQ(Base().combo, 10.5f);
  rpg->UpConcentration(512 - 8);
  EXPECT_EQ(rpg->max_concentr1, 49);
  rpg->UpConcentration(3328 - 512);
  EXPECT_EQ(rpg->max_concentr2, 13);

  // At 3 the threshold stays; the meter's size never drops below 1.
  rpg->max_concentr2 = 3;
  rpg->max_concentr1 = 1;
  rpg->cache_conc_lvl = 2 * 3328 - 1;
  rpg->UpConcentration(1);
  EXPECT_EQ(rpg->max_concentr2, 3);
  EXPECT_EQ(rpg->max_concentr1, 1);
}

TEST_F(GrowthTest, StepSizesGrowByTheirBands) {
  NewGame();
  random.floats.assign(200, 1.0f);
  for (int i = 0; i < 5; ++i) rpg->UpDamage(0);
  EXPECT_EQ(rpg->cache_dmg.ToSaveString(), "2");
  rpg->cache_dmg = M({100});
  rpg->cache_dmg_lvl = 31;
  rpg->UpDamage(0);  // n = 32, even: × 1.01
  EXPECT_EQ(rpg->cache_dmg.ToSaveString(), "101");
  rpg->UpDamage(0);  // odd: unchanged
  EXPECT_EQ(rpg->cache_dmg.ToSaveString(), "101");
  rpg->UpDamage(4);  // the soul's replayed levels leave the step at 2
  EXPECT_EQ(rpg->cache_dmg.ToSaveString(), "2");

  for (int i = 0; i < 5; ++i) rpg->UpCritChanse(0);
  EXPECT_EQ(rpg->cache_crit_chanse_abs.ToSaveString(), "2");
  rpg->cache_crit_chanse_abs = M({100});
  rpg->cache_crit_chanse_lvl = 29;
  rpg->UpCritChanse(0);
  EXPECT_EQ(rpg->cache_crit_chanse_abs.ToSaveString(), "130");
  rpg->cache_crit_strength = M({100});
  rpg->cache_crit_strength_lvl = 79;
  rpg->UpCritStrength(0);
  EXPECT_EQ(rpg->cache_crit_strength.ToSaveString(), "110");

  // Durability draws a resistance every tenth step.
  random.ints = {5};
  rpg->cache_durability_lvl = 9;
  const float phys = Base().resist_phys;
  rpg->UpDurability(1);
  EXPECT_FLOAT_EQ(Base().resist_phys, phys + 0.002f);
}

TEST_F(GrowthTest, ExperienceTable) {
  NewGame();
  std::vector<std::string> table;
  for (int level = 1; level <= 4; ++level) {
    ctx.user.spirit_lvl = level;
    table.push_back(rpg->GetXPSpiritLvlTable().ToSaveString());
  }
  EXPECT_EQ(table, (std::vector<std::string>{"75", "120", "192", "307"}));
  // The same level again does not advance it.
  EXPECT_EQ(rpg->GetXPSpiritLvlTable().ToSaveString(), "307");
  // A table saved before the first level-up comes back as [0]: still no table.
  rpg->chache_spirit_lvl_table_xp = RPG::MegaInt::Zero;
  ctx.user.spirit_lvl = 5;
  EXPECT_EQ(rpg->GetXPSpiritLvlTable().ToSaveString(), "75");
}

TEST_F(GrowthTest, SpiritLevelRisesOncePerCallAndKeepsTheRest) {
  NewGame();
  RecordingListener* listener = AddListener();
  random.floats.assign(10, 1.0f);
  ctx.user.cur_hp = M({1});

  // 1,080 at level 1 (75 needed): one level, 1,005 kept whole for later.
  const float fill = rpg->UpSpiritLevel(M({80, 1}));
  EXPECT_EQ(ctx.user.spirit_lvl, 2);
  EXPECT_EQ(ctx.user.spirit_xp.ToSaveString(), "5,1");
  EXPECT_FLOAT_EQ(fill, 1005.0f / 120.0f);
  EXPECT_EQ(ctx.restore_calls, 1);
  EXPECT_EQ(ctx.user.cur_hp.ToSaveString(), ctx.user.hp.ToSaveString());
  EXPECT_EQ(Base().hp.ToSaveString(), "508");  // 500 × 1.015
  EXPECT_EQ(listener->events, (std::vector<std::pair<int, std::string>>{{1, ""}}));

  // The next call spends the waiting experience.
  rpg->UpSpiritLevel(RPG::MegaInt());
  EXPECT_EQ(ctx.user.spirit_lvl, 3);
  EXPECT_EQ(ctx.user.spirit_xp.ToSaveString(), "885");

  // Experience that ends up exactly on the table leaves a zero of the new table's length.
  ctx.user.spirit_xp = RPG::MegaInt();
  rpg->UpSpiritLevel(M({192}));
  EXPECT_EQ(ctx.user.spirit_lvl, 4);
  EXPECT_EQ(ctx.user.spirit_xp.ToSaveString(), "0");
}

TEST_F(GrowthTest, EnemyCurvesAdvanceOnlyForward) {
  NewGame();
  random.floats.assign(5, 1.0f);
  EXPECT_EQ(rpg->GetEnemyHP(5).ToSaveString(), "278");  // 75 × 1.3, five times
  EXPECT_EQ(rpg->GetEnemyAgility().ToSaveString(), "6");  // 5 × 1.25 at level 5
  EXPECT_EQ(rpg->cache_en_dmg_max.ToSaveString(), "76");  // 40 × 1.14, five times
  EXPECT_EQ(rpg->cache_en_dmg_min.ToSaveString(), "39");  // 20 × (1.0 × 1.14), five times
  EXPECT_EQ(random.float_draws, 5);

  EXPECT_EQ(rpg->GetEnemyHP(3).ToSaveString(), "278");
  EXPECT_EQ(rpg->cache_enemy_lvl, 5);
  EXPECT_EQ(random.float_draws, 5);

  // Adventure 4: 70 % of the cache, the cache itself untouched.
  ctx.adventure = Forgotten_bound;
  EXPECT_EQ(rpg->GetEnemyHP(5).ToSaveString(), "195");
  EXPECT_EQ(rpg->cache_enemy_hp.ToSaveString(), "278");
}

TEST_F(GrowthTest, PeekReadsALevelWithoutMovingTheCurves) {
  NewGame();
  const int draws = random.float_draws;
  const std::string before = rpg->Save();
  const std::string peeked = rpg->PeekEnemyHP(35).ToSaveString();
  EXPECT_EQ(rpg->Save(), before);
  EXPECT_EQ(random.float_draws, draws);
  EXPECT_EQ(rpg->GetEnemyHP(35).ToSaveString(), peeked);
  // At or below the cached level it reads what GetEnemyHP would: the cache.
  EXPECT_EQ(rpg->PeekEnemyHP(3).ToSaveString(), peeked);
}

TEST_F(GrowthTest, EnemyHitPointBandUsesDoublePrecision) {
  // 1.07 + 0.4 × (n × 0.001)²: the square and sum in double, rounded once to float.
  for (int n : {30, 35, 39}) {
    const float t = static_cast<float>(n) * 0.001f;
    const float expected = static_cast<float>(1.07f + 0.4f * (static_cast<double>(t) * t));
    EXPECT_EQ(RPGSystem::EnemyHPFactor(n), expected) << n;
  }
  EXPECT_EQ(RPGSystem::EnemyHPFactor(29), 1.3f);
  EXPECT_EQ(RPGSystem::EnemyHPFactor(40), 1.015f);
}

TEST_F(GrowthTest, WispBoostScalesByTensOfLevels) {
  NewGame();
  ctx.user.cur_test_lvl = 9;
  const RPG::MegaInt at9 = rpg->GetWispBoost();
  EXPECT_EQ(at9.ToSaveString(), (rpg->cache_enemy_hp * 50.0f).ToSaveString());
  ctx.user.cur_test_lvl = 10;
  const RPG::MegaInt at10 = rpg->GetWispBoost();
  EXPECT_EQ(at10.ToSaveString(), (rpg->cache_enemy_hp * 54.0f).ToSaveString());
  EXPECT_EQ(rpg->cache_enemy_lvl, 10);
}

}  // namespace
}  // namespace character_test
