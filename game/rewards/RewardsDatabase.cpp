// The achievements' reader: "gameinfo/achivements/achiv" into
// AchivementsManager (a second read replaces the list and keeps progress).
#include "game/rewards/RewardsDatabase.h"

#include "game/core/DatabaseRecord.h"
#include "game/core/MegaInt.h"
#include "game/rewards/AchivementsManager.h"

// Turns each record into one AchivInfo: its id, its texts and, for bronze, silver and gold, one
// list of targets and one of essence amounts. Targets are parsed as MegaInt, essence as 32-bit
// integers. The list is complete before LoadAchivements gets it, so an exception in the middle of
// reading leaves the manager's current achievements as they were.
void ReadAchivements(const pugi::xml_document& doc) {
  std::vector<AchivInfo> list;
  db::ForEachRecord(doc, "gameinfo/achivements/achiv", [&](const db::Record& r) {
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
  db::OwnerOf<AchivementsManager>("achievements").LoadAchivements(list);
}
