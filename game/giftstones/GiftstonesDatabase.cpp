// The slot tables' reader: "gameinfo/slots/slot", each with its talent and
// rarity mask rows, into TalentsSystem. The rows are used by position (kind
// k is the k-th talent, rarity r the r-th rare), so a slot short of rows is
// refused, and so is a database short of slot types when the game starts.
#include "game/giftstones/GiftstonesDatabase.h"

#include <array>
#include <string>

#include "game/core/DatabaseRecord.h"
#include "game/giftstones/TalentsSystem.h"
#include "platform/error.h"

namespace {

// The mask elements in reading order; only hp_regen and stamina_regen differ
// from their field names.
struct MaskElement {
  const char* element;
  // A pointer to member, so that one loop can fill any field of a mask row by its element name.
  float RPGCharacteristicMask::*field;
};
// The size has to equal the number of entries: a larger one would leave entries with a null name
// for the reading loop to use. A new characteristic needs its entry here and the size raised with
// it.
const std::array<MaskElement, 44> kMaskElements = {{
    {"hp", &RPGCharacteristicMask::hp},
    {"stamina", &RPGCharacteristicMask::stamina},
    {"armor", &RPGCharacteristicMask::armor},
    {"hp_regen", &RPGCharacteristicMask::regen_hp},
    {"stamina_regen", &RPGCharacteristicMask::regen_stamina},
    {"dmg", &RPGCharacteristicMask::dmg},
    {"boss_dmg", &RPGCharacteristicMask::boss_dmg},
    {"hold_power", &RPGCharacteristicMask::hold_power},
    {"dmg_fire", &RPGCharacteristicMask::dmg_fire},
    {"dmg_ice", &RPGCharacteristicMask::dmg_ice},
    {"dmg_poison", &RPGCharacteristicMask::dmg_poison},
    {"dmg_shock", &RPGCharacteristicMask::dmg_shock},
    {"special_fire", &RPGCharacteristicMask::special_fire},
    {"special_ice", &RPGCharacteristicMask::special_ice},
    {"special_poison", &RPGCharacteristicMask::special_poison},
    {"special_shock", &RPGCharacteristicMask::special_shock},
    {"special_stun", &RPGCharacteristicMask::special_stun},
    {"crit_chance", &RPGCharacteristicMask::crit_chance},
    {"crit_power", &RPGCharacteristicMask::crit_power},
    {"durability", &RPGCharacteristicMask::durability},
    {"agility", &RPGCharacteristicMask::agility},
    {"accuracy", &RPGCharacteristicMask::accuracy},
    {"precision", &RPGCharacteristicMask::precision},
    {"concentration", &RPGCharacteristicMask::concentration},
    {"fury", &RPGCharacteristicMask::fury},
    {"resist_phys", &RPGCharacteristicMask::resist_phys},
    {"resist_fire", &RPGCharacteristicMask::resist_fire},
    {"resist_ice", &RPGCharacteristicMask::resist_ice},
    {"resist_poison", &RPGCharacteristicMask::resist_poison},
    {"resist_shock", &RPGCharacteristicMask::resist_shock},
    {"resist_stun", &RPGCharacteristicMask::resist_stun},
    {"drop_wisp_r", &RPGCharacteristicMask::drop_wisp_r},
    {"drop_wisp_w", &RPGCharacteristicMask::drop_wisp_w},
    {"chance_full_res_fire", &RPGCharacteristicMask::chance_full_res_fire},
    {"chance_full_res_ice", &RPGCharacteristicMask::chance_full_res_ice},
    {"chance_full_res_poison", &RPGCharacteristicMask::chance_full_res_poison},
    {"chance_full_res_shock", &RPGCharacteristicMask::chance_full_res_shock},
    {"chance_full_res_phys", &RPGCharacteristicMask::chance_full_res_phys},
    {"chance_destroy_armor", &RPGCharacteristicMask::chance_destroy_armor},
    {"chance_evade_special_mnst_attack", &RPGCharacteristicMask::chance_evade_special_mnst_attack},
    {"chance_restore_hp", &RPGCharacteristicMask::chance_restore_hp},
    {"chance_destroy_death_mark", &RPGCharacteristicMask::chance_destroy_death_mark},
    {"grind_wisp_w", &RPGCharacteristicMask::grind_wisp_w},
    {"vampiric", &RPGCharacteristicMask::vampiric},
}};


}  // namespace

// Turns the nodes into rows in the order they are given, and the callers depend on that order. The
// id is stored in the row but neither sorts it nor is compared with its position.
std::vector<GiftstoneInfo> LoadRPGCharacterMask(const std::vector<pugi::xml_node>& _node_list,
                                                  const std::string& record) {
  std::vector<GiftstoneInfo> rows;
  rows.reserve(_node_list.size());
  for (size_t i = 0; i < _node_list.size(); ++i) {
    // The list's name and the index go along with the node, so that an error can point at the one
    // row at fault.
    const db::Record r(_node_list[i], record, i);
    GiftstoneInfo g;
    g.id = r.Id();
    // Every element of the table is read for every row, so talent rows and rarity rows share one
    // format.
    for (const MaskElement& m : kMaskElements) g.*m.field = r.Float(m.element);
    rows.push_back(g);
  }
  return rows;
}

// Reads all slots into a local list and hands it over in a single call at the end. An error that
// leaves the loop early therefore passes nothing to TalentsSystem.
void ReadSlots(const pugi::xml_document& doc) {
  std::vector<SlotInfo> slots;
  db::ForEachRecord(doc, "gameinfo/slots/slot", [&](const db::Record& r) {
    SlotInfo s;
    s.id = r.Id();
    // The nodes are selected relative to this slot, so each slot gets only its own rows. The
    // slot's label is put before the list's path to tell equal lists of different slots apart in
    // messages.
    s.giftstones = LoadRPGCharacterMask(platform::select_nodes(r.node(), "talents/talent"), r.label() + " talents/talent");
    s.rares = LoadRPGCharacterMask(platform::select_nodes(r.node(), "rares/rare"), r.label() + " rares/rare");
    // The rows are used by gift kind and by rarity: every one must be there.
    if (s.giftstones.size() < static_cast<size_t>(kGiftKinds))
      r.Fail("has " + std::to_string(s.giftstones.size()) + " <talent> rows, at least " + std::to_string(kGiftKinds) +
             " are needed");
    // Only the lower bound is checked: 5 rows are refused with "has 5 <rare> rows", while 6 or
    // more pass and all are kept.
    if (s.rares.size() < static_cast<size_t>(kRarities))
      r.Fail("has " + std::to_string(s.rares.size()) + " <rare> rows, at least " + std::to_string(kRarities) +
             " are needed");
    // The slot is moved because it holds two row lists and is not used again after this.
    slots.push_back(std::move(s));
  });
  db::OwnerOf<TalentsSystem>("slot tables").LoadSlots(slots);
}

// Counts the slot types only, as ReadSlots has already checked the rows inside each slot. With 7
// types it throws, with 8 or more it returns quietly.
void CheckSlotTables(const std::vector<SlotInfo>& _slots_list) {
  if (_slots_list.size() < static_cast<size_t>(kSlotTypes))
    throw platform::Error("game database: gameinfo/slots/slot has " + std::to_string(_slots_list.size()) +
                          " slot types, at least " + std::to_string(kSlotTypes) + " are needed");
}
