// The essence shop. (Joins with the rewards.)
#pragma once

#include <utility>
#include <vector>

#include "game/core/SingletonCrossScene.h"

class ShopManager : public SingletonCrossScene<ShopManager> {
 public:
  // Goods placed by the onboarding: (item, position).
  std::vector<std::pair<int, int>> special_items;

  // Redraws the shop's rows.
  void UpdateItems() {}
  void Init() {}
  void AddItemToShopToSpecialPos(int _item, int _pos) { special_items.emplace_back(_item, _pos); }
};
