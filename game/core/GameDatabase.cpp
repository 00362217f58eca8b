// The game database reader: the resource "db" (assets/db.xml) parsed once and
// handed to the readers the subsystems registered (GameRegistry), each of
// which turns its record list into its owner's records. The level records are
// the frame's own.
#include <optional>

#include "engine/engine.h"
#include "game/core/DatabaseRecord.h"
#include "game/core/GameRegistry.h"
#include "game/core/LevelSystem.h"
#include "game/core/SaveLoadSystem.h"
#include "platform/error.h"
#include "platform/run_report.h"
#include "platform/xml.h"

void SaveLoadSystem::LoadDB() {
  try {
    std::optional<std::string> text = engine::Engine::current().resources().load_text("db");
    if (!text) throw platform::Error("game database: the resource \"db\" is missing");
    LoadDBText(*text);
    // Lists that read without an error but leave nothing to fight: the
    // battle would start half built.
    for (const char* path : {"gameinfo/levels/level", "gameinfo/enemies/npc"})
      if (!platform::select_node(xml_doc, path))
        throw platform::Error(std::string("game database: there is no record ") + path + " (the list is empty)");
  } catch (const std::exception& e) {
    // A broken installation: the game stops rather than play on half built,
    // and the save is not touched (it has not been read yet).
    platform::report_fatal(std::string("The game cannot start: its database is damaged (") + e.what() +
                           "). Reinstalling the game mends this; your saved game has not been touched.");
    throw;
  }
}

void SaveLoadSystem::LoadDBText(std::string_view db_text) {
  try {
    platform::parse_xml(xml_doc, db_text);
  } catch (const platform::Error& e) {
    throw platform::Error(std::string("game database: ") + e.what());
  }
  GameRegistry::Get().ReadDatabase(xml_doc);
}

void ReadLevels(const pugi::xml_document& doc) {
  std::vector<LevelInfo> levels;
  db::ForEachRecord(doc, "gameinfo/levels/level", [&](const db::Record& r) {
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
  db::OwnerOf<LevelSystem>("level records").Load(levels);
}
