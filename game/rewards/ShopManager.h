// The essence shop: the scrolling list of the miracle panel (urn area,
// essence items, the video row, the sale rows), its layout, the purchases,
// the video row's cooldown, the daily essence grant and the "ShopManager"
// save section.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "game/core/SingletonCrossScene.h"

enum class ItemType : int { UrnArea = 0, Item = 1, InnApp = 2, Ritual = 3, Ads = 4, Promo = 5 };

class ShopItemInfo {
 public:
  int32_t id = -1;
  int32_t essence_price = 0;
  int32_t instock = -1;  // -1: unlimited

  ShopItemInfo() = default;
  ShopItemInfo(int32_t _price, int32_t _stock) : essence_price(_price), instock(_stock) {}
};

// One row of the list.
class ShopItemView : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rect;
  std::array<engine::Ref<engine::Text>, 2> price;
  engine::Ref<engine::Text> instock;
  engine::Ref<engine::Text> descr;
  ItemType type = ItemType::Item;
  int32_t id = -1;
  engine::Ref<engine::Object> btn_see;
  engine::Ref<engine::Text> ads_wait;
  // 0 can afford, 1 cannot.
  std::array<engine::Ref<engine::Object>, 2> btn_buy_states;
  int32_t view_id = -1;

  void UpdateContent();
  void UpdateWait(bool _wait, const std::string& _text);
};

class ShopManager : public SingletonCrossScene<ShopManager> {
 public:
  static constexpr double kAdsWaitSeconds = 10.0 * 60.0;

  std::vector<engine::Ref<ShopItemView>> item_views;
  engine::Ref<engine::RectTransform> shop_item_controller;
  engine::Ref<engine::Image> mir_icon;
  std::vector<engine::SpritePtr> mir_sprites;
  std::vector<int32_t> item_views_ids;
  std::vector<ShopItemInfo> items;
  int32_t id_increment = 0;
  bool ads_wait = false;
  double ads_wait_end = 0.0;
  int32_t ads_view_id = 0;
  bool start_promo3 = false;
  int32_t promo3_day_count = -1;
  double promo3_start_time = 0.0;
  std::map<int32_t, bool> promo;
  bool first_buy = true;

  void Init();
  void GenerateItems();
  void UpdateItems();
  void UpdateItemContent();
  int GetPriceByID(int _id) const;
  std::string GetStringPriceByID(int _id) const;
  int GetInStock(int _id) const;
  void ShowMiracle(int _id);
  void AddItemToShopToSpecialPos(int _id, int _pos);
  void AddItemToShop(int _id);
  void RemoveItemFromShop(int _id, ItemType _type);
  void RemoveItemView(int _id);
  void SetWait();
  engine::Routine UpdateTime();
  // One tick of the cooldown: ends it or shows the minutes and seconds left.
  void TickWait();
  bool isDailyPromoEssence() const;
  engine::Routine DelayBeforeDailyPromo3Essence();
  void SetPromo3DailyTime();

  // Where a listed view sits in the laid-out list (the top of its row,
  // negative downwards); nothing when it is not listed or not placed.
  bool RowOffset(int _view, float& _top) const;
  // The first-run list for `_rows` views.
  static std::vector<int32_t> FirstRunList(int _rows);
  // "mm:ss" of the cooldown left at `_now`, minutes counted in full.
  static std::string WaitText(double _left);

  std::string Save() const;
  void Load(const std::string& _text);
  void ResetToStart();

 private:
  ShopItemView* View(int _index) const;
  bool IsListed(int _view) const;
  void ShowView(int _view, bool _shown) const;
  // The view's laid-out tops, by view index, from the last layout.
  std::map<int32_t, float> row_tops_;
};
