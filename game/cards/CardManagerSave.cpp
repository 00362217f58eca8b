// The section "CardManager": the inventory, the deck, the hand and the four
// counters. The lock and the kinds table are not saved. A section is read
// whole into copies and kept only when its indices agree.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "game/cards/CardManager.h"
#include "platform/error.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

// Being noreturn lets Int end on a call to this without a return value of its own.
[[noreturn]] void Fail(const std::string& what) { throw platform::Error("CardManager section: " + what); }

void Line(std::string& out, const char* indent, const char* name, int32_t value) {
  out += indent;
  out += '<';
  out += name;
  out += '>';
  out += platform::format_int(value);
  out += "</";
  out += name;
  out += ">\n";
}

// Whatever parse_int throws is rethrown as the section's own error with the place in front, for
// example "CardManager section: entry #2 <count>: ..." for a bad number in the second entry.
int32_t Int(pugi::xml_node node, const std::string& where) {
  try {
    return platform::parse_int(platform::inner_text(node));
  } catch (const std::exception& e) {
    Fail(where + ": " + e.what());
  }
}

// An element the writer always writes; a section without it keeps `fallback`.
int32_t Single(pugi::xml_node root, const char* name, int32_t fallback) {
  // The fallback covers an absent element alone; one that is present but unreadable still fails in
  // Int.
  pugi::xml_node node = root.child(name);
  return node ? Int(node, std::string("<") + name + ">") : fallback;
}

}  // namespace

// The deck and the hand are written as positions in the inventory, so the entries must go out in
// vector order: Load rebuilds the vector in document order and the positions keep their meaning.
std::string CardManager::Save() const {
  std::string out = "\t<CardManager>\n\t\t<inventory>\n";
  for (const SkillInv& e : inventory) {
    out += "\t\t\t<inv>\n";
    Line(out, "\t\t\t\t", "id", e.id);
    Line(out, "\t\t\t\t", "rare", e.rare);
    Line(out, "\t\t\t\t", "count", e.count);
    out += "\t\t\t</inv>\n";
  }
  out += "\t\t</inventory>\n\t\t<free_card_ids>\n";
  for (int32_t id : free_card_ids) Line(out, "\t\t\t", "id", id);
  out += "\t\t</free_card_ids>\n\t\t<card_in_arm_ids>\n";
  for (int32_t id : card_in_arm_ids) Line(out, "\t\t\t", "id", id);
  out += "\t\t</card_in_arm_ids>\n";
  Line(out, "\t\t", "max_cards_in_arm", max_cards_in_arm);
  Line(out, "\t\t", "max_card_in_deck", max_card_in_deck);
  Line(out, "\t\t", "death_mark_in_deck", death_mark_in_deck);
  Line(out, "\t\t", "all_cards", all_cards);
  out += "\t</CardManager>\n";
  return out;
}

// Seven members are replaced on success. The lock, the deck status and the running bonuses stay as
// they were, so a caller that wants them cleared needs ResetToStart.
void CardManager::Load(const std::string& _text) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  pugi::xml_node root = doc.child("CardManager");
  if (!root) Fail("no CardManager element");

  std::vector<SkillInv> inv;
  std::set<int32_t> kinds;
  // A missing <inventory> gives an empty range, hence an empty inventory; any index in the deck or
  // hand lists then fails.
  for (pugi::xml_node node : root.child("inventory").children("inv")) {
    const std::string where = "entry #" + std::to_string(inv.size() + 1);
    SkillInv e;
    for (const char* name : {"id", "rare", "count"})
      if (!node.child(name)) Fail(where + " has no <" + name + ">");
    e.id = Int(node.child("id"), where + " <id>");
    e.rare = Int(node.child("rare"), where + " <rare>");
    e.count = Int(node.child("count"), where + " <count>");
    if (e.id < 0 || e.id >= kKinds) Fail(where + " has the kind " + std::to_string(e.id) + " (0 to 24)");
    // A count of zero passes and the entry keeps its position, on which both index lists depend.
    if (e.count < 0) Fail(where + " has the count " + std::to_string(e.count));
    // Cards of one kind merge into one entry.
    if (!kinds.insert(e.id).second) Fail(where + " repeats the kind " + std::to_string(e.id));
    inv.push_back(e);
  }
  // Checks against the finished inventory, so it may run only after the loop above: with three
  // entries 0 to 2 pass and 3 fails.
  auto index = [&](pugi::xml_node node, const char* list) {
    const int32_t i = Int(node, std::string(list) + " <id>");
    if (i < 0 || static_cast<size_t>(i) >= inv.size())
      Fail(std::string(list) + " holds " + std::to_string(i) + ", which is not in the inventory");
    return i;
  };
  std::vector<int32_t> deck;
  for (pugi::xml_node node : root.child("free_card_ids").children("id")) {
    const int32_t i = index(node, "free_card_ids");
    // An entry may stand in the deck list once; the hand has no such test, since it can hold two
    // cards of one entry.
    if (std::find(deck.begin(), deck.end(), i) != deck.end()) Fail("free_card_ids repeats " + std::to_string(i));
    deck.push_back(i);
  }
  std::vector<int32_t> hand;
  for (pugi::xml_node node : root.child("card_in_arm_ids").children("id")) {
    // Tested before the push, so the sixth card fails.
    if (hand.size() >= static_cast<size_t>(kHandCap)) Fail("a hand of more than 5 cards");
    hand.push_back(index(node, "card_in_arm_ids"));
  }
  const int32_t arm = Single(root, "max_cards_in_arm", 0);
  const int32_t deck_cap = Single(root, "max_card_in_deck", 0);
  const int32_t marks = Single(root, "death_mark_in_deck", 0);
  const int32_t all = Single(root, "all_cards", 0);
  if (arm < 0 || deck_cap < 0 || marks < 0 || all < 0) Fail("a negative counter");

  // All parsing and checking is over here; moving it later or mixing it with the checks would let
  // a bad section leave half its values behind.
  inventory = std::move(inv);
  free_card_ids = std::move(deck);
  card_in_arm_ids = std::move(hand);
  // A saved limit above the cap is lowered, not refused: 7 becomes 5.
  max_cards_in_arm = std::min(arm, kHandCap);
  max_card_in_deck = deck_cap;
  death_mark_in_deck = marks;
  all_cards = all;
}

// The kinds table is kept, so Initialized() answers the same before and after.
void CardManager::ResetToStart() {
  EndTimedBonuses();
  // The lock's times are zeroed below, so the routine must not run on into the new game.
  stop_routines("UpdateTime");
  max_cards_in_arm = 0;
  max_card_in_deck = 0;
  death_mark_in_deck = 0;
  all_cards = 0;
  card_in_arm_ids.clear();
  inventory.clear();
  free_card_ids.clear();
  deck_status = DeckStatus::Enable;
  start = 0.0;
  end = 0.0;
  now_menu_down = true;
}
