// The card model and deck: the kinds table, the gate and the start-up limits,
// the booster's grant, the draw with its lock on the monotonic clock, the
// hand limit and the deck list's repairs.
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/text.h"
#include "tests/cards/cards_fixture.h"

namespace cards_test {
namespace {

TEST_F(CardsTest, KindsTableAndPictureNames) {
  cards->GenerateSkills();
  ASSERT_EQ(cards->skills.size(), 25u);
  EXPECT_EQ(cards->skills[0].effect, "EffectDeathMark1");
  EXPECT_EQ(cards->skills[9].name, "Прах святого");
  EXPECT_EQ(cards->skills[24].effect, "EffectArmor");
  EXPECT_EQ(CardManager::CardSpriteName(0), "card_skill_001");
  EXPECT_EQ(CardManager::CardSpriteName(24), "card_skill_025");
  EXPECT_EQ(CardManager::CardIconName(7), "skill_icon_008");
  // Every lookup by kind or entry is bounds-checked.
  for (int bad : {-1, 25, 1000}) {
    EXPECT_EQ(cards->GetCardName2(bad), "");
    EXPECT_EQ(cards->GetCardIcon(bad), nullptr);
    EXPECT_EQ(cards->GetCardSprite(bad), nullptr);
    EXPECT_EQ(cards->GetCardDescr(bad), "");
    EXPECT_FALSE(cards->UseSkill(bad));
  }
}

TEST_F(CardsTest, GateClosedChangesNothingOpenSetsLimits) {
  GameFlowManager* flow = GameFlowManager::Instance();
  flow->state = 99;
  cards->Init();
  EXPECT_TRUE(cards->skills.empty());
  EXPECT_EQ(cards->max_cards_in_arm, 0);
  EXPECT_EQ(cards->max_card_in_deck, 0);

  flow->state = 100;
  cards->Init();
  EXPECT_EQ(cards->skills.size(), 25u);
  EXPECT_EQ(cards->max_cards_in_arm, 3);
  EXPECT_EQ(cards->max_card_in_deck, 30);
  EXPECT_EQ(cards->deck_status, DeckStatus::NotEnoughCards);
  // A second start-up (the developer entry after the gate) adds nothing.
  cards->Init();
  EXPECT_EQ(cards->skills.size(), 25u);
  EXPECT_EQ(cards->max_cards_in_arm, 3);
}

TEST_F(CardsTest, StartUpKeepsWhatTheShopAdded) {
  struct Row {
    int arm, deck, want_arm, want_deck;
  };
  for (const Row& r : std::vector<Row>{{0, 0, 3, 30}, {1, 2, 4, 32}, {2, 29, 5, 59}, {3, 30, 3, 30}, {5, 31, 5, 31}}) {
    cards->ResetToStart();
    cards->max_cards_in_arm = r.arm;
    cards->max_card_in_deck = r.deck;
    cards->OpenGateForDeveloper();
    EXPECT_EQ(cards->max_cards_in_arm, r.want_arm) << r.arm;
    EXPECT_EQ(cards->max_card_in_deck, r.want_deck) << r.deck;
  }
  // The gate override is not saved.
  EXPECT_EQ(cards->Save().find("gate"), std::string::npos);
}

// The deck's badge of death-mark cards: shown by the start-up, with their
// number, only when the deck holds some.
TEST_F(CardsTest, TheDeckBadgeShowsItsDeathMarkCards) {
  struct Row {
    int marks;
    bool shown;
    const char* text;
  };
  for (const Row& r : {Row{0, false, ""}, Row{2, true, "2"}}) {
    engine::Object* o = engine::create_ui_object(te.engine(), "L_death_mark_count", nullptr);
    auto* badge = o->add_component<engine::Text>();
    o->set_active(false);
    cards->death_mark_count = badge;
    cards->death_mark_in_deck = r.marks;
    cards->OpenGateForDeveloper();
    EXPECT_EQ(o->active_self(), r.shown) << r.marks;
    EXPECT_EQ(badge->text, r.text) << r.marks;
    te.engine().destroy(o);
    te.step();
  }
}

TEST_F(CardsTest, BoosterIntoEmptyInventory) {
  cards->OpenGateForDeveloper();
  cards->GrantBooster();
  const std::vector<SkillInv> want = {{5, 0, 1}, {6, 0, 1}, {9, 0, 1}, {24, 0, 1},
                                      {7, 0, 2}, {11, 0, 2}, {19, 0, 3}, {4, 0, 4}};
  EXPECT_EQ(cards->inventory, want);
  EXPECT_EQ(cards->free_card_ids, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(cards->all_cards, 15);
  EXPECT_EQ(cards->deck_status, DeckStatus::Enable);
  // A second booster merges into the same entries.
  cards->GrantBooster();
  EXPECT_EQ(cards->inventory.size(), 8u);
  EXPECT_EQ(cards->inventory[7].count, 8);
  EXPECT_EQ(cards->all_cards, 30);
}

TEST_F(CardsTest, AddingAnOwnedKindKeepsItsRarity) {
  cards->AddCard(4, 2, 1);
  cards->AddCard(4, 5, 3);
  ASSERT_EQ(cards->inventory.size(), 1u);
  EXPECT_EQ(cards->inventory[0], SkillInv(4, 2, 4));
  EXPECT_EQ(cards->all_cards, 4);
  // Refused: kinds outside the table, negative counts.
  cards->AddCard(25, 0, 1);
  cards->AddCard(-1, 0, 1);
  cards->AddCard(3, 0, -2);
  EXPECT_EQ(cards->inventory.size(), 1u);
  EXPECT_EQ(cards->all_cards, 4);
}

TEST_F(CardsTest, DrawLockAndCaptionsOnTheMonotonicClock) {
  Start({{4, 6}, {5, 5}});
  ASSERT_EQ(cards->deck_status, DeckStatus::Enable);
  EXPECT_EQ(CardManager::LockCaption(15.0), "00:15 мин");
  EXPECT_EQ(CardManager::LockCaption(14.9), "00:14 мин");
  EXPECT_EQ(CardManager::LockCaption(75.0), "01:15 мин");

  random.ints = {1};
  ASSERT_TRUE(cards->AddCardInArm());
  EXPECT_EQ(cards->card_in_arm_ids, (std::vector<int32_t>{1}));
  EXPECT_EQ(cards->inventory[1].count, 4);
  EXPECT_EQ(cards->all_cards, 10);
  EXPECT_EQ(cards->deck_status, DeckStatus::Disable);
  EXPECT_DOUBLE_EQ(cards->LockLeft(), 15.0);
  // Locked: a second draw is refused and changes nothing.
  EXPECT_FALSE(cards->AddCardInArm());
  EXPECT_EQ(cards->card_in_arm_ids.size(), 1u);

  // The wall clock set back an hour does not stretch the lock.
  te.wall_clock().advance(-3600.0);
  te.run_for(14.0);
  EXPECT_EQ(cards->deck_status, DeckStatus::Disable);
  // The countdown looks once a second: the lock ends at the first look past 15 s.
  te.run_for(2.5);
  EXPECT_EQ(cards->deck_status, DeckStatus::Enable);

  // Exactly 10 cards: the draw leaves 9 and the deck says so at once.
  random.ints = {0};
  ASSERT_TRUE(cards->AddCardInArm());
  EXPECT_EQ(cards->all_cards, 9);
  EXPECT_EQ(cards->deck_status, DeckStatus::NotEnoughCards);
  te.run_for(20.0);
  EXPECT_EQ(cards->deck_status, DeckStatus::NotEnoughCards);
  cards->AddCard(6, 0, 1);
  te.run_for(1.5);
  EXPECT_EQ(cards->deck_status, DeckStatus::Enable);
}

TEST_F(CardsTest, DeckCaptionFollowsTheStatus) {
  engine::Object* o = te->create_object("deck");
  cards->deck_text = o->add_component<engine::Text>();
  Start({{4, 12}});
  cards->max_card_in_deck = 30;
  cards->UpdateCardStatus();
  EXPECT_EQ(cards->deck_text->text, "12/30");
  ASSERT_TRUE(cards->AddCardInArm());
  EXPECT_EQ(cards->deck_text->text, "ожидания");
  cards->all_cards = 3;
  cards->UpdateCardStatus();
  EXPECT_EQ(cards->deck_text->text, "МАЛО КАРТ");
}

TEST_F(CardsTest, RefusedDraws) {
  Start({{4, 20}});
  cards->now_menu_down = false;
  EXPECT_FALSE(cards->AddCardInArm());
  cards->now_menu_down = true;
  CardArmCotroller* hand = CardArmCotroller::Instance();
  hand->isAnim = true;
  EXPECT_FALSE(cards->AddCardInArm());
  hand->isAnim = false;
  EXPECT_EQ(cards->all_cards, 20);
  EXPECT_TRUE(cards->card_in_arm_ids.empty());
  EXPECT_EQ(cards->deck_status, DeckStatus::Enable);

  // The hand limit: never above 5, whatever the record says.
  cards->max_cards_in_arm = 9;
  for (int i = 0; i < 7; ++i) {
    cards->deck_status = DeckStatus::Enable;
    cards->AddCardInArm();
  }
  EXPECT_EQ(cards->card_in_arm_ids.size(), 5u);
}

TEST_F(CardsTest, EmptyDeckListWithCardsCountedDrawsNothing) {
  Start({});
  cards->all_cards = 12;
  cards->deck_status = DeckStatus::Enable;
  EXPECT_FALSE(cards->AddCardInArm());
  // Listed entries without cards are not drawn either.
  cards->inventory = {SkillInv(4, 0, 0), SkillInv(5, 0, 0)};
  cards->free_card_ids = {0, 1, 7};
  EXPECT_FALSE(cards->AddCardInArm());
  EXPECT_TRUE(cards->card_in_arm_ids.empty());
  EXPECT_EQ(cards->deck_status, DeckStatus::Enable);
}

TEST_F(CardsTest, DrawnOutEntryLeavesAndRejoinsTheDeck) {
  Start({{4, 1}, {5, 10}});
  random.ints = {0};
  ASSERT_TRUE(cards->AddCardInArm());
  EXPECT_EQ(cards->inventory[0].count, 0);
  EXPECT_EQ(cards->free_card_ids, (std::vector<int32_t>{1}));
  EXPECT_EQ(cards->card_in_arm_ids, (std::vector<int32_t>{0}));
  cards->AddCard(4, 3, 2);
  EXPECT_EQ(cards->free_card_ids, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(cards->inventory[0], SkillInv(4, 0, 2));
}

TEST_F(CardsTest, EveryDeckEntryHasTheSameChance) {
  Start({{4, 40}, {5, 1}});
  int first = 0;
  for (int i = 0; i < 400; ++i) {
    cards->inventory = {SkillInv(4, 0, 40), SkillInv(5, 0, 1)};
    cards->free_card_ids = {0, 1};
    cards->card_in_arm_ids.clear();
    cards->all_cards = 41;
    cards->deck_status = DeckStatus::Enable;
    ASSERT_TRUE(cards->AddCardInArm());
    first += cards->card_in_arm_ids[0] == 0;
  }
  EXPECT_GT(first, 150);
  EXPECT_LT(first, 250);
}

TEST_F(CardsTest, HandLimitNeverAboveFive) {
  struct Row {
    int from, up, shop;
    bool shop_ok;
  };
  for (const Row& r : std::vector<Row>{{3, 4, 4, true}, {4, 5, 5, true}, {5, 5, 5, false}}) {
    cards->max_cards_in_arm = r.from;
    cards->UpMaxInCard();
    EXPECT_EQ(cards->max_cards_in_arm, r.up);
    cards->max_cards_in_arm = r.from;
    EXPECT_EQ(cards->AddShopHandSlot(), r.shop_ok);
    EXPECT_EQ(cards->max_cards_in_arm, r.shop);
  }
}

}  // namespace
}  // namespace cards_test
