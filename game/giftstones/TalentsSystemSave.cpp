// The save section "TalentsSystem": every stone with its fourteen fields as
// they are (prices and the experience table are per stone and survive
// restarts), then the twelve sign slots. A section is read whole into copies
// and kept only when the stones and the slots agree with each other.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "game/giftstones/TalentsSystem.h"
#include "platform/error.h"
#include "platform/text_format.h"
#include "platform/xml.h"

using RPG::MegaInt;

namespace {

[[noreturn]] void Fail(const std::string& what) { throw platform::Error("TalentsSystem section: " + what); }

// The value goes in without escaping, so it must hold no markup characters. The four tabs match
// the depth of a field inside an inv element.
void Line(std::string& out, const char* name, const std::string& value) {
  out += "\t\t\t\t<";
  out += name;
  out += '>';
  out += value;
  out += "</";
  out += name;
  out += ">\n";
}

// One field of one stone: present and not empty, else the section fails.
class StoneReader {
 public:
  // The index counts from 0 and the messages from 1: index 0 is reported as stone #1.
  StoneReader(pugi::xml_node node, size_t index) : node_(node), where_("stone #" + std::to_string(index + 1)) {}

  std::string Text(const char* name) const {
    pugi::xml_node child = node_.child(name);
    if (!child) Fail(where_ + " has no <" + std::string(name) + ">");
    std::string text = platform::inner_text(child);
    if (text.empty()) Fail(where_ + " has an empty <" + std::string(name) + ">");
    return text;
  }
  // Text runs outside the try block, so a missing or empty field is reported in its own words; a
  // parser's exception is thrown again with the stone and the field in front. Fail does not
  // return, so no value is needed after the catch.
  template <class Parse>
  auto Read(const char* name, Parse parse) const {
    const std::string text = Text(name);
    try {
      return parse(text);
    } catch (const std::exception& e) {
      Fail(where_ + " <" + name + ">: " + e.what());
    }
  }
  int32_t Int(const char* name) const {
    return Read(name, [](const std::string& t) { return platform::parse_int(t); });
  }
  MegaInt Amount(const char* name) const {
    return Read(name, [](const std::string& t) { return MegaInt::Parse(t); });
  }
  bool Bool(const char* name) const {
    return Read(name, [](const std::string& t) { return platform::parse_bool(t); });
  }
  const std::string& where() const { return where_; }

 private:
  pugi::xml_node node_;
  std::string where_;
};

}  // namespace

// The order of the stones is part of the format: a sign slot stores a position in the inventory,
// so a slot value of 4 means the fifth inv element.
std::string TalentsSystem::Save() const {
  std::string out = "\t<TalentsSystem>\n\t\t<inventory>\n";
  for (const InvSlot& s : inventory) {
    out += "\t\t\t<inv>\n";
    Line(out, "id", platform::format_int(s.id));
    Line(out, "power", platform::format_int(s.power));
    Line(out, "lvl", platform::format_int(s.lvl));
    Line(out, "max_lvl", platform::format_int(s.max_lvl));
    Line(out, "exp", s.exp.ToSaveString());
    Line(out, "equip_slot", platform::format_int(s.equip_slot));
    Line(out, "rare", platform::format_int(s.rare));
    Line(out, "broken", platform::format_bool(s.broken));
    Line(out, "strength", platform::format_int(s.strength));
    Line(out, "max_strength", platform::format_int(s.max_strength));
    Line(out, "cache_exp", s.cache_exp.ToSaveString());
    Line(out, "cache_lvl", platform::format_int(s.cache_lvl));
    Line(out, "cache_price_up", s.cache_price_up.ToSaveString());
    Line(out, "cache_price_up2", s.cache_price_up2.ToSaveString());
    out += "\t\t\t</inv>\n";
  }
  out += "\t\t</inventory>\n\t\t<sign_slots>\n";
  // Empty slots are written too, because Load takes the slot number from the order of the
  // elements.
  for (int32_t slot : sign_slots) {
    out += "\t\t\t<slot>";
    out += platform::format_int(slot);
    out += "</slot>\n";
  }
  out += "\t\t</sign_slots>\n\t</TalentsSystem>\n\n";
  return out;
}

