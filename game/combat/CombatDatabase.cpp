// The enemy roster's reader: "gameinfo/enemies/npc" into NPCSystem.
#include "game/combat/CombatDatabase.h"

#include "game/combat/NPCSystem.h"
#include "game/core/DatabaseRecord.h"

// Gathers the whole roster in a local list first, so NPCSystem takes it in one Load call. A
// document without matching records still reaches Load, with an empty list.
void ReadEnemies(const pugi::xml_document& doc) {
  std::vector<NPCInfo> list;
  // The lambda captures the list by reference, so it may only run while this function is on the
  // stack.
  db::ForEachRecord(doc, "gameinfo/enemies/npc", [&](const db::Record& r) {
    // A fresh NPCInfo for each record, so no value carries over from the one before.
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
    // Moved because n ends here; nothing may read it after this line.
    list.push_back(std::move(n));
  });
  db::OwnerOf<NPCSystem>("enemy records").Load(list);
}
