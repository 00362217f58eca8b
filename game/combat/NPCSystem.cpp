/*
 * Chooses the next enemy for the user's level and builds its record from the roster. The band rows
 * hold roster positions; GetNewEnemy draws one, lets special cases replace it, settles the element
 * and passes both to BuildRecord, which copies the roster entry and adds the hit points.
 * GetNewEnemy needs a GameManager to exist, while BuildRecord falls back to level 1 without one.
 * The sprite functions stand apart and turn an id into an asset name.
 */
#include "game/combat/NPCSystem.h"

#include <algorithm>
#include <cstdio>

#include "engine/engine.h"
#include "game/character/RPGSystem.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/rewards/AdventureSystem.h"
#include "platform/log.h"

void NPCSystem::awake() { GenerateBatchMonsters(); }

void NPCSystem::Load(const std::vector<NPCInfo>& _npc_list) {
  // A second read of the database replaces the roster: a record's position
  // stays its id.
  npc_list = _npc_list;
}

void NPCSystem::GenerateBatchMonsters() {
  batch_monsters[0] = {0, 1, 2};
  batch_monsters[1] = {1, 3, 7, 10};
  batch_monsters[2] = {0, 2, 7, 11};
  batch_monsters[3] = {0, 1, 2, 3, 7};
  batch_monsters[4] = {0, 3, 5, 6, 4};
  // This row is filled by appending, so without the clear a second call would double it.
  batch_monsters[5].clear();
  for (int32_t i = 0; i < 12; ++i) batch_monsters[5].push_back(i);
}

namespace {

// Each limit is inclusive and the tests must stay in rising order: level 6 gives row 1, level 7
// row 2, level 25 and above row 5.
size_t BandRow(int level) {
  if (level <= 2) return 0;
  if (level <= 6) return 1;
  if (level <= 11) return 2;
  if (level <= 14) return 3;
  if (level <= 24) return 4;
  return 5;
}

}  // namespace

NPCInfo NPCSystem::GetNewEnemy() {
  // Row 0 stands for all six, as they are filled together; this covers a draw made before awake.
  if (batch_monsters[0].empty()) GenerateBatchMonsters();
  platform::Random& random = engine::Engine::current().random();
  GameManager* gm = GameManager::Instance();
  const int level = gm->user.cur_test_lvl;

  int32_t npc_id = 0;
  if (level < 3) {
    int pos = 0;
    // Position 0 keeps about 70% of the draws, and 1 and 2 share the rest, so the order within row
    // 0 matters.
    if (random.value() < 0.3f) pos = random.range_exclusive(1, 3);
    const std::vector<int32_t>& row = batch_monsters[0];
    npc_id = row[static_cast<size_t>(std::min(pos, static_cast<int>(row.size()) - 1))];
  } else {
    const std::vector<int32_t>& row = batch_monsters[BandRow(level)];
    const int size = static_cast<int>(row.size());
    int pos = random.range_exclusive(0, size);
    if (pos >= size) pos = size - 1;
    npc_id = row[static_cast<size_t>(pos)];
  }

  GameFlowManager* flow = GameFlowManager::Instance();
  if ((flow ? flow->state : 0) <= 0 && level == 1 && gm->cur_stage == 3) npc_id = 9;
  // Tested last, so a returning enemy wins over both the draw and position 9. Clearing the flag
  // limits it to one draw.
  if (gm->return_mnstr) {
    npc_id = gm->old_cur_enemy_id;
    gm->return_mnstr = false;
  }

  AdventureSystem* adventure = AdventureSystem::Instance();
  const int cur_adventure = adventure ? adventure->cur_adventure : -1;
  int32_t element = 0;
  // An adventure from 0 to 3 fixes the element as 1 to 4, whatever the level.
  if (cur_adventure >= 0 && cur_adventure <= 3) {
    element = cur_adventure + 1;
  } else if (level <= 10) {
    element = 0;
  } else if (level > 30) {
    // Zero is among the five results, so about one enemy in five still has no element.
    element = random.range_exclusive(0, 5);
  } else {
    // The chance of an element grows with the level. At level 18 it is 0.4, split over four
    // elements, so about 10% each.
    const float x = level <= 15 ? 0.25f : (level <= 20 ? 0.4f : 0.5f);
    if (x > random.value()) element = random.range_exclusive(1, 5);
  }

  return BuildRecord(npc_id, element);
}

