/*
 * Runs the essence shop. Two index spaces meet here: item_views_ids lists panel rows in display
 * order, while items holds price and stock by item id. Load just stores the saved state; Init then
 * repairs the list, builds the items, lays out the rows and starts the timed routines. A purchase
 * goes through ShowMiracle, which checks, applies the effect and then takes the essence. The video
 * row's cooldown and the daily grant both follow the local clock.
 */
#include "game/rewards/ShopManager.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "game/cards/CardManager.h"
#include "game/combat/CombatServices.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/CoroutineUtil.h"
#include "game/core/Managers.h"
#include "game/character/RPGSystem.h"
#include "game/rewards/WispManager.h"
#include "game/ui/FrameServices.h"
#include "game/ui/VFXManager.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/text_format.h"
#include "platform/xml.h"

using RPG::MegaInt;

namespace {

double Now() { return engine::Engine::current().local_now(); }

UserInfo* User() {
  GameManager* gm = GameManager::Instance();
  return gm ? &gm->user : nullptr;
}

constexpr int kItemCount = 8;
constexpr int kMaxCardsInArm = 5;
constexpr int kMaxCardInDeck = 70;

// The stocks follow the card limits they raise, so a restart neither resets
// them nor lets a limit pass its maximum.
int ArmStock() {
  const CardManager* cards = Find<CardManager>();
  const int arm = cards ? cards->max_cards_in_arm : 3;
  // The limit 3, also assumed without a CardManager, leaves 2 slots to sell; 4 leaves 1, and 5 or
  // more leaves 0.
  return std::clamp(kMaxCardsInArm - arm, 0, 2);
}
int DeckStock() {
  const CardManager* cards = Find<CardManager>();
  const int deck = cards ? cards->max_card_in_deck : 30;
  // A deck limit of 30 leaves 40 places to sell, 45 leaves 25.
  return std::clamp(kMaxCardInDeck - deck, 0, 40);
}

}  // namespace

// ----- rows -----

void ShopItemView::UpdateContent() {
  ShopManager* shop = ShopManager::Instance();
  if (!shop) return;
  const std::string text = shop->GetStringPriceByID(id);
  for (const engine::Ref<engine::Text>& p : price)
    if (engine::Text* t = p.get()) t->set_text(text);
  const UserInfo* user = User();
  const int cost = shop->GetPriceByID(id);
  // A negative cost marks an item without an essence price, which must not look affordable to a
  // player with any balance. Exactly one of the two button states below is shown.
  const bool can = user && cost >= 0 && user->essence >= cost;
  if (engine::Object* o = btn_buy_states[0].get()) o->set_active(can);
  if (engine::Object* o = btn_buy_states[1].get()) o->set_active(!can);
  FrameServices& frame = FrameServices::Current();
  if (engine::Text* t = instock.get()) t->set_text(frame.GetLocalText("left") + ": " + std::to_string(shop->GetInStock(id)));
  if (view_id == 2) {
    RPGSystem* rpg = RPGSystem::Instance();
    const std::string boost = rpg ? rpg->GetWispBoost().ToString() : std::string("0");
    std::string format = frame.GetLocalText("mir_descr_04");
    // The current wisp boost takes the place of the first "{0}"; a translation without the
    // placeholder is shown unchanged.
    if (const size_t at = format.find("{0}"); at != std::string::npos) format.replace(at, 3, boost);
    if (engine::Text* t = descr.get()) t->set_text(format);
  }
}

void ShopItemView::UpdateWait(bool _wait, const std::string& _text) {
  engine::Object* see = btn_see.get();
  engine::Text* timer = ads_wait.get();
  if (_wait) {
    if (see && see->active_self()) see->set_active(false);
    if (timer) {
      timer->object().set_active(true);
      timer->set_text(FrameServices::Current().GetLocalText("left") + ": " + _text);
    }
  } else {
    if (timer && timer->object().active_self()) timer->object().set_active(false);
    if (see) see->set_active(true);
  }
}

// ----- list -----

