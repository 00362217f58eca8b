// The rebirth panel: three rows (damage, reward, passive damage), each with
// its value now, its value after one more level, its price and a buy button.
//
// The texts and the buttons' pictures are kept here as plain values; the
// panel's scene objects are bound to them when the screen is built.
#pragma once

#include <array>
#include <string>

#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/text.h"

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

  // The panel's scene objects the values above are shown in (any may be unset).
  std::array<engine::Ref<engine::Text>, 3> before_labels;
  std::array<engine::Ref<engine::Text>, 3> after_labels;
  std::array<engine::Ref<engine::Text>, 3> cost_labels;
  std::array<engine::Ref<engine::Image>, 3> btn_images;
  // The pictures named by btn_sprites, in the same order.
  std::array<engine::SpritePtr, 2> btn_pictures;
  engine::Ref<engine::Text> all_shards_label;

  // Shown: fill the panel.
  void on_enable() override { UpdateText(); }
  void UpdateText();
  // Writes the values into the panel's objects.
  void ShowValues();
  // The buy buttons' handler; each passes its row's key.
  void AddCharacteristic(const std::string& _name);
};
