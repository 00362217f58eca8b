// The save section "CardManager" through the owner the save container uses:
// its exact text, a round trip, the rows it refuses (changing nothing) and
// its reset.
#include <string>
#include <vector>

#include "game/core/GameRegistry.h"
#include "platform/error.h"
#include "tests/cards/cards_fixture.h"

namespace cards_test {
namespace {

// The tests save, load and reset through this registered entry, so the registration under that
// name is exercised along with the card manager itself.
const SectionOwner& Owner() { return GameRegistry::Get().sections().at("CardManager"); }

// The tabs and line ends matter, because saves are compared as whole strings. The numbers go in
// unchecked, which lets a test build a refused row such as kind 25 or count -1.
std::string Inv(int id, int rare, int count) {
  return "\t\t\t<inv>\n\t\t\t\t<id>" + std::to_string(id) + "</id>\n\t\t\t\t<rare>" + std::to_string(rare) +
         "</rare>\n\t\t\t\t<count>" + std::to_string(count) + "</count>\n\t\t\t</inv>\n";
}

// Keeps the order given. An empty list yields no text, leaving the enclosing tags with nothing
// between them.
std::string Ids(const std::vector<int>& ids) {
  std::string out;
  for (int i : ids) out += "\t\t\t<id>" + std::to_string(i) + "</id>\n";
  return out;
}

// The defaults let a broken row state just the part that matters. The last counter need not equal
// the sum of the counts: the hand-of-five load below succeeds with a total of 5 beside a count of
// 9.
std::string Section(const std::string& inv, const std::vector<int>& deck, const std::vector<int>& hand, int arm = 4,
                    int deck_cap = 31, int marks = 0, int all = 5) {
  return "\t<CardManager>\n\t\t<inventory>\n" + inv + "\t\t</inventory>\n\t\t<free_card_ids>\n" + Ids(deck) +
         "\t\t</free_card_ids>\n\t\t<card_in_arm_ids>\n" + Ids(hand) + "\t\t</card_in_arm_ids>\n" +
         "\t\t<max_cards_in_arm>" + std::to_string(arm) + "</max_cards_in_arm>\n" + "\t\t<max_card_in_deck>" +
         std::to_string(deck_cap) + "</max_card_in_deck>\n" + "\t\t<death_mark_in_deck>" + std::to_string(marks) +
         "</death_mark_in_deck>\n" + "\t\t<all_cards>" + std::to_string(all) + "</all_cards>\n\t</CardManager>\n";
}

TEST_F(CardsTest, SectionTextAndRoundTrip) {
  EXPECT_EQ(Owner().save(), Section("", {}, {}, 0, 0, 0, 0));
  // The second entry has a count of 0 and must still be written and read back, since later entries
  // and the id lists depend on positions.
  cards->inventory = {SkillInv(4, 0, 3), SkillInv(9, 2, 0)};
  cards->free_card_ids = {0};
  // Descending on purpose: a load that sorted the hand would fail. Position 0 is also in the deck,
  // so the two lists may share an entry.
  cards->card_in_arm_ids = {1, 0};
  cards->max_cards_in_arm = 4;
  cards->max_card_in_deck = 31;
  cards->all_cards = 3;
  const std::string text = Section(Inv(4, 0, 3) + Inv(9, 2, 0), {0}, {1, 0}, 4, 31, 0, 3);
  EXPECT_EQ(Owner().save(), text);
  // Without this reset, a load that did nothing would still pass the comparison that follows.
  Owner().reset();
  EXPECT_EQ(Owner().save(), Section("", {}, {}, 0, 0, 0, 0));
  Owner().load(text);
  EXPECT_EQ(Owner().save(), text);
  EXPECT_EQ(cards->card_in_arm_ids, (std::vector<int32_t>{1, 0}));
}

TEST_F(CardsTest, SectionRefusesBrokenRowsChangingNothing) {
  const std::string good = Section(Inv(4, 0, 3) + Inv(9, 2, 2), {0, 1}, {1}, 4, 31, 0, 5);
  Owner().load(good);
  // Deck and hand ids are positions in the inventory, not kinds: with the single entry of kind 4,
  // only 0 is valid. A kind may not repeat even at another rarity, and the deck may not repeat a
  // position.
  const std::vector<std::pair<const char*, std::string>> rows = {
      {"kind 25", Section(Inv(25, 0, 3), {0}, {})},
      {"kind -1", Section(Inv(-1, 0, 3), {0}, {})},
      {"negative count", Section(Inv(4, 0, -1), {0}, {})},
      {"one kind twice", Section(Inv(4, 0, 1) + Inv(4, 1, 1), {0, 1}, {})},
      {"deck outside", Section(Inv(4, 0, 3), {1}, {})},
      {"deck twice", Section(Inv(4, 0, 3), {0, 0}, {})},
      {"hand outside", Section(Inv(4, 0, 3), {0}, {2})},
      {"hand negative", Section(Inv(4, 0, 3), {0}, {-1})},
      {"hand of six", Section(Inv(4, 0, 9), {0}, {0, 0, 0, 0, 0, 0})},
      {"negative counter", Section(Inv(4, 0, 3), {0}, {}, 3, 30, 0, -4)},
      {"not a number", "\t<CardManager>\n\t\t<all_cards>x</all_cards>\n\t</CardManager>\n"},
      {"entry without count", "\t<CardManager><inventory><inv><id>1</id><rare>0</rare></inv></inventory></CardManager>"},
      {"no section", "<Other/>"},
  };
  for (const auto& [what, text] : rows) {
    // Each refusal must leave the good state in place, which is also the starting point for the
    // next row.
    EXPECT_THROW(Owner().load(text), platform::Error) << what;
    EXPECT_EQ(Owner().save(), good) << what;
  }
  // A hand of five is whole; a limit above five reads as five.
  Owner().load(Section(Inv(4, 0, 9), {0}, {0, 0, 0, 0, 0}, 8));
  // Five copies of position 0 are kept, so repeats are allowed in the hand; the row of six fails
  // by its length.
  EXPECT_EQ(cards->card_in_arm_ids.size(), 5u);
  EXPECT_EQ(cards->max_cards_in_arm, 5);
}

TEST_F(CardsTest, SectionResetEndsTheLockAndTheBonuses) {
  Start({{4, 12}, {7, 1}});
  ASSERT_TRUE(cards->AddCardInArm());
  cards->RunEffect("EffectFaintStone", 1);
  Owner().reset();
  // The section text holds neither the deck status nor the running bonuses, so they need the
  // separate checks below.
  EXPECT_EQ(Owner().save(), Section("", {}, {}, 0, 0, 0, 0));
  EXPECT_EQ(cards->deck_status, DeckStatus::Enable);
  EXPECT_TRUE(cards->RunningBonuses().empty());
  // This value lives on the user, so emptying the manager's bonus list would not be enough to
  // bring it back to 0.
  EXPECT_FLOAT_EQ(gm->user.chance_full_res_phys, 0.0f);
}

}  // namespace
}  // namespace cards_test