std::vector<int32_t> ShopManager::FirstRunList(int _rows) {
  // The erase positions refer to the list as it shrinks, which is why 1 and 3 come twice: they
  // take out rows 1, 2, 5 and 6. Then the last three go. With 10 rows this leaves 0, 3, 4; with 19
  // rows it leaves 0, 3, 4 and 7 to 15.
  std::vector<int32_t> ids;
  for (int i = 0; i < _rows; ++i) ids.push_back(i);
  for (size_t pos : {1u, 1u, 3u, 3u})
    if (pos < ids.size()) ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(pos));
  for (int k = 0; k < 3 && !ids.empty(); ++k) ids.pop_back();
  return ids;
}

// Null for an index outside the panel and for a row whose reference is empty, so callers test the
// pointer and need no range check of their own.
ShopItemView* ShopManager::View(int _index) const {
  if (_index < 0 || static_cast<size_t>(_index) >= item_views.size()) return nullptr;
  return item_views[static_cast<size_t>(_index)].get();
}

bool ShopManager::IsListed(int _view) const {
  return std::find(item_views_ids.begin(), item_views_ids.end(), _view) != item_views_ids.end();
}

void ShopManager::ShowView(int _view, bool _shown) const {
  if (ShopItemView* v = View(_view)) v->object().set_active(_shown);
}

void ShopManager::Init() {
  const int rows = static_cast<int>(item_views.size());
  const bool has_save = platform::Preferences::instance().has_key("save");
  // A list that lost the urn area (or everything) is no list the panel can show.
  const bool usable = !item_views_ids.empty() && IsListed(0);
  if (!has_save || !usable) item_views_ids = FirstRunList(rows);
  // A panel without rows has nothing to check against, so the list is kept as it is. With 4 rows,
  // a saved 0, 2, 2, 9 becomes 0, 2.
  if (rows > 0) {
    // Saved indices must name rows of this panel, each once.
    std::vector<int32_t> checked;
    for (int32_t v : item_views_ids)
      if (v >= 0 && v < rows && std::find(checked.begin(), checked.end(), v) == checked.end()) checked.push_back(v);
    item_views_ids = checked;
  }
  // Has to come before UpdateItems and the sold-out tests below, which read prices and stocks from
  // items.
  GenerateItems();
  for (int32_t v : item_views_ids) {
    ShowView(v, true);
    // TickWait finds the video row through this index, so it must be known before the cooldown
    // routine starts.
    if (ShopItemView* view = View(v); view && view->type == ItemType::Ads) ads_view_id = v;
  }
  if (ads_wait) {
    ads_wait_end = std::min(ads_wait_end, Now() + kAdsWaitSeconds);
    start_routine("UpdateTime", UpdateTime());
  }
  // promo[8] records that row 18 was put in once, so a later Init with that record leaves the list
  // alone. On a first run with 19 rows it lands behind row 8: 0, 3, 4, 7, 8, 18, 9 and so on.
  if (!promo.contains(8)) {
    AddItemToShopToSpecialPos(18, 5);
    promo[8] = true;
  }
  // Sold-out items leave the list.
  if (items[0].instock == 0) RemoveItemView(1);
  if (items[1].instock == 0) RemoveItemView(2);
  UpdateItems();
  if (isDailyPromoEssence()) start_routine(DelayBeforeDailyPromo3Essence());
}

void ShopManager::GenerateItems() {
  // The position in this vector is the item id, so the order is fixed; clearing first keeps a
  // second call from shifting it. Each entry is price, then stock, with -1 for a stock that is not
  // counted. GetPriceByID works out the prices of items 0 and 1 from their stocks and ignores the
  // ones given here.
  items.clear();
  items.emplace_back(200, ArmStock());
  items.emplace_back(50, DeckStock());
  items.emplace_back(150, -1);
  items.emplace_back(100, -1);
  items.emplace_back(-1, -1);
  items.emplace_back(20, -1);
  items.emplace_back(25, -1);
  items.emplace_back(5, -1);
}

