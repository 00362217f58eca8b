// The sign manager's save section: the four sets, the three masks, the three
// bonus lists and the current sign, written as they are so a loaded game
// resumes with exactly the values it left.
#include <string>

#include <pugixml.hpp>

#include "game/character/CharacteristicTable.h"
#include "game/character/RPGSignManager.h"
#include "game/core/SaveLoadSystem.h"
#include "platform/error.h"
#include "platform/text_format.h"
#include "platform/xml.h"

using RPG::MegaInt;

namespace {

// The value goes in unescaped, so a caller must pass text that holds no markup characters.
void AppendElement(std::string& out, const char* tabs, const char* name, const std::string& value) {
  out += tabs;
  out += '<';
  out += name;
  out += '>';
  out += value;
  out += "</";
  out += name;
  out += ">\n";
}

// The container element is written even for an empty list. ReadParams clears its list only when
// the tag is present, so this is what makes an empty list load back as empty.
void AppendParams(std::string& out, const char* tag, const OrderedMap<std::string, GiftParam>& list) {
  out += "\t\t<";
  out += tag;
  out += ">\n";
  for (const auto& [key, param] : list) {
    out += "\t\t\t<par id=\"";
    out += key;
    out += "\" type=\"";
    out += platform::format_int(param.type);
    out += "\">";
    out += platform::format_float(param.val);
    out += "</par>\n";
  }
  out += "\t\t</";
  out += tag;
  out += ">\n";
}

// Being noreturn, it lets callers use a pointer right after the check that rejected null. Load
// calls it only before the staged state is committed.
[[noreturn]] void Fail(const std::string& what) { throw platform::Error("RPGSignManager section: " + what); }

// The element's text, or nothing when it is missing or empty (the field keeps its value).
bool TextOf(const pugi::xml_node& parent, const char* name, std::string& text) {
  // On a missing element `text` keeps its previous content, and an empty one clears it, so the
  // buffer may be read only after a true result.
  pugi::xml_node node = parent.child(name);
  if (!node) return false;
  text = platform::inner_text(node);
  return !text.empty();
}

// Matches only the canonical key, the one AddCharacteristic files entries under. An alias or a row
// without a canonical key is not found, and the load then fails.
const CharacteristicInfo* RowOfCanonicalKey(const std::string& key) {
  for (const CharacteristicInfo& row : kCharacteristics)
    if (row.canonical && key == row.canonical) return &row;
  return nullptr;
}

// A missing tag leaves the list as the staged copy had it, while a present tag replaces the list
// whole.
void ReadParams(const pugi::xml_node& root, const char* tag, OrderedMap<std::string, GiftParam>& list) {
  pugi::xml_node node = root.child(tag);
  if (!node) return;
  // Without this, entries already in the copy would set off the duplicate check below.
  list.clear();
  for (pugi::xml_node par : node.children("par")) {
    pugi::xml_attribute id = par.attribute("id");
    if (!id) Fail(std::string(tag) + ": an entry without \"id\"");
    const std::string key = id.value();
    const CharacteristicInfo* row = RowOfCanonicalKey(key);
    if (!row) Fail(std::string(tag) + ": unknown key '" + key + "'");
    if (list.contains(key)) Fail(std::string(tag) + ": key '" + key + "' twice");
    const std::string text = platform::inner_text(par);
    if (text.empty()) Fail(std::string(tag) + ": entry '" + key + "' without a value");
    pugi::xml_attribute type = par.attribute("type");
    // An entry without a type takes the element its table row gives, the same value
    // AddCharacteristic would file.
    const int element = type ? platform::parse_int(type.value()) : row->element;
    const float value =
        SaveBounds::Finite(platform::parse_float(text), 0.0f, std::string("RPGSignManager ") + tag + " <" + key + ">");
    // Adding in document order keeps the order in which the keys were first filed.
    list.add(key, GiftParam(value, element));
  }
}

}  // namespace

