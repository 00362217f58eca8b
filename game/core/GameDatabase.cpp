// The game database reader: the resource "db" (assets/db.xml) turned into the
// level, enemy, slot and achievement records, each list handed to its owner.
// Numbers are read with a decimal point whatever the locale. Anything missing
// or malformed stops the read with an error naming the record and the element.
#include <array>
#include <optional>
#include <type_traits>

#include "engine/engine.h"
#include "game/combat/NPCSystem.h"
#include "game/core/LevelSystem.h"
#include "game/core/MegaInt.h"
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "platform/error.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

// One record of the database, with what error messages call it:
// "gameinfo/enemies/npc #4 (id 3)".
class Record {
 public:
  Record(pugi::xml_node node, const std::string& path, size_t index) : node_(node) {
    label_ = path + " #" + std::to_string(index + 1);
    if (auto id = platform::attribute(node, "id")) label_ += " (id " + *id + ")";
  }

  const std::string& label() const { return label_; }
  pugi::xml_node node() const { return node_; }

  int32_t Id() const {
    auto id = platform::attribute(node_, "id");
    if (!id) Fail("has no attribute \"id\"");
    return Parse("attribute \"id\"", *id, [](std::string_view t) { return platform::parse_int(t); });
  }
  std::string Text(const char* element) const { return Required(element); }
  int32_t Int(const char* element) const {
    return Parse(Element(element), Required(element), [](std::string_view t) { return platform::parse_int(t); });
  }
  float Float(const char* element) const {
    return Parse(Element(element), Required(element), [](std::string_view t) { return platform::parse_float(t); });
  }
  // The "lvl" children of a tier element, each read by `read`.
  template <class T, class Read>
  std::vector<T> Levels(const char* element, Read read) const {
    pugi::xml_node list = node_.child(element);
    if (!list) Fail("has no element <" + std::string(element) + ">");
    std::vector<T> out;
    int n = 0;
    for (pugi::xml_node lvl : list.children("lvl")) {
      ++n;
      const std::string where = Element(element) + " <lvl> #" + std::to_string(n);
      out.push_back(Parse(where, platform::inner_text(lvl), read));
    }
    return out;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw platform::Error("game database: " + label_ + " " + what);
  }

 private:
  static std::string Element(const char* element) {
    std::string out = "<";
    out += element;
    out += '>';
    return out;
  }

  std::string Required(const char* element) const {
    auto text = platform::child_text(node_, element);
    if (!text) Fail("has no element <" + std::string(element) + ">");
    return *text;
  }

  template <class Read>
  auto Parse(const std::string& where, const std::string& text, Read read) const
      -> std::invoke_result_t<Read, std::string_view> {
    try {
      return read(text);
    } catch (const std::exception& e) {
      Fail(where + ": " + e.what());
    }
  }

  pugi::xml_node node_;
  std::string label_;
};

template <class Fn>
void ForEachRecord(const pugi::xml_document& doc, const char* path, Fn fn) {
  const std::vector<pugi::xml_node> nodes = platform::select_nodes(doc, path);
  for (size_t i = 0; i < nodes.size(); ++i) fn(Record(nodes[i], path, i));
}

// The mask elements in reading order; only hp_regen and stamina_regen differ
// from their field names.
struct MaskElement {
  const char* element;
  float RPGCharacteristicMask::*field;
};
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

template <class Owner>
Owner& OwnerOf(const char* what) {
  Owner* owner = Owner::Instance();
  if (!owner) throw platform::Error(std::string("game database: the owner of the ") + what + " is gone");
  return *owner;
}

}  // namespace

void SaveLoadSystem::LoadDB() {
  std::optional<std::string> text = engine::Engine::current().resources().load_text("db");
  if (!text) throw platform::Error("game database: the resource \"db\" is missing");
  LoadDBText(*text);
}

void SaveLoadSystem::LoadDBText(std::string_view db_text) {
  try {
    platform::parse_xml(xml_doc, db_text);
  } catch (const platform::Error& e) {
    throw platform::Error(std::string("game database: ") + e.what());
  }
  LoadLevels();
  LoadNPC();
  LoadSlots();
  LoadAchivements();
}