void ShopManager::UpdateItems() {
  // y is the top edge of the next row and grows more negative downwards. An urn area at -105
  // reaches down to -775 and puts the next row at -795; an item row there ends at -1015 and moves
  // y on to -1035.
  float y = -105.0f;
  row_tops_.clear();
  for (int32_t v : item_views_ids) {
    ShopItemView* view = View(v);
    if (!view) continue;
    // A row gets its view_id once, at its first layout, and keeps it when the list changes later.
    if (view->view_id == -1) view->view_id = id_increment++;
    engine::RectTransform* r = view->rect.get();
    float height = 0.0f;
    float step = 0.0f;
    float left = 14.0f;
    float right = -26.0f;
    switch (view->type) {
      case ItemType::UrnArea:
        height = 670.0f, step = 690.0f, left = 1.0f, right = -11.0f;
        break;
      case ItemType::Item:
        height = 220.0f, step = 240.0f;
        break;
      case ItemType::InnApp:
      case ItemType::Ritual:
      case ItemType::Ads:
        height = 260.0f, step = 300.0f;
        break;
      case ItemType::Promo:
        // This continues the loop over the rows, not just the switch: a promo row takes no space
        // and gets no entry in row_tops_.
        continue;
    }
    if (r) {
      r->set_offset_min({left, y - height});
      r->set_offset_max({right, y});
    }
    row_tops_[v] = y;
    if (view->type == ItemType::Item) view->UpdateContent();
    y -= step;
  }
  if (engine::RectTransform* c = shop_item_controller.get()) {
    // The container becomes as tall as the rows together and is moved down by half of that: y =
    // -1035 gives a height of 1035 and a position of -517.5.
    c->set_size_delta({640.0f, -y});
    c->set_anchored_position({0.0f, y * 0.5f});
  }
}

bool ShopManager::RowOffset(int _view, float& _top) const {
  auto it = row_tops_.find(_view);
  // Positions are those of the last UpdateItems. A row not laid out then gives false and leaves
  // _top untouched.
  if (it == row_tops_.end()) return false;
  _top = it->second;
  return true;
}

void ShopManager::UpdateItemContent() {
  for (int32_t v : item_views_ids)
    if (ShopItemView* view = View(v); view && view->type == ItemType::Item) view->UpdateContent();
}

void ShopManager::AddItemToShopToSpecialPos(int _id, int _pos) {
  if (!item_views.empty() && !View(_id)) {
    platform::log_warning("shop: no row " + std::to_string(_id) + " to list");
    return;
  }
  if (!IsListed(_id)) {
    // A negative position means the front and one past the end means the end. A row that is listed
    // already stays where it is.
    const size_t pos = std::min(static_cast<size_t>(std::max(_pos, 0)), item_views_ids.size());
    item_views_ids.insert(item_views_ids.begin() + static_cast<std::ptrdiff_t>(pos), _id);
    ShowView(_id, true);
  }
  UpdateItems();
}

void ShopManager::AddItemToShop(int _id) {
  if (!item_views.empty() && !View(_id)) return;
  if (!IsListed(_id)) {
    item_views_ids.push_back(_id);
    ShowView(_id, true);
  }
  UpdateItems();
}

void ShopManager::RemoveItemFromShop(int _id, ItemType _type) {
  for (auto it = item_views_ids.begin(); it != item_views_ids.end(); ++it) {
    ShopItemView* view = View(*it);
    // Here _id is the item id within a row type, unlike RemoveItemView, which takes the row's
    // index in the panel.
    if (view && view->type == _type && view->id == _id) {
      view->object().set_active(false);
      item_views_ids.erase(it);
      // erase has invalidated the iterator, so the loop must not go on with it.
      break;
    }
  }
  UpdateItems();
}

void ShopManager::RemoveItemView(int _id) {
  auto it = std::find(item_views_ids.begin(), item_views_ids.end(), _id);
  if (it == item_views_ids.end()) return;
  item_views_ids.erase(it);
  ShowView(_id, false);
  UpdateItems();
}

// ----- items -----

int ShopManager::GetPriceByID(int _id) const {
  if (_id < 0 || static_cast<size_t>(_id) >= items.size()) return -1;
  const int stock = items[static_cast<size_t>(_id)].instock;
  switch (_id) {
    case 0:
      // The first slot costs 200, the second 450. A stock of 0 gives a price of 0, so ShowMiracle
      // has to test the stock separately.
      return stock == 2 ? 200 : stock == 1 ? 450 : 0;
    case 1:
      // The price rises with each ten places sold: a stock of 40 to 31 costs 50, 30 to 21 costs
      // 100, 20 to 11 costs 150, and the last ten cost 200 each.
      if (stock > 30) return 50;
      if (stock > 20) return 100;
      if (stock > 10) return 150;
      return 200;
    case 4:
      return -1;
    default:
      return items[static_cast<size_t>(_id)].essence_price;
  }
}