// Sets and masks carry no index in the text: their position among the <chars> elements is their
// identity. The base set therefore has to stay fourth, and the masks have to follow sign order,
// because Load assigns them by counting.
std::string RPGSignManager::Save() const {
  std::string out;
  // Only a starting capacity to spare repeated growth; longer text still fits.
  out.reserve(16384);
  out += "\t<RPGSignManager>\n\t\t<characteristics>\n";
  for (const RPGCharacteristics& set : characteristics) {
    out += "\t\t\t<chars>\n";
    for (const CharacteristicInfo& row : kCharacteristics) {
      AppendElement(out, "\t\t\t\t", row.key,
                    row.kind == CharKind::Mega ? (set.*row.mega).ToSaveString() : platform::format_float(set.*row.real));
    }
    out += "\t\t\t</chars>\n";
  }
  out += "\t\t</characteristics>\n\t\t<sign_characteristics>\n";
  for (const RPGCharacteristicMask& mask : sign_characteristics) {
    out += "\t\t\t<chars>\n";
    // Rows without a mask field, such as combo, are skipped. The mask has its own key because one
    // `dmg` fraction serves both ends of the damage range.
    for (const CharacteristicInfo& row : kCharacteristics)
      if (row.mask) AppendElement(out, "\t\t\t\t", row.mask_key, platform::format_float(mask.*row.mask));
    out += "\t\t\t</chars>\n";
  }
  out += "\t\t</sign_characteristics>\n";
  AppendParams(out, "sign1_params", sign1_params);
  AppendParams(out, "sign2_params", sign2_params);
  AppendParams(out, "sign3_params", sign3_params);
  AppendElement(out, "\t\t", "cur_sign", platform::format_int(cur_sign));
  out += "\t</RPGSignManager>\n\n";
  return out;
}

// Assigning through the base class resets the saved state but leaves the name table and the cached
// RPGSystem reference alone. With the flag cleared, a later Init fills the sets anew.
void RPGSignManager::ResetToStart() {
  static_cast<RPGSignManagerState&>(*this) = RPGSignManagerState();
  section_loaded_ = false;
}

// Restores the sets as they were written, without recomputing them or copying the current sign
// into the player record; that happens only through UpdateCache or ChangeSign.
void RPGSignManager::Load(const std::string& _text) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  pugi::xml_node root = doc.child("RPGSignManager");
  if (!root) Fail("no RPGSignManager element");

  // Read into a copy: a section that fails half way changes nothing.
  RPGSignManagerState staged = *this;
  std::string text;

  // Counts the sets by position. If the text holds fewer than four, the remaining ones keep what
  // the copy held.
  size_t i = 0;
  for (pugi::xml_node chars : root.child("characteristics").children("chars")) {
    if (i >= staged.characteristics.size()) Fail("more than 4 characteristic sets");
    const std::string set_name = "RPGSignManager characteristics set " + std::to_string(i + 1) + " <";
    RPGCharacteristics& set = staged.characteristics[i++];
    const RPGCharacteristics start;
    for (const CharacteristicInfo& row : kCharacteristics) {
      // The shared buffer is fresh only when TextOf returns true, so a missing or empty field must
      // skip the parsing below.
      if (!TextOf(chars, row.key, text)) continue;
      const std::string where = set_name + row.key + ">";
      if (row.kind == CharKind::Mega)
        set.*row.mega = SaveBounds::Amount(MegaInt::Parse(text), start.*row.mega, where);
      else
        set.*row.real = SaveBounds::Finite(platform::parse_float(text), start.*row.real, where);
    }
  }

  i = 0;
  for (pugi::xml_node chars : root.child("sign_characteristics").children("chars")) {
    if (i >= staged.sign_characteristics.size()) Fail("more than 3 sign masks");
    const std::string mask_name = "RPGSignManager sign mask " + std::to_string(i + 1) + " <";
    RPGCharacteristicMask& mask = staged.sign_characteristics[i++];
    const RPGCharacteristicMask start;
    for (const CharacteristicInfo& row : kCharacteristics)
      if (row.mask && TextOf(chars, row.mask_key, text))
        mask.*row.mask = SaveBounds::Finite(platform::parse_float(text), start.*row.mask,
                                            mask_name + row.mask_key + ">");
  }

  ReadParams(root, "sign1_params", staged.sign1_params);
  ReadParams(root, "sign2_params", staged.sign2_params);
  ReadParams(root, "sign3_params", staged.sign3_params);

  // The three signs are 0 to 2; any other index is the first sign's.
  if (TextOf(root, "cur_sign", text))
    staged.cur_sign = SaveBounds::InRange(platform::parse_int(text), 0, 2, 0, "RPGSignManager <cur_sign>");

  // The flag is set after the state is replaced, so a load that throws leaves it as it was and
  // Init still decides correctly whether to start a new character.
  static_cast<RPGSignManagerState&>(*this) = std::move(staged);
  section_loaded_ = true;
}
