// Sign masks, bonus lists, sign sets and the sign switch.
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/character/character_fixture.h"

namespace character_test {
namespace {

using SignsTest = CharacterTest;

// Returns the keys in the list's own iteration order, so a comparison with a vector checks the
// order as well as the contents.
std::vector<std::string> Keys(const OrderedMap<std::string, GiftParam>& list) {
  std::vector<std::string> keys;
  for (const auto& [key, param] : list) keys.push_back(key);
  return keys;
}

TEST_F(SignsTest, FirstStartFillsTheListsInOrderAndDerivesTheSets) {
  // Both values are set before NewGame because the first start derives the sign sets from them. A
  // later change of the soul factor would wait for the next UpdateCache.
  ctx.soul.characteristics.at("hp").val = 1.2f;
  ctx.user.hp = M({0, 2});  // 2,000
  NewGame();

  EXPECT_EQ(Keys(signs->sign1_params), (std::vector<std::string>{"dmg", "crit_power", "boss_dmg"}));
  EXPECT_EQ(Keys(signs->sign2_params),
            (std::vector<std::string>{"hp", "regen_hp", "durability", "precision", "resist_fire", "resist_ice",
                                      "resist_poison", "resist_shock", "resist_stun", "resist_phys"}));
  EXPECT_EQ(Keys(signs->sign3_params),
            (std::vector<std::string>{"special_fire", "special_ice", "special_poison", "special_shock"}));
  EXPECT_FLOAT_EQ(signs->sign1_params.at("boss_dmg").val, 0.2f);
  EXPECT_EQ(signs->sign2_params.at("resist_ice").type, 2);
  EXPECT_EQ(signs->sign3_params.at("special_shock").type, 4);

  // Defend: 2,000 × 1.2 × 1.5 hit points and no armour.
  EXPECT_EQ(signs->characteristics[1].hp.ToSaveString(), "600,3");
  // The defend sign's armour is 0 although its hit points are raised.
  EXPECT_EQ(signs->characteristics[1].armor.ToSaveString(), "0");
  // Attack: the damage range 1..3 of a new player × 1.2 (1.2 → 1, 3.6 → 4).
  EXPECT_EQ(signs->characteristics[0].min_dmg.ToSaveString(), "1");
  EXPECT_EQ(signs->characteristics[0].max_dmg.ToSaveString(), "4");
  EXPECT_FLOAT_EQ(signs->characteristics[0].boss_dmg, 1.2f);
  // Magic: the special chances come from the mask alone.
  EXPECT_FLOAT_EQ(signs->characteristics[2].special_ice, 0.01f);
  // The player carries the current sign (0).
  EXPECT_EQ(ctx.user.max_dmg.ToSaveString(), "4");
  // 2,000 × 1.2 = 2,400, saved with the lowest group first. Sign 0 gets the soul factor but not
  // the extra 1.5 of the defend sign.
  EXPECT_EQ(ctx.user.hp.ToSaveString(), "400,2");
}

struct BonusCase {
  const char* name;
  std::vector<std::pair<bool, float>> steps;  // (minus, value) in order, on sign 0
  // A pointer to member lets one loop check a different mask field in each row.
  float RPGCharacteristicMask::*field;
  // Differs from name where an id is filed under another one: crit_strength goes to crit_power and
  // hold_dmg to hold_power.
  const char* list_key;
  float mask;
  // False when a later step brought the entry to 0 or below, which removes it from the list. A
  // first entry stays whatever its value, as resist_fire at -0.1 does.
  bool listed;
  float listed_val;
};

TEST_F(SignsTest, BonusesClampOnlyHitPointsArmourAndStamina) {
  // All rows share this one game, which works because each changes a different field. Fields with
  // a starting bonus count from it: dmg goes 0.2 + 0.3 - 0.3 = 0.2. For hp, 0.2 - 0.5 is held at
  // 0, while vampiric keeps its 0.1 - 0.3 = -0.2.
  NewGame();
  using Mask = RPGCharacteristicMask;
  const BonusCase cases[] = {
      {"dmg", {{false, 0.3f}, {true, 0.3f}}, &Mask::dmg, "dmg", 0.2f, true, 0.2f},
      {"hp", {{false, 0.2f}, {true, 0.5f}}, &Mask::hp, "hp", 0.0f, false, 0.0f},
      {"armor", {{true, 0.1f}}, &Mask::armor, "armor", 0.0f, true, 0.0f},  // a first entry stays even at 0
      {"stamina", {{false, 0.1f}, {true, 0.3f}}, &Mask::stamina, "stamina", 0.0f, false, 0.0f},
      {"vampiric", {{false, 0.1f}, {true, 0.3f}}, &Mask::vampiric, "vampiric", -0.2f, false, 0.0f},
      {"resist_fire", {{true, 0.1f}}, &Mask::resist_fire, "resist_fire", -0.1f, true, -0.1f},
      {"crit_strength", {{false, 0.1f}}, &Mask::crit_power, "crit_power", 0.3f, true, 0.3f},
      {"hold_dmg", {{false, 0.1f}}, &Mask::hold_power, "hold_power", 0.1f, true, 0.1f},
  };
  for (const BonusCase& c : cases) {
    for (auto [minus, v] : c.steps) signs->AddCharacteristic(c.name, minus, v, 0);
    EXPECT_NEAR(signs->sign_characteristics[0].*c.field, c.mask, 1e-6f) << c.name;
    const GiftParam* entry = signs->sign1_params.find(c.list_key);
    EXPECT_EQ(entry != nullptr, c.listed) << c.name;
    // The expectation above does not stop the test, so a missing entry has to be ruled out before
    // it is read.
    if (entry && c.listed) {
      EXPECT_NEAR(entry->val, c.listed_val, 1e-6f) << c.name;
    }
  }
  // The sign set's vampiric falls below the base value once recomputed.
  signs->UpdateCache();
  EXPECT_LT(signs->characteristics[0].vampiric, Base().vampiric);
}

TEST_F(SignsTest, IgnoredIdsAndBadSignsChangeNothing) {
  NewGame();
  // A copy, not a reference; otherwise the comparisons below would check the mask against itself.
  const RPGCharacteristicMask before = signs->sign_characteristics[1];
  const size_t listed = signs->sign2_params.size();
  for (const char* key : {"regen_stamina", "max_dmg", "combo"}) signs->AddCharacteristic(key, false, 0.5f, 1);
  // Ignored ids return before the sign id is looked at.
  signs->AddCharacteristic("combo", false, 0.5f, 7);
  EXPECT_FLOAT_EQ(signs->sign_characteristics[1].regen_stamina, before.regen_stamina);
  EXPECT_FLOAT_EQ(signs->sign_characteristics[1].dmg, before.dmg);
  EXPECT_EQ(signs->sign2_params.size(), listed);

  // Valid sign ids are 0 to 2. Unlike the ignored ids above, a known id with a bad sign and an
  // unknown id both throw.
  EXPECT_THROW(signs->AddCharacteristic("hp", false, 0.5f, 3), std::out_of_range);
  EXPECT_THROW(signs->AddCharacteristic("no_such", false, 0.5f, 0), std::out_of_range);
  EXPECT_FLOAT_EQ(signs->sign_characteristics[0].hp, 0.0f);
  signs->AddToSignParam(5, "hp", 1.0f, 0);  // another sign id: ignored
}

TEST_F(SignsTest, NegativeFactorsScaleToZero) {
  NewGame();
  // Base values set by hand reach the sign sets only through the UpdateCache below.
  Base().min_dmg = M({100});
  Base().max_dmg = M({200});
  signs->AddCharacteristic("dmg", true, 1.7f, 0);       // 1 + m = 0.5 - 1 < 0
  signs->AddCharacteristic("dmg_fire", true, 0.5f, 0);  // elemental fraction below 0
  signs->AddCharacteristic("armor", false, 0.5f, 2);
  signs->UpdateCache();
  // With a factor of -0.5 the 100 would turn into -50; the set holds 0 instead.
  EXPECT_EQ(signs->characteristics[0].min_dmg.ToSaveString(), "0");
  EXPECT_EQ(signs->characteristics[0].max_dmg.ToSaveString(), "0");
  EXPECT_EQ(signs->characteristics[0].dmg_fire.ToSaveString(), "0");
  // A bonus of 0.5 for armour: half the base hit points.
  EXPECT_EQ(signs->characteristics[2].armor.ToSaveString(), "250");
}

// The numbers are groups of three digits with the lowest first, so {500, 1} is 1,500. next_max is
// the maximum under the sign being switched to, and expected is the current value after the
// switch.
struct SwitchCase {
  std::vector<int32_t> cur, max, next_max, expected;
};

TEST_F(SignsTest, ChangeSignKeepsTheFillOfHitPointsAndStamina) {
  NewGame();
  const SwitchCase cases[] = {
      {{500}, {0, 1}, {0, 3}, {500, 1}},                  // 500 of 1,000 → 1,500 of 3,000
      {{5}, {0, 0, 1}, {0, 3}, {0}},                      // two groups shorter: the ratio is 0
      {{200, 1}, {600}, {0, 1}, {0, 2}},                  // an overheal keeps its surplus (2 ×)
      {{0}, {0, 1}, {0, 3}, {0}},                         // zero stays zero
      {{300}, {0}, {0, 1}, {0}},                          // a zero maximum has no fill
  };
  for (const SwitchCase& c : cases) {
    ctx.user.cur_hp = RPG::MegaInt(c.cur);
    ctx.user.hp = RPG::MegaInt(c.max);
    // Stamina gets the same numbers as the hit points because both follow the same rule, so one
    // expected value serves both.
    ctx.user.cur_stamina = RPG::MegaInt(c.cur);
    ctx.user.stamina = RPG::MegaInt(c.max);
    ctx.user.cur_armor = M({900});
    // Written straight into the target set. An UpdateCache between here and the switch would
    // recompute the set and lose these values.
    signs->characteristics[2].hp = RPG::MegaInt(c.next_max);
    signs->characteristics[2].stamina = RPG::MegaInt(c.next_max);
    signs->characteristics[2].armor = M({100});
    // From the second row on, sign 2 is already the current one, so the rows depend on the switch
    // doing its full work again.
    signs->ChangeSign(2);
    EXPECT_EQ(ctx.user.cur_hp.ToSaveString(), RPG::MegaInt(c.expected).ToSaveString());
    EXPECT_EQ(ctx.user.cur_stamina.ToSaveString(), RPG::MegaInt(c.expected).ToSaveString());
    EXPECT_EQ(ctx.user.cur_armor.ToSaveString(), "900");  // even above the new maximum
    EXPECT_EQ(ctx.user.armor.ToSaveString(), "100");
  }
  EXPECT_EQ(signs->cur_sign, 2);
  // The switch hands over the rest of the set too, not only the three amounts checked in the loop.
  EXPECT_FLOAT_EQ(ctx.user.special_fire, 0.01f);
}

TEST_F(SignsTest, SoulHitPointFactorReachesTheSetsAtTheNextUpdate) {
  NewGame();
  ctx.soul.characteristics.at("hp").val = 2.0f;
  // The new factor alone changes nothing yet. After UpdateCache, 500 × 2 = 1,000 is saved as
  // "0,1", and the defend sign's further 1.5 makes 1,500, "500,1".
  EXPECT_EQ(signs->characteristics[0].hp.ToSaveString(), "500");
  signs->UpdateCache();
  EXPECT_EQ(signs->characteristics[0].hp.ToSaveString(), "0,1");
  EXPECT_EQ(signs->characteristics[1].hp.ToSaveString(), "500,1");
  EXPECT_EQ(signs->characteristics[1].armor.ToSaveString(), "0");
}

TEST_F(SignsTest, InitStartsANewCharacterUnlessTheSectionLoaded) {
  ctx.save_exists = true;  // a save whose sign section is missing
  signs->Init();
  EXPECT_EQ(signs->characteristics[3].hp.ToSaveString(), "500");
  EXPECT_EQ(signs->sign1_params.size(), 3u);

  // With the section loaded, Init leaves the loaded sets alone.
  signs->Load(signs->Save());
  // A fresh start would give 500 here, so the 7 still being there after Init shows that the sets
  // were not rebuilt.
  signs->characteristics[3].hp = M({7});
  signs->Init();
  EXPECT_EQ(signs->characteristics[3].hp.ToSaveString(), "7");
}

}  // namespace
}  // namespace character_test
