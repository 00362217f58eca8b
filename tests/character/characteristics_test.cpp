// The characteristic table, the name table and the bonus display texts.
#include <set>
#include <stdexcept>

#include "game/character/CharacteristicTable.h"
#include "tests/character/character_fixture.h"

namespace character_test {
namespace {

struct KeyId {
  const char* key;
  int id;
};

// Every key of the name table with its id: the ids do not follow the field order.
constexpr KeyId kNameTable[] = {
    {"hp", 0}, {"armor", 1}, {"stamina", 2}, {"regen_stamina", 3}, {"regen_hp", 4}, {"min_dmg", 5},
    {"dmg", 5}, {"max_dmg", 6}, {"dmg_fire", 7}, {"dmg_ice", 8}, {"dmg_poison", 9}, {"dmg_shock", 10},
    {"special_fire", 11}, {"special_ice", 12}, {"special_poison", 13}, {"special_shock", 14},
    {"special_stun", 15}, {"boss_dmg", 16}, {"hold_power", 17}, {"hold_dmg", 17}, {"crit_chance", 18},
    {"crit_power", 19}, {"crit_strength", 19}, {"durability", 20}, {"concentration", 21}, {"fury", 22},
    {"combo", 23}, {"agility", 24}, {"precision", 25}, {"accuracy", 26}, {"resist_fire", 27},
    {"resist_ice", 28}, {"resist_poison", 29}, {"resist_shock", 30}, {"resist_stun", 31},
    {"resist_phys", 32}, {"drop_wisp_w", 33}, {"drop_wisp_r", 34}, {"chance_full_res_fire", 35},
    {"chance_full_res_ice", 36}, {"chance_full_res_poison", 37}, {"chance_full_res_shock", 38},
    {"chance_full_res_phys", 39}, {"chance_destroy_armor", 40}, {"chance_evade_special_mnst_attack", 41},
    {"chance_restore_hp", 42}, {"chance_destroy_death_mark", 43}, {"grind_wisp_w", 44}, {"vampiric", 45},
};

using CharacteristicsTest = CharacterTest;

TEST_F(CharacteristicsTest, NameTableHoldsFortyNineKeysOverTheFortySixIds) {
  EXPECT_EQ(signs->table_name_id.size(), 49u);
  for (const KeyId& k : kNameTable) EXPECT_EQ(signs->GetId(k.key), k.id) << k.key;
  EXPECT_THROW(signs->GetId("strength"), std::out_of_range);

  std::set<int> ids;
  int masks = 0;
  for (const CharacteristicInfo& row : kCharacteristics) {
    ids.insert(row.id);
    EXPECT_EQ(&CharacteristicById(row.id), &row);
    if (row.mask) ++masks;
    // Exactly the ignored ids file no list entry.
    EXPECT_EQ(row.canonical == nullptr, IsIgnoredBonusId(row.id)) << row.key;
  }
  EXPECT_EQ(ids.size(), 46u);
  EXPECT_EQ(*ids.rbegin(), 45);
  EXPECT_EQ(masks, 44);
}

struct TextCase {
  const char* key;
  float val;
  const char* text;
};

TEST_F(CharacteristicsTest, BonusTextsFollowTheDisplayFormulas) {
  NewGame();
  // The attack sign is current: the player's damage range is 1..3 × 1.2.
  Base().hp = M({0, 2});         // 2,000
  Base().crit_chance = M({500}); // its tenth per 0.01
  ctx.user.min_dmg = M({200});
  ctx.user.max_dmg = M({400});
  ctx.user.hp = M({50});
  const TextCase cases[] = {
      {"max_dmg", 0.5f, ""},
      {"regen_stamina", 0.5f, ""},
      {"combo", 0.5f, ""},
      {"hold_dmg", 0.256f, "26"},
      {"hold_power", 0.256f, "26"},
      {"resist_fire", 0.15f, "15.00%"},
      {"chance_restore_hp", 0.015f, "1.50%"},
      {"special_stun", 0.01f, "1.00%"},
      {"regen_hp", 0.0001f, "1<per_sec>"},  // 50 × 0.0002 rounds to 0, shown as at least 1
      {"regen_hp", 0.0f, "0<per_sec>"},
      {"regen_hp", 0.1f, "10<per_sec>"},
      {"armor", 0.5f, "1.00k"},  // half the base hit points, not the base armour
      {"hp", 0.5f, "1.00k"},
      {"crit_chance", 0.01f, "50"},
      {"concentration", 0.9f, "0"},  // no whole step: two equal values differ by nothing
      {"dmg_fire", 0.5f, "100 (50.00%)"},
      {"boss_dmg", 0.5f, "100 - 200"},
      {"vampiric", 0.05f, "11<per_hit>"},
      {"hp", -0.5f, "0"},  // a negative bonus measures nothing, never a wrapped product
  };
  for (const TextCase& c : cases) EXPECT_EQ(signs->GetCharacteristicString(c.key, c.val), c.text) << c.key << " " << c.val;

  // "dmg" and "min_dmg" both show the base range scaled.
  Base().min_dmg = M({10});
  Base().max_dmg = M({30});
  EXPECT_EQ(signs->GetCharacteristicString("dmg", 0.5f), "5 - 15");
  EXPECT_EQ(signs->GetCharacteristicString("min_dmg", 0.5f), "5 - 15");
  EXPECT_THROW(signs->GetCharacteristicString("dmg_water", 0.5f), std::out_of_range);
  EXPECT_THROW(signs->GetCharacteristicMegaInt("dmg_water", 0.5f), std::out_of_range);
}

TEST_F(CharacteristicsTest, GrowthPreviewsShowTheGainOfWholeSteps) {
  NewGame();
  Base().fury = M({100});
  Base().concentration = M({100});
  // Two fury steps from counter 0: 100 × 1.05 × 1.05 = 110.25 → 105, then 110.
  EXPECT_EQ(signs->GetCharacteristicMegaInt("fury", 2.7f).ToSaveString(), "10");
  // At counter 49 the next step is the first of the 1.02 band.
  rpg->cache_conc_lvl = 49;
  EXPECT_EQ(signs->GetCharacteristicMegaInt("concentration", 1.0f).ToSaveString(), "2");
  EXPECT_EQ(rpg->cache_conc_lvl, 49);
  EXPECT_EQ(Base().concentration.ToSaveString(), "100");
  // Ids with no amount give the empty number.
  EXPECT_EQ(signs->GetCharacteristicMegaInt("resist_fire", 0.5f).Length(), 0);
}

}  // namespace
}  // namespace character_test