NPCInfo NPCSystem::BuildRecord(int32_t npc_id, int32_t element) {
  GameManager* gm = GameManager::Instance();
  const int level = gm ? gm->user.cur_test_lvl : 1;
  NPCInfo info;
  // Must come before the clamp, which would give position -1 for an empty list. The record
  // returned has only its element set.
  if (npc_list.empty()) {
    platform::log_error("[NPCSystem] the roster is empty");
    info.enemy_type = element;
    return info;
  }
  if (npc_id < 0 || static_cast<size_t>(npc_id) >= npc_list.size()) {
    // With 12 entries, -2 becomes 0 and 15 becomes 11.
    const int32_t clamped = npc_id < 0 ? 0 : static_cast<int32_t>(npc_list.size()) - 1;
    platform::log_warning("[NPCSystem] roster position " + std::to_string(npc_id) + " outside the list of " +
                          std::to_string(npc_list.size()) + ", using " + std::to_string(clamped));
    npc_id = clamped;
  }
  const NPCInfo& entry = npc_list[static_cast<size_t>(npc_id)];
  // Fields are copied one by one, and those not listed keep their defaults. A new NPCInfo field
  // reaches the enemy only if it is added here.
  info.id = entry.id;
  info.name = entry.name;
  info.dmg = entry.dmg;
  info.hp_rate = entry.hp_rate;
  info.armor = entry.armor;
  info.crit_chanse = entry.crit_chanse;
  info.crit_power = entry.crit_power;
  info.agility = entry.agility;
  info.atk_speed = entry.atk_speed;
  info.resist_fire = entry.resist_fire;
  info.resist_ice = entry.resist_ice;
  info.resist_poison = entry.resist_poison;
  info.resist_shock = entry.resist_shock;
  info.resist_phys = entry.resist_phys;
  info.resist_stun = entry.resist_stun;
  info.kamikaze_power = entry.kamikaze_power;
  info.kamikaze_time = entry.kamikaze_time;
  // The enemy carries a tenth of the roster's value: 50 becomes 5.
  info.exp = entry.exp * 0.1f;
  if (RPGSystem* rpg = RPGSystem::Instance()) info.hp = rpg->GetEnemyHP(level);
  info.enemy_type = element;
  return info;
}

std::string NPCSystem::BaseName(int id) {
  // Ids count from 0 and asset names from 1: id 0 gives enemy_001, id 99 gives enemy_100.
  const int number = id + 1;
  char buffer[32];
  if (number < 100)
    std::snprintf(buffer, sizeof(buffer), "enemy_%03d", number);
  else
    std::snprintf(buffer, sizeof(buffer), "enemy_%d", number);
  return buffer;
}

std::string NPCSystem::SpriteName(int id, int power) {
  std::string name = BaseName(id);
  // Tier 0 adds _e1 and tier 4 adds _e5; a tier outside that range leaves the base name.
  if (power >= 0 && power <= 4) name += "_e" + std::to_string(power + 1);
  return name;
}

std::string NPCSystem::ElementSpriteName(int id, int element) {
  // The order follows the element numbers 1 to 4, so id 0 with element 2 gives enemy_001_ice.
  // Element 0 adds nothing.
  static const char* const kSuffix[] = {"_fire", "_ice", "_poison", "_lightning"};
  std::string name = BaseName(id);
  if (element >= 1 && element <= 4) name += kSuffix[element - 1];
  return name;
}

engine::SpritePtr NPCSystem::GetNPCSprite(int id, int power) {
  return engine::Engine::current().resources().load_sprite(std::string(kAssetGroup) + SpriteName(id, power));
}

engine::SpritePtr NPCSystem::GetNPCElementSprite(int id, int element) {
  return engine::Engine::current().resources().load_sprite(std::string(kAssetGroup) + ElementSpriteName(id, element));
}