std::string ShopManager::GetStringPriceByID(int _id) const {
  // Item 4 has no essence price, so GetPriceByID gives -1 for it; its row shows the fixed amount
  // 1000 in MegaInt's format instead.
  if (_id == 4) return MegaInt{1000}.ToString();
  return std::to_string(GetPriceByID(_id));
}

int ShopManager::GetInStock(int _id) const {
  if (_id < 0 || static_cast<size_t>(_id) >= items.size()) return 0;
  return items[static_cast<size_t>(_id)].instock;
}

void ShopManager::ShowMiracle(int _id) {
  FrameServices& frame = FrameServices::Current();
  CombatServices& services = CombatServices::Current();
  UserInfo* user = User();
  GameManager* gm = GameManager::Instance();
  // Items 4 and 5 have no effect to sell, and nothing is sold below cost.
  const int price = GetPriceByID(_id);
  if (!user || !gm || _id < 0 || _id >= kItemCount || _id == 4 || _id == 5 || price < 0) {
    platform::log_warning("shop: item " + std::to_string(_id) + " is not for sale");
    return;
  }
  if ((_id == 0 || _id == 1) && items[static_cast<size_t>(_id)].instock <= 0) {
    platform::log_warning("shop: item " + std::to_string(_id) + " is sold out");
    return;
  }
  if (user->essence < price) {
    frame.OpenWindow("NotEnoughEssence", true);
    return;
  }
  VFXManager* vfx = Find<VFXManager>();
  std::string text;
  // A case that cannot take effect returns from the method, which skips the payment below; a case
  // that breaks is paid for.
  switch (_id) {
    case 0:
    case 1: {
      CardManager* cards = CardManager::Instance();
      if (!cards) return;
      if (_id == 0) {
        cards->AddShopHandSlot();
        // The stock is worked out again from the raised limit rather than counted down, so the two
        // cannot drift apart.
        items[0].instock = ArmStock();
      } else {
        cards->max_card_in_deck = std::min(cards->max_card_in_deck + 1, kMaxCardInDeck);
        items[1].instock = DeckStock();
      }
      const int view = _id + 1;
      if (ShopItemView* v = View(view)) v->UpdateContent();
      if (items[static_cast<size_t>(_id)].instock == 0) RemoveItemView(view);
      break;
    }
    case 2:
      if (gm->now_ancientfury) {
        frame.OpenWindow("AncientFuryNowActive", true);
        return;
      }
      gm->StartAncientFury();
      text = frame.GetLocalText("miracle_03");
      break;
    case 3: {
      WispManager* wisps = Find<WispManager>();
      if (GameFlowManager* flow = GameFlowManager::Instance())
        flow->GetPassiveWisps(true, !(wisps && wisps->nowWhiteWispsDroped), false);
      text = frame.GetLocalText("miracle_04");
      break;
    }
    case 6: {
      DeadController* dead = DeadController::Instance();
      if (!dead || dead->count_death_marks <= 0) {
        frame.OpenAlert(frame.GetLocalText("alert_05"));
        return;
      }
      dead->DestroyDeathMark();
      text = frame.GetLocalText("miracle_07");
      break;
    }
    case 7: {
      // Hit points rest at hp x reduce_user_hp with death marks: that is the
      // most a refill can give.
      DeadController* dead = Find<DeadController>();
      // With hp 1000 and a factor of 0.8 a refill reaches 800, so a player already at 800 is
      // turned away without paying. Without a DeadController the factor is 1.
      const MegaInt reachable = user->hp * (dead ? dead->reduce_user_hp : 1.0f);
      if (!(user->cur_hp < reachable)) {
        frame.OpenAlert(frame.GetLocalText("alert_06"));
        return;
      }
      gm->RestoreUserHP();
      text = frame.GetLocalText("miracle_08");
      break;
    }
    default:
      break;
  }
  if (engine::Image* icon = mir_icon.get()) {
    if (static_cast<size_t>(_id) < mir_sprites.size()) icon->sprite = mir_sprites[static_cast<size_t>(_id)];
    if (engine::RectTransform* r = icon->object().get_component<engine::RectTransform>())
      r->set_size_delta({191.0f, 190.0f});
  }
  if (vfx) {
    if (engine::Text* t = vfx->effect_title.get()) t->set_text(frame.GetLocalText("mir_alert_01"));
    if (engine::Text* t = vfx->effect_text.get()) t->set_text(text);
  }
  // Paid after the effect has been applied. The labels and the rows are refreshed afterwards
  // because each buy button compares its price with the balance that is left.
  user->essence -= price;
  services.UpdateDustEssenceViews();
  UpdateItemContent();
  if (vfx) vfx->PlayFullScreenEffect(0, true);
}

