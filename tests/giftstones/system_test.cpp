// The giftstone system over the shipped slot tables and the real sign
// manager: the bonus formula, the invariant through a scripted play, and the
// faults the stand-in had.
#include <gtest/gtest.h>

#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/giftstones/GiftstonesDatabase.h"
#include "game/tutorial/TutorialManager.h"
#include "platform/error.h"
#include "tests/giftstones/giftstones_fixture.h"

namespace gift_test {
namespace {

using RPG::MegaInt;

std::vector<std::string> Keys(const GiftParams& p) {
  std::vector<std::string> keys;
  for (const auto& [key, unused] : p) keys.push_back(key);
  return keys;
}

// More dust than any upgrade or repair costs.
const MegaInt kRich{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

using Formula = GiftTest;

TEST_F(Formula, TheSlotTablesAndTheRarityScaleTheProduct) {
  ASSERT_GE(talents->slots_list.size(), 8u);
  const int a = WholeStone(0, 0);
  const InvSlot& s = talents->inventory[static_cast<size_t>(a)];
  const GiftParams p = talents->GetParams(a, 0);
  // Only the keys both rows carry, in the table's order.
  EXPECT_EQ(Keys(p), (std::vector<std::string>{"hp", "armor", "regen_hp"}));
  const RPGCharacteristicMask& r = talents->slots_list[0].rares[0];
  const RPGCharacteristicMask& k = talents->slots_list[0].giftstones[0];
  const float p_hp = 1.0f * ((r.hp * k.hp) * static_cast<float>(s.power));
  EXPECT_EQ(p.at("hp").val, p_hp * 0.0001f);
  // armour carries its offset 0.5 only because it is present.
  const float p_armor = 1.0f * ((r.armor * k.armor) * static_cast<float>(s.power));
  EXPECT_EQ(p.at("armor").val, p_armor * 0.0001f + 0.5f);
  EXPECT_EQ(p.at("hp").type, 0);

  // Slot 4 is slot type 0 at half the product (before scale and offset).
  const GiftParams half = talents->GetParams(a, 4);
  EXPECT_EQ(half.at("hp").val, 0.5f * p.at("hp").val);
  EXPECT_NEAR(half.at("armor").val - 0.5f, 0.5f * (p.at("armor").val - 0.5f), 1e-6f);

  // No slot, a slot out of range, a stone out of range: nothing.
  EXPECT_TRUE(talents->GetParams(a, -1).empty());
  EXPECT_TRUE(talents->GetParams(a, 12).empty());
  EXPECT_TRUE(talents->GetParams(7, 0).empty());

  // The fire stone's entries carry the fire element; every bonus is above 0.
  const int f = WholeStone(1, 3);
  for (const auto& [key, param] : talents->GetParams(f, 1)) {
    EXPECT_EQ(param.type, 1) << key;
    EXPECT_GT(param.val, 0.0f) << key;
  }
}

TEST_F(Formula, SlotsBelongToTheirSigns) {
  const int expected[12] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2};
  for (int s = 0; s < 12; ++s) EXPECT_EQ(TalentsSystem::SignOfSlot(s), expected[s]) << s;
  EXPECT_EQ(TalentsSystem::SignOfSlot(-1), 0);
}

TEST_F(Formula, SpriteNames) {
  InvSlot s(7, 5, -1, true, 1);
  EXPECT_EQ(TalentsSystem::SpriteName(s), "08_talent_epic_break");
  s = InvSlot(0, 3, -1, false, 1);
  EXPECT_EQ(TalentsSystem::SpriteName(s), "01_talent_mythical");
  // Every name a stone can have is a picture the generator wrote.
  for (int kind = 0; kind < 8; ++kind)
    for (int rare = 0; rare < 6; ++rare)
      for (bool broken : {false, true}) {
        talents->inventory = {InvSlot(kind, rare, -1, broken, 1)};
        EXPECT_NE(talents->GetTalentSprite(0), nullptr) << TalentsSystem::SpriteName(talents->inventory[0]);
      }
  EXPECT_EQ(talents->GetTalentSprite(-1), nullptr);
  EXPECT_EQ(talents->GetTalentSprite(1), nullptr);
}

using Invariant = GiftTest;

// Each operation keeps every sign's record equal to its defaults plus the
// bonuses of the stones set and whole.
TEST_F(Invariant, HoldsThroughAScriptedPlay) {
  gm->user.dust = kRich;
  gm->user.essence = 5000;
  const int a = WholeStone(0, 0);
  const int b = WholeStone(2, 2);
  const int c = WholeStone(6, 3);
  const int e = WholeStone(7, 5);
  ExpectInvariant("new stones");

  talents->curent_slot = 0;
  talents->curent_gift = a;
  talents->InsertCurrentTalentFromDetailsScreen();
  EXPECT_EQ(talents->sign_slots[0], a);
  ExpectInvariant("a set into slot 0");

  // Into an occupied slot: the old stone comes out first and breaks.
  ASSERT_TRUE(talents->InsertTalent(b));
  EXPECT_EQ(talents->sign_slots[0], b);
  EXPECT_TRUE(talents->inventory[static_cast<size_t>(a)].broken);
  EXPECT_EQ(talents->inventory[static_cast<size_t>(a)].strength, 0);
  EXPECT_EQ(talents->inventory[static_cast<size_t>(a)].equip_slot, -1);
  ExpectInvariant("b over a");

  talents->curent_slot = 4;
  talents->curent_gift = c;
  talents->InsertCurrentTalentFromDetailsScreen();
  talents->curent_slot = 9;
  talents->curent_gift = e;
  talents->InsertCurrentTalentFromDetailsScreen();
  ExpectInvariant("c in slot 4, e in slot 9");

  // An upgrade that breaks a set stone: it stays in its slot without bonuses.
  talents->curent_gift = c;
  talents->inventory[static_cast<size_t>(c)].strength = 3;
  random.floats = {0.05f};
  random.ints = {5, 25};
  talents->UpgradeTalent();
  EXPECT_TRUE(talents->inventory[static_cast<size_t>(c)].broken);
  EXPECT_EQ(talents->sign_slots[4], c);
  EXPECT_EQ(services.effects, (std::vector<int>{0}));
  ExpectInvariant("c broke in its slot");

  // Dust repairs up to full strength put its bonuses back.
  for (int n = 0; n < 30 && talents->inventory[static_cast<size_t>(c)].broken; ++n) {
    random.ints = {3};
    talents->RepairTalent();
  }
  EXPECT_FALSE(talents->inventory[static_cast<size_t>(c)].broken);
  EXPECT_EQ(services.effects.back(), 1);
  EXPECT_EQ(services.tutorials, (std::vector<int>{18}));
  ExpectInvariant("c repaired in its slot");

  // Break e, then take it out broken: nothing to remove.
  talents->curent_gift = e;
  talents->inventory[static_cast<size_t>(e)].strength = 1;
  random.floats = {0.05f};
  random.ints = {1, 45};
  talents->UpgradeTalent();
  ASSERT_TRUE(talents->inventory[static_cast<size_t>(e)].broken);
  talents->selected_gift = e;
  talents->ExtractTalent();
  EXPECT_EQ(talents->sign_slots[9], -1);
  EXPECT_EQ(frame.closed, 1);
  ExpectInvariant("broken e taken out");

  // An essence repair of a stone in no slot changes no sign.
  const int essence = gm->user.essence;
  talents->RepairTalent2();
  EXPECT_FALSE(talents->inventory[static_cast<size_t>(e)].broken);
  EXPECT_EQ(gm->user.essence, essence - 600);
  ExpectInvariant("e repaired with essence");
  talents->curent_slot = 10;
  ASSERT_TRUE(talents->InsertTalent(e));
  ExpectInvariant("e in slot 10");

  // A rebirth resets the record; only the whole set stones give again.
  talents->curent_gift = e;
  talents->inventory[static_cast<size_t>(e)].strength = 1;
  random.floats = {0.05f};
  random.ints = {1, 45};
  talents->UpgradeTalent();
  ASSERT_TRUE(talents->inventory[static_cast<size_t>(e)].broken);
  signs->StartNewGame();
  talents->StartNewGame();
  ExpectInvariant("after a rebirth");
}

using Faults = GiftTest;

TEST_F(Faults, SlotsStartEmptyAndANewGameHasNoStones) {
  EXPECT_TRUE(talents->inventory.empty());
  for (int32_t s : talents->sign_slots) EXPECT_EQ(s, -1);
  talents->Init();
  for (int32_t s : talents->sign_slots) EXPECT_EQ(s, -1);
}

TEST_F(Faults, TakingOutAStoneInNoSlotDoesNothing) {
  const int a = WholeStone(0, 0);
  for (int selected : {a, -1, 5}) {
    talents->selected_gift = selected;
    talents->ExtractTalent();
    EXPECT_FALSE(talents->inventory[static_cast<size_t>(a)].broken);
  }
  EXPECT_TRUE(frame.sfx.empty());
  EXPECT_EQ(services.cache_updates, 0);
}

TEST_F(Faults, ASlotOutOfRangeIsAnEmptySlot) {
  const int a = WholeStone(0, 0);
  talents->curent_gift = a;
  for (int slot : {-1, 12}) {
    talents->curent_slot = slot;
    talents->InsertCurrentTalentFromDetailsScreen();
    EXPECT_FALSE(talents->InsertTalent(a));
    talents->ExtractCurentTalent();
    EXPECT_EQ(talents->StoneInSlot(slot), -1);
  }
  EXPECT_EQ(talents->inventory[static_cast<size_t>(a)].equip_slot, -1);
  EXPECT_FALSE(talents->inventory[static_cast<size_t>(a)].broken);
  ExpectInvariant("nothing set");
}

TEST_F(Faults, InsertingFromTheDetailsNeedsAWholeStoneInNoSlot) {
  const int broken = static_cast<int>(talents->inventory.size());
  talents->AddTalent(0, 0, true, 1);
  const int set = WholeStone(1, 0);
  talents->curent_slot = 2;
  talents->curent_gift = set;
  talents->InsertCurrentTalentFromDetailsScreen();
  services.hidden_hints.clear();
  services.flow_state = 16;
  for (int gift : {broken, set}) {
    talents->curent_slot = 5;
    talents->curent_gift = gift;
    talents->InsertCurrentTalentFromDetailsScreen();
    EXPECT_EQ(talents->sign_slots[5], -1);
    EXPECT_FALSE(talents->InsertTalent(gift));
  }
  EXPECT_EQ(talents->sign_slots[2], set);
  EXPECT_TRUE(services.set_states.empty());
  EXPECT_TRUE(services.hidden_hints.empty());

  // A whole stone from the details at state 16 moves the onboarding on; the
  // list's insertion does not.
  const int whole = WholeStone(2, 0);
  talents->curent_gift = whole;
  talents->InsertCurrentTalentFromDetailsScreen();
  EXPECT_EQ(talents->sign_slots[5], whole);
  EXPECT_EQ(services.set_states, (std::vector<int>{20}));
  EXPECT_EQ(services.hidden_hints, (std::vector<int>{11}));
  const int other = WholeStone(3, 0);
  services.flow_state = 16;
  talents->curent_slot = 6;
  EXPECT_TRUE(talents->InsertTalent(other));
  EXPECT_EQ(services.set_states.size(), 1u);
  EXPECT_EQ(services.hidden_hints.size(), 1u);
}

TEST_F(Faults, RemovingAStoneKeepsTheSlotsAndTheSelectionInStep) {
  const int a = WholeStone(0, 0);
  const int b = WholeStone(1, 1);
  const int c = WholeStone(2, 2);
  talents->curent_slot = 3;
  talents->curent_gift = a;
  talents->InsertCurrentTalentFromDetailsScreen();
  talents->curent_slot = 8;
  talents->curent_gift = c;
  talents->InsertCurrentTalentFromDetailsScreen();
  talents->selected_gift = c;
  talents->RemoveTalent(a);
  ASSERT_EQ(talents->inventory.size(), 2u);
  EXPECT_EQ(talents->sign_slots[3], -1);
  EXPECT_EQ(talents->sign_slots[8], c - 1);
  EXPECT_EQ(talents->inventory[static_cast<size_t>(c - 1)].equip_slot, 8);
  EXPECT_EQ(talents->curent_gift, c - 1);
  EXPECT_EQ(talents->selected_gift, c - 1);
  ExpectInvariant("a removed");
  talents->RemoveTalent(b - 1);
  talents->RemoveTalent(0);
  EXPECT_TRUE(talents->inventory.empty());
  EXPECT_EQ(talents->curent_gift, 0);
  for (int32_t s : talents->sign_slots) EXPECT_EQ(s, -1);
  talents->RemoveTalent(0);  // an empty inventory: nothing
  ExpectInvariant("all removed");
}

TEST_F(Faults, ARepairThatMendsASetStoneRecomputesTheSets) {
  const int a = WholeStone(0, 4);
  talents->curent_slot = 3;
  talents->curent_gift = a;
  talents->InsertCurrentTalentFromDetailsScreen();
  signs->ChangeSign(1);
  const MegaInt hp_set = gm->user.hp;
  // Broken in its slot by an upgrade, then mended with essence.
  gm->user.dust = kRich;
  talents->inventory[static_cast<size_t>(a)].strength = 1;
  random.floats = {0.05f};
  random.ints = {3, 30};
  talents->UpgradeTalent();
  ASSERT_TRUE(talents->inventory[static_cast<size_t>(a)].broken);
  EXPECT_LT(gm->user.hp, hp_set);
  gm->user.essence = 1000;
  const int updates = services.cache_updates;
  talents->RepairTalent2();
  EXPECT_GT(services.cache_updates, updates);
  EXPECT_FALSE(gm->user.hp < hp_set);  // the fight reads the mended stone's bonus at once
  ExpectInvariant("mended");
}

TEST_F(Faults, ApplyingBrokenActsOnTheStoneNamed) {
  const int a = WholeStone(0, 0);
  const int b = WholeStone(1, 0);
  talents->curent_slot = 1;
  talents->curent_gift = a;
  talents->InsertCurrentTalentFromDetailsScreen();
  talents->curent_gift = b;
  talents->ApplyBrokenToGiftstone(a, true);
  talents->inventory[static_cast<size_t>(a)].broken = true;
  ExpectInvariant("a's bonuses taken by index");
  talents->ApplyBrokenToGiftstone(b, false);  // in no slot: nothing
  ExpectInvariant("b in no slot");
}

TEST_F(Faults, TheRepairStageLetsANewPlayerPayWhatTheyHave) {
  const int s = static_cast<int>(talents->inventory.size());
  talents->AddTalent(3, 0, true, 1);
  talents->curent_gift = s;
  services.flow_state = 12;
  services.tutorial_stage = 18;
  gm->user.dust = kRich;
  gm->user.essence = 0;
  // The stage asks for the essence repair: the dust repair and the upgrade wait.
  talents->RepairTalent();
  talents->UpgradeTalent();
  EXPECT_EQ(talents->inventory[0].strength, 0);
  EXPECT_TRUE(frame.alerts.empty());
  EXPECT_EQ(talents->EssenceRepairPrice(s), 0);
  talents->RepairTalent2();
  EXPECT_FALSE(talents->inventory[0].broken);
  EXPECT_EQ(gm->user.essence, 0);
  EXPECT_TRUE(frame.alerts.empty());

  // With essence the stage charges its price of 1; outside it the price holds.
  talents->AddTalent(3, 0, true, 1);
  talents->curent_gift = s + 1;
  gm->user.essence = 5;
  talents->RepairTalent2();
  EXPECT_EQ(gm->user.essence, 4);
  services.tutorial_stage = -1;
  services.flow_state = 20;
  talents->AddTalent(3, 0, true, 1);
  talents->curent_gift = s + 2;
  talents->RepairTalent2();
  EXPECT_EQ(gm->user.essence, 4);
  EXPECT_TRUE(talents->inventory[static_cast<size_t>(s + 2)].broken);
  EXPECT_EQ(frame.alerts, (std::vector<std::string>{frame.GetLocalText("alert_03")}));
}

TEST_F(Faults, RefusalsChangeNothing) {
  services.flow_state = 20;
  talents->AddTalent(0, 0, true, 1);
  talents->curent_gift = 0;
  talents->UpgradeTalent();  // broken
  gm->user.dust = MegaInt{10};
  talents->RepairTalent();  // too little dust
  EXPECT_EQ(talents->inventory[0].strength, 0);
  EXPECT_EQ(gm->user.dust.ToSaveString(), "10");
  EXPECT_EQ(frame.alerts, (std::vector<std::string>{frame.GetLocalText("alert_01"),
                                                    frame.GetLocalText("alert_02")}));
  EXPECT_TRUE(services.achievements.empty());

  // An upgrade of a stone in no slot still counts and recomputes the sets.
  WholeStone(4, 0);
  talents->curent_gift = 1;
  gm->user.dust = MegaInt{100};
  random.floats = {0.05f};
  random.ints = {1, 10};
  const int updates = services.cache_updates;
  talents->UpgradeTalent();
  EXPECT_EQ(talents->inventory[1].lvl, 1);
  EXPECT_EQ(talents->inventory[1].power, 110);
  EXPECT_EQ(gm->user.dust.ToSaveString(), "25");
  EXPECT_EQ(services.achievements, (std::vector<std::pair<int, int>>{{8, 1}}));
  EXPECT_EQ(services.cache_updates, updates + 1);
  ExpectInvariant("upgrade in no slot");
  // At the maximum level: nothing, not even the price.
  talents->inventory[1].lvl = talents->inventory[1].max_lvl;
  talents->UpgradeTalent();
  EXPECT_EQ(gm->user.dust.ToSaveString(), "25");
}

TEST_F(Faults, TheStartUpRefusesTooFewSlotTypes) {
  talents->slots_list.resize(7);
  try {
    talents->Init();
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_NE(std::string(e.what()).find("gameinfo/slots/slot has 7 slot types"), std::string::npos) << e.what();
  }
}

// A resistance the stones take past 1 takes the whole blow, never adds to it.
TEST_F(Faults, AResistancePastOneTakesTheWholeBlow) {
  const int s = WholeStone(1, 4);
  talents->curent_slot = 1;
  talents->curent_gift = s;
  talents->InsertCurrentTalentFromDetailsScreen();
  signs->ChangeSign(0);
  ASSERT_GT(gm->user.resist_fire, 1.0f);
  GameFlowManager::Instance()->state = 20;
  gm->cur_enemy.dmg = 1.0f;
  gm->cur_enemy.enemy_type = 1;
  gm->cur_enemy.crit_chanse = 0.0f;
  gm->user.cur_hp = gm->user.hp;
  gm->user.cur_armor = MegaInt();
  const MegaInt hp = gm->user.cur_hp;
  random.floats = {1.0f, 1.0f};  // no burn, no critical blow
  gm->TakeDamage(false);
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), hp.ToSaveString());
}

}  // namespace
}  // namespace gift_test
