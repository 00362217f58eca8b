// The three buy buttons of the game panel: they show the affordable look
// while the player's dust covers the one price of the next level.
#pragma once

#include <vector>

#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/sprite.h"

class BuyBtnController : public engine::Behaviour {
 public:
  // 0 the normal look, 2 the affordable look (1 is not used).
  std::vector<engine::SpritePtr> sprites;
  std::vector<engine::Ref<engine::Image>> gamescreen_btn;

  void start() override { UpdateBtns(); }
  void UpdateBtns();
};
