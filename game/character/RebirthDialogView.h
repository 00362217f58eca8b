// The rebirth panel: three rows (damage, reward, passive damage), each with
// its value now, its value after one more level, its price and a buy button.
//
// The texts and the buttons' pictures are kept here as plain values; the
// panel's scene objects are bound to them when the screen is built.
#pragma once

#include <array>
#include <string>

#include "engine/object.h"

class RebirthDialogView : public engine::Behaviour {
 public:
  // Row keys, in row order.
  static constexpr std::array<const char*, 3> kRowKeys = {"dmg", "reward", "passive_dmg"};

  std::array<std::string, 3> before;  // current values
  std::array<std::string, 3> after;   // values after one more level
  std::array<std::string, 3> cost;    // prices in shards
  // The picture each buy button shows: one of btn_sprites.
  std::array<std::string, 3> btns;
  // 0: a button the shards do not cover, 1: one they cover.
  std::array<std::string, 2> btn_sprites = {"btn_soul_locked", "btn_soul_buy"};
  std::string all_shards;

  // Shown: fill the panel.
  void on_enable() override { UpdateText(); }
  void UpdateText();
  // The buy buttons' handler; each passes its row's key.
  void AddCharacteristic(const std::string& _name);
};
