// The soul record: what survives a rebirth. Soul shards, and four soul
// characteristics bought with them, each a multiplier or share that combat
// reads ("dmg", "reward", "hp", "passive_dmg").
#pragma once

#include <string>

#include "game/character/OrderedMap.h"

class SoulCharacteristic {
 public:
  int lvl = 0;
  float val = 0.0f;
  int cost = 0;  // shards for the next level

  SoulCharacteristic() = default;
  SoulCharacteristic(int _lvl, float _val, int _cost) : lvl(_lvl), val(_val), cost(_cost) {}
};

class SoulInfo {
 public:
  OrderedMap<std::string, SoulCharacteristic> characteristics;
  // Gain per level of each key.
  OrderedMap<std::string, float> add_to_char;
  int soul_shards = 0;

  // Holds the four characteristics at their start values; a save section
  // replaces them when it loads.
  SoulInfo();

  void AddShards(int _count) { soul_shards += _count; }
  // False for a key the record does not hold.
  bool isShardsEnough(const std::string& _name) const;
  float GetCharacteristicValue(const std::string& _name) const;
  // One level of `_name`, when the record holds it and the shards cover it.
  void AddCharacteristic(const std::string& _name);
  // Shards for the level after `_lvl` (the price once `_lvl` is reached).
  static int CostOfLevel(int _lvl);

  std::string Save() const;
  // Reads the section whole, then replaces the record; on an error nothing
  // changes and the error goes to the caller.
  void Load(const std::string& _text);
};
