// The essence shop. (Joins with the rewards.)
#pragma once

#include "game/core/SingletonCrossScene.h"

class ShopManager : public SingletonCrossScene<ShopManager> {
 public:
  // Redraws the shop's rows.
  void UpdateItems() {}
};
