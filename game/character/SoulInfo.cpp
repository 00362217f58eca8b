/*
 * Keeps the soul shards and the characteristics bought with them, and carries both through the
 * save. The table kSoulDefaults feeds the constructor, which sets up values and gains, and Load,
 * which accepts only the table's keys and falls back on its start values. The gains are not saved,
 * so a changed gain applies to an old record from its next purchase on.
 */
#include "game/character/SoulInfo.h"

#include <pugixml.hpp>

#include "game/core/SaveLoadSystem.h"
#include "platform/error.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

struct SoulDefault {
  const char* key;
  SoulCharacteristic start;
  float gain;
};

// In the order the record holds and saves them.
const SoulDefault kSoulDefaults[] = {
    {"dmg", {1, 1.0f, 1}, 0.15f},
    {"reward", {1, 1.0f, 1}, 0.25f},
    {"hp", {1, 1.0f, 1}, 0.005f},
    {"passive_dmg", {1, 0.0f, 1}, 0.05f},
};

// The result points into the static table and stays valid; an unknown key gives nullptr.
const SoulDefault* DefaultOf(const std::string& key) {
  for (const SoulDefault& d : kSoulDefaults)
    if (key == d.key) return &d;
  return nullptr;
}

[[noreturn]] void Fail(const std::string& what) { throw platform::Error("SoulInfo section: " + what); }

}  // namespace

SoulInfo::SoulInfo() {
  for (const SoulDefault& d : kSoulDefaults) characteristics.add(d.key, d.start);
  for (const SoulDefault& d : kSoulDefaults) add_to_char.add(d.key, d.gain);
}

bool SoulInfo::isShardsEnough(const std::string& _name) const {
  const SoulCharacteristic* c = characteristics.find(_name);
  return c && soul_shards >= c->cost;
}

// Returns the gain per level, not the characteristic's present val.
float SoulInfo::GetCharacteristicValue(const std::string& _name) const { return add_to_char.at(_name); }

// Level 3 costs 9 and level 10 costs 100. Above that a tenth is taken off and the fraction is cut:
// level 11 gives 108.9, so 108.
int SoulInfo::CostOfLevel(int _lvl) {
  if (_lvl <= 10) return _lvl * _lvl;
  return static_cast<int>(static_cast<float>(_lvl) * 0.9f * static_cast<float>(_lvl));
}

// With 5 shards, a first level of "dmg" leaves 4 shards, val 1.15, lvl 2 and cost 4, while "hp"
// goes to 1.005 and lvl 2 at its old cost of 1. Buying "hp" itself gains twice: val 1.01 and lvl
// 3, with the cost of 4 computed before the second gain.
void SoulInfo::AddCharacteristic(const std::string& _name) {
  SoulCharacteristic* c = characteristics.find(_name);
  const float* gain = add_to_char.find(_name);
  if (!c || !gain || soul_shards < c->cost) return;
  soul_shards -= c->cost;
  c->val += *gain;
  c->lvl += 1;
  c->cost = CostOfLevel(c->lvl);
  // Every purchase also strengthens the soul's hit points; their price stays.
  if (SoulCharacteristic* hp = characteristics.find("hp")) {
    hp->val += add_to_char.at("hp");
    hp->lvl += 1;
  }
}

std::string SoulInfo::Save() const {
  std::string out = "\t<SoulInfo>\n";
  out += "\t\t<soul_shards>" + platform::format_int(soul_shards) + "</soul_shards>\n";
  for (const auto& [key, c] : characteristics) {
    out += "\t\t<char id=\"" + key + "\">\n";
    out += "\t\t\t<lvl>" + platform::format_int(c.lvl) + "</lvl>\n";
    out += "\t\t\t<val>" + platform::format_float(c.val) + "</val>\n";
    out += "\t\t\t<cost>" + platform::format_int(c.cost) + "</cost>\n";
    out += "\t\t</char>\n";
  }
  out += "\t</SoulInfo>\n\n";
  return out;
}

void SoulInfo::Load(const std::string& _text) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  pugi::xml_node root = doc.child("SoulInfo");
  if (!root) Fail("no SoulInfo element");

  // An empty element counts as missing, so it leaves the start value in place too.
  auto text_of = [](const pugi::xml_node& parent, const char* name, std::string& text) {
    pugi::xml_node node = parent.child(name);
    if (!node) return false;
    text = platform::inner_text(node);
    return !text.empty();
  };

  // Values gather in a local map because Fail can throw at a later node; the record is touched
  // only after the last check.
  OrderedMap<std::string, SoulCharacteristic> loaded;
  std::string text;
  for (pugi::xml_node node : root.children("char")) {
    pugi::xml_attribute id = node.attribute("id");
    if (!id) Fail("a char without \"id\"");
    const std::string key = id.value();
    const SoulDefault* d = DefaultOf(key);
    if (!d) Fail("unknown soul characteristic '" + key + "'");
    if (loaded.contains(key)) Fail("soul characteristic '" + key + "' twice");
    // A missing value keeps the start value of that characteristic.
    SoulCharacteristic c = d->start;
    const std::string where = "SoulInfo " + key + " <";
    if (text_of(node, "lvl", text)) c.lvl = SaveBounds::AtLeast(platform::parse_int(text), 1, d->start.lvl, where + "lvl>");
    if (text_of(node, "val", text)) c.val = SaveBounds::Finite(platform::parse_float(text), d->start.val, where + "val>");
    if (text_of(node, "cost", text))
      c.cost = SaveBounds::AtLeast(platform::parse_int(text), 1, d->start.cost, where + "cost>");
    loaded.add(key, c);
  }
  // Unlike a characteristic, a missing shard count keeps the number held now, not a start value.
  int shards = soul_shards;
  // A count: spending checks it against a cost first, so it never goes below 0.
  if (text_of(root, "soul_shards", text))
    shards = SaveBounds::AtLeast(platform::parse_int(text), 0, 0, "SoulInfo <soul_shards>");

  // Older saves lack "passive_dmg"; whatever is missing starts fresh, so the
  // record always holds all four.
  for (const SoulDefault& d : kSoulDefaults)
    if (!loaded.contains(d.key)) loaded.add(d.key, d.start);

  characteristics = std::move(loaded);
  soul_shards = shards;
}
