// The giftstone slot tables from the game database. The inventory, the slots
// and the bonus formula join this manager with the giftstones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sprite.h"

#include "game/character/RPGCharacteristicMask.h"
#include "game/core/SingletonCrossScene.h"

// One row of a slot type's mask table: a gift kind or a rarity.
class GiftstoneInfo : public RPGCharacteristicMask {
 public:
  int32_t id = 0;
};

// One slot type: the rows by gift kind and by rarity, used by position.
class SlotInfo {
 public:
  int32_t id = 0;
  std::vector<GiftstoneInfo> giftstones;
  std::vector<GiftstoneInfo> rares;
};

// One owned giftstone.
class TalentInfo {
 public:
  int32_t id = 0;
  int32_t rare = 0;
  bool broken = false;
  int32_t lvl = 1;
};

class TalentsSystem : public SingletonCrossScene<TalentsSystem> {
 public:
  std::vector<SlotInfo> slots_list;
  // The giftstones owned, oldest first.
  std::vector<TalentInfo> inventory;
  // The sign slot whose giftstones the list shows.
  int32_t curent_slot = -1;

  void AddTalent(int _id, int _rare, bool _broken, int _lvl);
  // Inventory entry `index`; nullptr outside the inventory.
  const TalentInfo* GetTalentDetailsByID(int index) const;
  // The picture of inventory entry `index` (nullptr when none).
  engine::SpritePtr GetTalentSprite(int index) const;
  // The localized name of a characteristic key ("par_" + key).
  std::string GeLocalizationParamText(const std::string& key) const;

  // Appends every slot record, in order (the database reader calls it once).
  void LoadSlots(const std::vector<SlotInfo>& _slots_list);
  // Start-up and rebirth steps (the inventory and slots join with the giftstones).
  void Init() {}
  void StartNewGame() {}
};
