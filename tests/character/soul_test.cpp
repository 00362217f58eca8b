// The soul record's prices and purchases, and the rebirth dialog.
#include <array>
#include <string>
#include <vector>

#include "game/character/RebirthDialogView.h"
#include "tests/character/character_fixture.h"

namespace character_test {
namespace {

using SoulTest = CharacterTest;

TEST_F(SoulTest, PricesOfLevelsOneToTwelve) {
  // Squares up to level 10, then L × 0.9 × L in single precision, truncated.
  const int expected[] = {1, 4, 9, 16, 25, 36, 49, 64, 81, 100, 108, 129};
  for (int lvl = 1; lvl <= 12; ++lvl) EXPECT_EQ(SoulInfo::CostOfLevel(lvl), expected[lvl - 1]) << lvl;

  // What a new record pays, level after level.
  SoulInfo soul;
  soul.soul_shards = 1000;
  std::vector<int> paid;
  for (int i = 0; i < 12; ++i) {
    const int before = soul.soul_shards;
    soul.AddCharacteristic("reward");
    paid.push_back(before - soul.soul_shards);
  }
  EXPECT_EQ(paid, (std::vector<int>{1, 4, 9, 16, 25, 36, 49, 64, 81, 100, 108, 129}));
  EXPECT_EQ(soul.characteristics.at("reward").lvl, 13);
  EXPECT_EQ(soul.characteristics.at("hp").lvl, 13);     // every purchase raises "hp"
  EXPECT_EQ(soul.characteristics.at("hp").cost, 1);     // without raising its price
}

TEST_F(SoulTest, OnePurchaseWithOneShard) {
  SoulInfo soul;
  soul.AddShards(1);
  ASSERT_TRUE(soul.isShardsEnough("dmg"));
  soul.AddCharacteristic("dmg");
  EXPECT_EQ(soul.soul_shards, 0);
  EXPECT_EQ(soul.characteristics.at("dmg").lvl, 2);
  EXPECT_FLOAT_EQ(soul.characteristics.at("dmg").val, 1.15f);
  EXPECT_EQ(soul.characteristics.at("dmg").cost, 4);
  EXPECT_EQ(soul.characteristics.at("hp").lvl, 2);
  EXPECT_FLOAT_EQ(soul.characteristics.at("hp").val, 1.005f);
  // Too few shards, or a key it does not hold: nothing happens.
  soul.AddCharacteristic("dmg");
  soul.AddCharacteristic("luck");
  EXPECT_FALSE(soul.isShardsEnough("luck"));
  EXPECT_EQ(soul.characteristics.at("dmg").lvl, 2);
}

TEST_F(SoulTest, RebirthDialogShowsRowsAndChecksShards) {
  NewGame();
  engine::Object* panel = te->create_object("rebirth");
  auto* view = panel->add_component<RebirthDialogView>();
  view->UpdateText();
  EXPECT_EQ(view->before, (std::array<std::string, 3>{"0%", "0%", "0%"}));
  EXPECT_EQ(view->after, (std::array<std::string, 3>{"15%", "25%", "5%"}));
  EXPECT_EQ(view->cost, (std::array<std::string, 3>{"1", "1", "1"}));
  EXPECT_EQ(view->btns[0], view->btn_sprites[0]);
  EXPECT_EQ(view->all_shards, "<left>:  <size=32>0</size>");

  // No shards: the localized alert, nothing bought.
  view->AddCharacteristic("dmg");
  EXPECT_EQ(ctx.alerts, (std::vector<std::string>{"<alert_04>"}));
  EXPECT_EQ(ctx.soul.characteristics.at("dmg").lvl, 1);

  // One shard buys damage; the raised soul hit points reach the player at once.
  ctx.soul.AddShards(2);
  view->UpdateText();
  EXPECT_EQ(view->btns[0], view->btn_sprites[1]);
  view->AddCharacteristic("dmg");
  EXPECT_EQ(ctx.alerts.size(), 1u);
  EXPECT_EQ(view->before[0], "15%");
  EXPECT_EQ(view->after[0], "30%");
  EXPECT_EQ(view->cost[0], "4");
  EXPECT_EQ(view->btns[0], view->btn_sprites[0]);  // 1 shard left, 4 needed
  EXPECT_EQ(view->btns[1], view->btn_sprites[1]);
  EXPECT_EQ(view->all_shards, "<left>:  <size=32>1</size>");
  EXPECT_EQ(signs->characteristics[0].hp.ToSaveString(), "502");  // 500 × 1.005 = 502.5, halves to even
}

}  // namespace
}  // namespace character_test
