// The giftstone slot tables from the game database. The inventory, the slots
// and the bonus formula join this manager with the giftstones.
#pragma once

#include <cstdint>
#include <vector>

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

class TalentsSystem : public SingletonCrossScene<TalentsSystem> {
 public:
  std::vector<SlotInfo> slots_list;

  // Appends every slot record, in order (the database reader calls it once).
  void LoadSlots(const std::vector<SlotInfo>& _slots_list);
  // Start-up and rebirth steps (the inventory and slots join with the giftstones).
  void Init() {}
  void StartNewGame() {}
};