void SaveLoadSystem::LoadLevels() {
  std::vector<LevelInfo> levels;
  ForEachRecord(xml_doc, "gameinfo/levels/level", [&](const Record& r) {
    LevelInfo l;
    l.ID = r.Id();
    l.name = r.Text("name");
    l.load_text = r.Text("load_text");
    l.talent_drop_C = r.Float("talent_drop_C");
    l.talent_drop_U = r.Float("talent_drop_U");
    l.talent_drop_R = r.Float("talent_drop_R");
    l.talent_drop_M = r.Float("talent_drop_M");
    l.talent_drop_L = r.Float("talent_drop_L");
    l.talent_drop_E = r.Float("talent_drop_E");
    l.exp = r.Float("exp");
    l.drop_souls = r.Float("drop_souls");
    l.boss_power = r.Float("boss_power");
    l.boss_max_count = r.Int("boss_max_count");
    l.enemy_hp = r.Float("enemy_hp");
    l.enemy_power = r.Float("enemy_power");
    l.enemy_speed = r.Float("enemy_speed");
    l.count_lvls = r.Int("count_lvls");
    l.count_stages = r.Int("count_stages");
    l.spell_card_drop_C = r.Float("spell_card_drop_C");
    l.spell_card_drop_U = r.Float("spell_card_drop_U");
    l.spell_card_drop_R = r.Float("spell_card_drop_R");
    l.spell_card_drop_M = r.Float("spell_card_drop_M");
    l.spell_card_drop_L = r.Float("spell_card_drop_L");
    l.spell_card_drop_E = r.Float("spell_card_drop_E");
    l.weakness_fire = r.Float("weakness_fire");
    l.weakness_ice = r.Float("weakness_ice");
    l.weakness_poison = r.Float("weakness_poison");
    l.weakness_shock = r.Float("weakness_shock");
    l.weakness_stun = r.Float("weakness_stun");
    levels.push_back(std::move(l));
  });
  OwnerOf<LevelSystem>("level records").Load(levels);
}

void SaveLoadSystem::LoadNPC() {
  std::vector<NPCInfo> list;
  ForEachRecord(xml_doc, "gameinfo/enemies/npc", [&](const Record& r) {
    NPCInfo n;
    n.id = r.Id();
    n.name = r.Text("name");
    n.armor = r.Float("armor");
    n.behaviour_type = r.Int("behaviour_type");
    n.exp = r.Float("exp");
    n.hp_rate = r.Float("hp_rate");
    n.hp_regen = r.Float("hp_regen");
    n.dmg = r.Float("dmg");
    n.atk_speed = r.Float("atk_speed");
    n.crit_chanse = r.Float("crit_chanse");
    n.crit_power = r.Float("crit_power");
    n.agility = r.Float("agility");
    n.lunge = r.Int("lunge");
    n.strikes = r.Int("strikes");
    n.kamikaze_time = r.Float("kamikaze_time");
    n.kamikaze_power = r.Float("kamikaze_power");
    n.resist_phys = r.Float("resist_phys");
    n.resist_fire = r.Float("resist_fire");
    n.resist_ice = r.Float("resist_ice");
    n.resist_poison = r.Float("resist_poison");
    n.resist_shock = r.Float("resist_shock");
    n.resist_stun = r.Float("resist_stun");
    n.death_spawn_card = r.Int("death_spawn_card");
    n.death_spawn_count = r.Int("death_spawn_count");
    n.death_power = r.Float("death_power");
    list.push_back(std::move(n));
  });
  OwnerOf<NPCSystem>("enemy records").Load(list);
}

std::vector<GiftstoneInfo> SaveLoadSystem::LoadRPGCharacterMask(const std::vector<pugi::xml_node>& _node_list,
                                                                const std::string& record) {
  std::vector<GiftstoneInfo> rows;
  rows.reserve(_node_list.size());
  for (size_t i = 0; i < _node_list.size(); ++i) {
    const Record r(_node_list[i], record, i);
    GiftstoneInfo g;
    g.id = r.Id();
    for (const MaskElement& m : kMaskElements) g.*m.field = r.Float(m.element);
    rows.push_back(g);
  }
  return rows;
}

void SaveLoadSystem::LoadSlots() {
  std::vector<SlotInfo> slots;
  ForEachRecord(xml_doc, "gameinfo/slots/slot", [&](const Record& r) {
    SlotInfo s;
    s.id = r.Id();
    s.giftstones = LoadRPGCharacterMask(platform::select_nodes(r.node(), "talents/talent"), r.label() + " talents/talent");
    s.rares = LoadRPGCharacterMask(platform::select_nodes(r.node(), "rares/rare"), r.label() + " rares/rare");
    slots.push_back(std::move(s));
  });
  OwnerOf<TalentsSystem>("slot tables").LoadSlots(slots);
}

void SaveLoadSystem::LoadAchivements() {
  std::vector<AchivInfo> list;
  ForEachRecord(xml_doc, "gameinfo/achivements/achiv", [&](const Record& r) {
    AchivInfo a;
    a.id = r.Id();
    a.name = r.Text("name");
    a.descr = r.Text("descr");
    auto need = [](std::string_view t) { return RPG::MegaInt::Parse(t); };
    auto essence = [](std::string_view t) { return platform::parse_int(t); };
    a.bronze_need = r.Levels<RPG::MegaInt>("need_bronze", need);
    a.bronze_essence = r.Levels<int32_t>("essence_bronze", essence);
    a.silver_need = r.Levels<RPG::MegaInt>("need_silver", need);
    a.silver_essence = r.Levels<int32_t>("essence_silver", essence);
    a.gold_need = r.Levels<RPG::MegaInt>("need_gold", need);
    a.gold_essence = r.Levels<int32_t>("essence_gold", essence);
    list.push_back(std::move(a));
  });
  OwnerOf<AchivementsManager>("achievements").LoadAchivements(list);
}