// ----- the video row's cooldown -----

std::string ShopManager::WaitText(double _left) {
  // Whole seconds, rounded down, and nothing below zero: 599.9 becomes "09:59", 65 becomes "01:05"
  // and -3 becomes "00:00".
  const long long s = static_cast<long long>(std::floor(std::max(0.0, _left)));
  // Total minutes: a cooldown is never longer than ten.
  return platform::format_two_digits(static_cast<int>(s / 60)) + ":" + platform::format_two_digits(static_cast<int>(s % 60));
}

void ShopManager::SetWait() {
  ads_wait = true;
  ads_wait_end = Now() + kAdsWaitSeconds;
  // An inactive shop just stores the end time; Init starts the countdown when it finds ads_wait
  // set.
  if (object().active_in_hierarchy()) start_routine("UpdateTime", UpdateTime());
}

void ShopManager::TickWait() {
  const double now = Now();
  // A clock set back never stretches the cooldown past its ten minutes.
  ads_wait_end = std::min(ads_wait_end, now + kAdsWaitSeconds);
  ShopItemView* row = View(ads_view_id);
  if (now >= ads_wait_end) {
    // Clearing the flag is also what ends the loop in UpdateTime.
    ads_wait = false;
    if (row) row->UpdateWait(false, "");
    return;
  }
  if (row) row->UpdateWait(true, WaitText(ads_wait_end - now));
}

engine::Routine ShopManager::UpdateTime() {
  while (ads_wait) {
    co_await CoroutineUtil::WaitForRealTime(1.0f);
    TickWait();
  }
}

// ----- the daily grant -----

bool ShopManager::isDailyPromoEssence() const {
  if (!start_promo3) return false;
  const platform::DateTimeFields now = platform::datetime_fields(Now());
  const platform::DateTimeFields last = platform::datetime_fields(promo3_start_time);
  // Calendar dates are compared, not 24-hour spans: a grant at 23:59 allows the next one at 00:01.
  // The first field that differs decides, so a clock set back to an earlier date gives false.
  if (now.year != last.year) return now.year > last.year;
  if (now.month != last.month) return now.month > last.month;
  return now.day > last.day;
}

engine::Routine ShopManager::DelayBeforeDailyPromo3Essence() {
  co_await engine::seconds(3.0);
  if (UserInfo* user = User()) user->essence += 70;
  CombatServices& services = CombatServices::Current();
  services.UpdateDustEssenceViews();
  services.Drop(DROPVFX::Essence, "+70");
  // The date is recorded after the grant, so a routine that ends during the three seconds leaves
  // the day unused and the next Init can offer it again.
  SetPromo3DailyTime();
}

void ShopManager::SetPromo3DailyTime() {
  ++promo3_day_count;
  promo3_start_time = Now();
  // A count of 89 becomes 90 here, which ends the series: start_promo3 goes false and
  // isDailyPromoEssence then refuses from its first line.
  if (promo3_day_count >= 90) {
    promo3_day_count = -1;
    start_promo3 = false;
  }
}

// ----- save section -----