void TalentsSystem::Load(const std::string& _text) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  pugi::xml_node root = doc.child("TalentsSystem");
  if (!root) Fail("no TalentsSystem element");

  std::vector<InvSlot> stones;
  size_t n = 0;
  // In pugixml a missing inventory element gives a null node without children, so it reads as an
  // empty inventory and not as an error.
  for (pugi::xml_node node : root.child("inventory").children("inv")) {
    const StoneReader r(node, n++);
    InvSlot s;
    s.id = r.Int("id");
    s.power = r.Int("power");
    s.lvl = r.Int("lvl");
    s.max_lvl = r.Int("max_lvl");
    s.exp = r.Amount("exp");
    s.equip_slot = r.Int("equip_slot");
    s.rare = r.Int("rare");
    s.broken = r.Bool("broken");
    s.strength = r.Int("strength");
    s.max_strength = r.Int("max_strength");
    s.cache_exp = r.Amount("cache_exp");
    s.cache_lvl = r.Int("cache_lvl");
    s.cache_price_up = r.Amount("cache_price_up");
    s.cache_price_up2 = r.Amount("cache_price_up2");
    // Every table is indexed by kind and rarity; the strength bar divides by the full strength.
    if (s.id < 0 || s.id >= kGiftKinds) Fail(r.where() + " has the kind " + std::to_string(s.id) + " (0 to 7)");
    if (s.rare < 0 || s.rare >= kRarities) Fail(r.where() + " has the rarity " + std::to_string(s.rare) + " (0 to 5)");
    if (s.max_strength < 1) Fail(r.where() + " has the full strength " + std::to_string(s.max_strength));
    // -1 is a stone in no slot. The upper bound also lets the last loop index slots by equip_slot
    // without another check.
    if (s.equip_slot < -1 || s.equip_slot >= kSignSlots)
      Fail(r.where() + " is in the slot " + std::to_string(s.equip_slot) + " (-1 to 11)");
    stones.push_back(s);
  }

  std::array<int32_t, kSignSlots> slots;
  // Slots the section does not list stay empty.
  slots.fill(-1);
  size_t k = 0;
  for (pugi::xml_node node : root.child("sign_slots").children("slot")) {
    // Checked before the write at the end of the loop, so a thirteenth element throws instead of
    // running past the array.
    if (k >= slots.size()) Fail("more than 12 slots");
    const std::string text = platform::inner_text(node);
    int32_t index = -1;
    try {
      index = platform::parse_int(text);
    } catch (const std::exception& e) {
      Fail("slot " + std::to_string(k) + ": " + e.what());
    }
    // With three stones the valid values are -1 to 2; this also keeps the stones lookup below in
    // range.
    if (index < -1 || index >= static_cast<int32_t>(stones.size()))
      Fail("slot " + std::to_string(k) + " holds the stone " + std::to_string(index) + ", which is not in the inventory");
    // The stone must name this slot back. A stone has one equip_slot, so the same stone listed in
    // slots 2 and 5 fails in at least one of them.
    if (index >= 0 && stones[static_cast<size_t>(index)].equip_slot != static_cast<int32_t>(k))
      Fail("slot " + std::to_string(k) + " holds the stone " + std::to_string(index) + ", which is in the slot " +
           std::to_string(stones[static_cast<size_t>(index)].equip_slot));
    slots[k++] = index;
  }
  // Each set stone is the one its slot holds: no stone in two slots, none lost.
  for (size_t i = 0; i < stones.size(); ++i) {
    const int32_t s = stones[i].equip_slot;
    if (s >= 0 && slots[static_cast<size_t>(s)] != static_cast<int32_t>(i))
      Fail("stone #" + std::to_string(i + 1) + " is in the slot " + std::to_string(s) + ", which holds " +
           std::to_string(slots[static_cast<size_t>(s)]));
  }

  inventory = std::move(stones);
  sign_slots = slots;
  // The selections are not in the section and may point past the new list. With 5 stones last is
  // 4, and a selection of 9 becomes 4. The max keeps last at 0 for an empty inventory, because
  // std::clamp needs an upper bound that is not below the lower one.
  const int last = std::max(0, static_cast<int>(inventory.size()) - 1);
  curent_gift = std::clamp(curent_gift, 0, last);
  selected_gift = std::clamp(selected_gift, 0, last);
}
