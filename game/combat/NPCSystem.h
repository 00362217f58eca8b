// The enemy roster from the game database. The draw of the next enemy joins
// this manager with the battle.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/MegaInt.h"
#include "engine/sprite.h"
#include "game/core/SingletonCrossScene.h"

// One roster entry (its position in the roster equals its id), or the enemy in play.
class NPCInfo {
 public:
  int32_t id = 0;
  std::string name;
  RPG::MegaInt hp;  // set by the draw, not by the database
  float armor = 0.0f;
  int32_t behaviour_type = 0;
  float exp = 0.0f;
  float hp_rate = 0.0f;
  float hp_regen = 0.0f;
  float dmg = 0.0f;
  float atk_speed = 0.0f;
  float crit_chanse = 0.0f;
  float crit_power = 0.0f;
  float agility = 0.0f;
  float vampiric = 0.0f;
  int32_t lunge = 0;
  int32_t strikes = 0;
  float kamikaze_time = 0.0f;
  float kamikaze_power = 0.0f;
  float resist_phys = 0.0f;
  float resist_fire = 0.0f;
  float resist_ice = 0.0f;
  float resist_poison = 0.0f;
  float resist_shock = 0.0f;
  float resist_stun = 0.0f;
  int32_t enemy_type = 0;  // the element, set by the draw
  int32_t death_spawn_card = 0;
  int32_t death_spawn_count = 0;
  float death_power = 0.0f;
};

class NPCSystem : public SingletonCrossScene<NPCSystem> {
 public:
  std::vector<NPCInfo> npc_list;
  // The level bands: each row lists roster positions.
  std::array<std::vector<int32_t>, 6> batch_monsters;

  void awake() override;

  // The roster becomes these records, in order (each read of the database).
  void Load(const std::vector<NPCInfo>& _npc_list);
  void GenerateBatchMonsters();
  // The record of the next enemy: the kind by the level band (with the
  // tutorial kamikaze and the returning killer), its element and base
  // hit points. Clears GameManager.return_mnstr.
  NPCInfo GetNewEnemy();
  // The record of roster position `npc_id` (clamped into the list, with a
  // log line) with the element `element`.
  NPCInfo BuildRecord(int32_t npc_id, int32_t element);
  // The picture of a kind at a strength tier (0..4), and its element overlay (1..4).
  engine::SpritePtr GetNPCSprite(int id, int power);
  engine::SpritePtr GetNPCElementSprite(int id, int element);

  // The sprite names the two functions load from the group "npc".
  static std::string BaseName(int id);
  static std::string SpriteName(int id, int power);
  static std::string ElementSpriteName(int id, int element);
  // Where the group "npc" lives under the asset roots.
  static constexpr const char* kAssetGroup = "Bundles/NPC/";
};