std::string ShopManager::Save() const {
  std::string s = "\t<ShopManager>\n\t\t<item_views_ids>\n";
  // The ids are written in display order, and Load keeps that order.
  for (int32_t v : item_views_ids) s += "\t\t\t<id>" + std::to_string(v) + "</id>\n";
  s += "\t\t</item_views_ids>\n\t\t<promo>\n";
  for (const auto& [key, val] : promo)
    s += "\t\t\t<item id=\"" + std::to_string(key) + "\">" + platform::format_bool(val) + "</item>\n";
  s += "\t\t</promo>\n";
  s += "\t\t<first_buy>" + platform::format_bool(first_buy) + "</first_buy>\n";
  s += "\t\t<ads_wait>" + platform::format_bool(ads_wait) + "</ads_wait>\n";
  s += "\t\t<ads_wait_end>" + platform::format_datetime(ads_wait_end) + "</ads_wait_end>\n";
  s += "\t\t<promo3_day_count>" + std::to_string(promo3_day_count) + "</promo3_day_count>\n";
  s += "\t\t<start_promo3>" + platform::format_bool(start_promo3) + "</start_promo3>\n";
  s += "\t\t<promo3_start_time>" + platform::format_datetime(promo3_start_time) + "</promo3_start_time>\n";
  s += "\t</ShopManager>\n";
  return s;
}

void ShopManager::Load(const std::string& _text) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  // Everything is read into locals first and assigned at the end, so a missing element or a bad
  // value throws while the shop still holds its former state.
  const auto required = [&](const char* path) {
    pugi::xml_node node = platform::select_node(doc, path);
    if (!node) throw platform::Error(std::string("ShopManager: missing ") + path);
    return platform::inner_text(node);
  };
  std::vector<int32_t> ids;
  for (const pugi::xml_node& n : platform::select_nodes(doc, "ShopManager/item_views_ids/id")) {
    const int32_t v = platform::parse_int(platform::inner_text(n));
    if (v < 0) throw platform::Error("ShopManager: view index " + std::to_string(v));
    ids.push_back(v);
  }
  std::map<int32_t, bool> read_promo;
  for (const pugi::xml_node& n : platform::select_nodes(doc, "ShopManager/promo/item")) {
    const int32_t key = platform::parse_int(platform::required_attribute(n, "id"));
    // emplace does not overwrite, so a second entry with the same id is reported instead of
    // silently losing to the first.
    if (!read_promo.emplace(key, platform::parse_bool(platform::inner_text(n))).second)
      throw platform::Error("ShopManager: promo " + std::to_string(key) + " twice");
  }
  const bool buy = platform::parse_bool(required("ShopManager/first_buy"));
  const bool wait = platform::parse_bool(required("ShopManager/ads_wait"));
  double wait_end = platform::parse_datetime(required("ShopManager/ads_wait_end"));
  int32_t day_count = promo3_day_count;
  bool promo3 = start_promo3;
  double promo3_time = promo3_start_time;
  // This element is optional and its absence keeps the current count and flag; where it is
  // present, start_promo3 becomes required.
  if (pugi::xml_node n = platform::select_node(doc, "ShopManager/promo3_day_count")) {
    day_count = platform::parse_int(platform::inner_text(n));
    promo3 = platform::parse_bool(required("ShopManager/start_promo3"));
  }
  if (pugi::xml_node n = platform::select_node(doc, "ShopManager/promo3_start_time"))
    promo3_time = platform::parse_datetime(platform::inner_text(n));
  // A clock set back never holds the video row for longer than its cooldown.
  wait_end = std::min(wait_end, Now() + kAdsWaitSeconds);
  item_views_ids = ids;  // Init checks them against the panel's rows
  promo = read_promo;
  first_buy = buy;
  ads_wait = wait;
  ads_wait_end = wait_end;
  promo3_day_count = day_count;
  start_promo3 = promo3;
  promo3_start_time = promo3_time;
}

void ShopManager::ResetToStart() {
  stop_routines("UpdateTime");
  // An empty list counts as unusable in Init, which then builds the first-run list even if a save
  // exists. The emptied promo map lets Init put row 18 in again.
  item_views_ids.clear();
  promo.clear();
  first_buy = true;
  ads_wait = false;
  ads_wait_end = 0.0;
  start_promo3 = false;
  promo3_day_count = -1;
  promo3_start_time = 0.0;
}
