// One stone by itself: a new stone of each rarity, the upgrade step with a
// scripted random source, the dust and essence repairs and the experience
// table.
#include <gtest/gtest.h>

#include "game/giftstones/GiftstonesServices.h"
#include "game/giftstones/InvSlot.h"
#include "tests/giftstones/giftstones_fixture.h"

namespace gift_test {
namespace {

using RPG::MegaInt;

TEST(GiftstoneRecord, ANewStoneTakesItsRarityRow) {
  struct Row {
    int rare;
    const char* upgrade;  // save text: lowest group first
    const char* repair_base;
    int max_lvl, power;
  };
  // Each group weighs a thousand times the one before it: "0,75" is 75 000 and "0,0,75" is 75
  // million.
  const Row rows[] = {
      {0, "75", "50", 15, 100},
      {1, "0,75", "0,50", 20, 800},
      {2, "0,0,75", "0,0,50", 25, 2000},
      {3, "0,0,0,0,75", "0,0,0,0,50", 30, 4000},
      {4, "0,0,0,0,0,0,0,0,0,75", "0,0,0,0,0,0,0,0,0,50", 40, 9000},
      {5, "0,0,0,0,0,0,0,0,0,0,0,0,75", "0,0,0,0,0,0,0,0,0,0,0,0,50", 50, 20000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.rare);
    // The arguments are kind, rarity, slot (-1 for not set), broken and level. A stone built
    // broken starts at strength 0, a whole one at its maximum.
    const InvSlot s(4, r.rare, -1, true, 1);
    EXPECT_EQ(s.id, 4);
    EXPECT_EQ(s.lvl, 1);
    EXPECT_EQ(s.equip_slot, -1);
    EXPECT_TRUE(s.broken);
    EXPECT_EQ(s.strength, 0);
    EXPECT_EQ(s.max_strength, 50);
    EXPECT_EQ(s.max_lvl, r.max_lvl);
    EXPECT_EQ(s.power, r.power);
    EXPECT_EQ(s.GetUpgradePrice().ToSaveString(), r.upgrade);
    // The first dust repair already costs the base price × 1.05.
    EXPECT_EQ(s.GetRepairPrice().ToSaveString(), (MegaInt::Parse(r.repair_base) * 1.05f).ToSaveString());
    EXPECT_EQ(s.cache_exp.ToSaveString(), "0,100");
    EXPECT_EQ(s.cache_lvl, 1);
    EXPECT_EQ(s.exp.ToSaveString(), "0");
  }
  // A whole stone of level 3 starts at full strength 54.
  const InvSlot whole(0, 0, 2, false, 3);
  EXPECT_EQ(whole.max_strength, 54);
  EXPECT_EQ(whole.strength, 54);
  // 50 × 1.05 is 52.5, and the saved text keeps only 52.
  EXPECT_EQ(InvSlot(0, 0, -1, true, 1).GetRepairPrice().ToSaveString(), "52");
}

// The default stone is not the same as a built stone of rarity 0: its maximum level is 25 rather
// than 15, its slot is 0 rather than -1, and its dust price is the bare 50 without the first 1.05.
TEST(GiftstoneRecord, TheLoadingStoneStartsFromTheDocumentedDefaults) {
  const InvSlot s;
  EXPECT_EQ(s.id, -1);
  EXPECT_EQ(s.rare, 0);
  EXPECT_EQ(s.lvl, 1);
  EXPECT_EQ(s.max_lvl, 25);
  EXPECT_EQ(s.exp.ToSaveString(), "0");
  EXPECT_EQ(s.cache_price_up.ToSaveString(), "75");
  EXPECT_EQ(s.cache_price_up2.ToSaveString(), "50");
  EXPECT_EQ(s.cache_exp.ToSaveString(), "0,100");
  EXPECT_EQ(s.cache_lvl, 1);
  EXPECT_TRUE(s.broken);
  EXPECT_EQ(s.strength, 0);
  EXPECT_EQ(s.max_strength, 50);
  EXPECT_EQ(s.power, 100);
  EXPECT_EQ(s.equip_slot, 0);
}

// One upgrade step: the scripted draws are the experience fraction, the wear
// and the power gain, in that order.
TEST(GiftstoneRecord, TheUpgradeStepTable) {
  struct Case {
    const char* name;
    int rare, lvl, cache_lvl, strength;
    const char* exp;
    float r;
    int wear, gain;
    // expected
    const char* exp_after;
    int lvl_after, strength_after, max_strength_after, power_after;
    bool broke;
  };
  // In "worn", 0.05 of the 100 000 table adds 5 000 experience, wear takes 50 to 47 and power goes
  // from 100 to 112. In "rises and carries over", 98 000 + 10 000 passes 100 000 and leaves 8 000
  // at level 2. In "one level at most", 5 005 000 pays for a single level and 4 905 000 stays,
  // though that is far more than the next level needs.
  const Case cases[] = {
      {"worn", 0, 1, 1, 50, "0", 0.05f, 3, 12, "0,5", 1, 47, 50, 112, false},
      {"breaks but goes on", 0, 1, 1, 2, "0", 0.1f, 5, 15, "0,10", 1, 0, 50, 115, true},
      {"wear to exactly 0 breaks", 1, 1, 1, 4, "0", 0.05f, 4, 20, "0,5", 1, 0, 50, 820, true},
      {"rises and carries over", 0, 1, 1, 50, "0,98", 0.1f, 1, 10, "0,8", 2, 49, 50, 110, false},
      // The table grows by 1.6 at the first query after a rise: 160000 at level 2.
      {"from 2 to 3", 2, 2, 1, 50, "0,155", 0.1f, 1, 25, "0,11", 3, 49, 52, 2025, false},
      {"one level at most", 5, 1, 1, 50, "0,0,5", 0.05f, 2, 50, "0,905,4", 2, 48, 50, 20050, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built at level 1 and then overwritten, so max_strength still starts at 50 in the level 2
    // case. A cache_lvl behind lvl makes the step grow the experience table first.
    InvSlot s(0, c.rare, -1, false, 1);
    s.lvl = c.lvl;
    s.cache_lvl = c.cache_lvl;
    s.strength = c.strength;
    s.exp = MegaInt::Parse(c.exp);
    const MegaInt price = s.GetUpgradePrice();
    ScriptedRandom random;
    random.floats = {c.r};
    random.ints = {c.wear, c.gain};
    // The result says whether this step broke the stone, not whether it took place: a breaking
    // step still adds its experience and power.
    EXPECT_EQ(s.UpLevel(random), c.broke);
    EXPECT_EQ(random.float_draws, 1);
    EXPECT_EQ(random.int_draws, 2);
    EXPECT_EQ(s.exp.ToSaveString(), c.exp_after);
    EXPECT_EQ(s.lvl, c.lvl_after);
    EXPECT_EQ(s.strength, c.strength_after);
    EXPECT_EQ(s.broken, c.broke);
    EXPECT_EQ(s.max_strength, c.max_strength_after);
    EXPECT_EQ(s.power, c.power_after);
    // The price rises by 6.6% with every step taken, whether or not the level rose.
    EXPECT_EQ(s.GetUpgradePrice().ToSaveString(), (price * 1.066f).ToSaveString());
  }
}

// UpLevel also returns false for a step that leaves the stone whole, so the refusal shows only in
// the unused random source and the unchanged fields.
TEST(GiftstoneRecord, NoStepForABrokenStoneOrOneAtItsMaximumLevel) {
  // Each pass isolates one reason: first a broken stone at level 1, then a whole one at its
  // maximum level.
  for (bool at_max : {false, true}) {
    InvSlot s(2, 0, -1, !at_max, 1);
    if (at_max) s.lvl = s.max_lvl;
    const InvSlot before = s;
    ScriptedRandom random;
    EXPECT_FALSE(s.UpLevel(random));
    EXPECT_EQ(random.float_draws + random.int_draws, 0);
    EXPECT_EQ(s.exp.ToSaveString(), before.exp.ToSaveString());
    EXPECT_EQ(s.power, before.power);
    EXPECT_EQ(s.strength, before.strength);
    EXPECT_EQ(s.GetUpgradePrice().ToSaveString(), before.GetUpgradePrice().ToSaveString());
  }
}

// Growth is triggered by lvl differing from cache_lvl, and the query then brings cache_lvl up to
// date.
TEST(GiftstoneRecord, TheExperienceTableGrowsOncePerLevelChange) {
  InvSlot s(0, 0, -1, false, 1);
  EXPECT_EQ(s.GetXPTable().ToSaveString(), "0,100");
  // Three levels up still multiply by 1.6 once, giving 160 000 and not 409 600. The repeated query
  // changes nothing, and the move to level 5 gives 256 000.
  s.lvl = 4;  // however far the level moved
  EXPECT_EQ(s.GetXPTable().ToSaveString(), "0,160");
  EXPECT_EQ(s.GetXPTable().ToSaveString(), "0,160");
  EXPECT_EQ(s.cache_lvl, 4);
  s.lvl = 5;
  EXPECT_EQ(s.GetXPTable().ToSaveString(), "0,256");
}

// Repair returns true only when a broken stone reaches full strength. Until then it stays broken
// however much strength it has regained.
TEST(GiftstoneRecord, DustRepairSteps) {
  struct Case {
    const char* name;
    bool broken;
    int strength, add;
    int strength_after;
    bool broken_after, mended, price_up;
  };
  // The price goes up with each repair that adds strength, even one cut short: 49 + 3 stops at 50
  // and is still charged as a step. Only a stone already full keeps its price.
  const Case cases[] = {
      {"whole at full: nothing", false, 50, 2, 50, false, false, false},
      {"broken stays broken, price up", true, 0, 3, 3, true, false, true},
      {"broken reaches full", true, 48, 2, 50, false, true, true},
      {"stops at full strength", true, 49, 3, 50, false, true, true},
      {"worn whole stone", false, 40, 2, 42, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InvSlot s(0, 1, -1, c.broken, 1);
    s.strength = c.strength;
    const MegaInt price = s.GetRepairPrice();
    ScriptedRandom random;
    random.ints = {c.add};
    EXPECT_EQ(s.Repair(random), c.mended);
    EXPECT_EQ(s.strength, c.strength_after);
    EXPECT_EQ(s.broken, c.broken_after);
    EXPECT_EQ(s.GetRepairPrice().ToSaveString(), (c.price_up ? price * 1.05f : price).ToSaveString());
  }
}

// Repair2 fills the strength in one go and, like Repair, returns true only if that mended a broken
// stone, so false does not mean that nothing was refilled.
TEST(GiftstoneRecord, TheFullRepairMendsAtOnceAndKeepsTheDustPrice) {
  InvSlot s(0, 0, -1, true, 1);
  s.strength = 10;
  const MegaInt price = s.GetRepairPrice();
  EXPECT_TRUE(s.Repair2());
  EXPECT_FALSE(s.broken);
  EXPECT_EQ(s.strength, 50);
  EXPECT_EQ(s.GetRepairPrice().ToSaveString(), price.ToSaveString());
  EXPECT_FALSE(s.Repair2());  // at full strength: nothing

  InvSlot worn(0, 0, -1, false, 1);
  worn.strength = 20;
  EXPECT_FALSE(worn.Repair2());  // refilled, but it was whole already
  EXPECT_EQ(worn.strength, 50);
}

// The static function takes the onboarding state as an argument; the stone's own method reads it
// from the installed services. Both are checked on either side of the limit.
TEST(GiftstoneRecord, TheEssencePriceIsOneBeforeOnboardingStateFifteen) {
  // Indexed by rarity, 0 to 5.
  const int table[] = {25, 50, 100, 200, 400, 600};
  for (int rare = 0; rare < 6; ++rare) {
    EXPECT_EQ(InvSlot::RepairPrice2For(rare, 14), 1);
    EXPECT_EQ(InvSlot::RepairPrice2For(rare, 15), table[rare]);
  }
  testing_support::TestEngine te;
  RecordingGiftServices services;
  GiftstonesServices::Install(&services);
  services.flow_state = 3;
  EXPECT_EQ(InvSlot(0, 5, -1, true, 1).GetRepairPrice2(), 1);
  services.flow_state = 40;
  EXPECT_EQ(InvSlot(0, 5, -1, true, 1).GetRepairPrice2(), 600);
  // The recorder is a local of this test, so it must be uninstalled before it goes out of scope or
  // later tests would reach a dead object.
  GiftstonesServices::Install(nullptr);
}

}  // namespace
}  // namespace gift_test
