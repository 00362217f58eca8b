// The miracle panel: the shop's scrolling list (the urn area with its four
// slots, the essence items, the video row, the sale and offer rows), the
// urn drop dialog, the "NotEnoughEssence" text and the offer column. Places
// and sizes come from scenes/layout/miracle.h.
//
// There is no payment service: the sale, offer and promotion rows show what
// they hold with a disabled buy button and a caption saying so.
#include <functional>
#include <string>

#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/text.h"
#include "game/core/LanguageSystem.h"
#include "game/rewards/AdsSystem.h"
#include "game/rewards/CBtnsManager.h"
#include "game/rewards/DropUrnDialogView.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/UIUrnView.h"
#include "game/rewards/UrnSystem.h"
#include "game/ui/VFXManager.h"
#include "scenes/layout/miracle.h"
#include "scenes/layout/palette.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Object;
using engine::TextAnchor;
using engine::Vec2;
namespace L = layout::miracle;
namespace pal = layout::palette;

// The shared building blocks (scenes/ui_kit.h).
using kit::Img;
using kit::Picture;
using kit::Sprite;
using kit::Ui;

// The string is left empty here: the caller writes it, hangs a Translate on it, or stores the
// pointer so that a view can fill it. Returning the component rather than the object lets calls
// nest, as in Translate(Text(...), key). Sentences need kit::Wrap afterwards, since this sets up a
// single line.
engine::Text* Text(Object* parent, const std::string& name, Vec2 pos, Vec2 size, int font = pal::kBody,
                   Color color = pal::kText, TextAnchor align = TextAnchor::middle_center) {
  auto* t = Ui(parent, name, pos, size)->add_component<engine::Text>();
  t->font_size = font;
  t->alignment = align;
  t->color = color;
  t->vertical_overflow = engine::VerticalOverflow::overflow;
  // One line that shrinks rather than leave its rect (sentences wrap: kit::Wrap).
  kit::Shrink(t, kit::MinSize(t->font_size));
  return t;
}

// Only ties the label to its key through a TranslateItem; no string is looked up here. The same
// label comes back, so the result can still be wrapped or stored.
engine::Text* Translate(engine::Text* t, const std::string& key) {
  auto* item = t->object().add_component<TranslateItem>();
  item->obj_to_translate = t;
  item->key_name = key;
  return t;
}

engine::Button* Btn(Object* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite,
                    const std::string& key, std::function<void()> click) {
  Object* o = Ui(parent, name, pos, size);
  Img(o, sprite, {1, 1, 1, 1}, sprite == "button" || sprite == "button_accent");
  auto* b = o->add_component<engine::Button>();
  // An empty std::function throws when called, so it is never registered. SaleRow relies on this
  // by passing {}.
  if (click) b->on_click.add_listener(std::move(click));
  if (!key.empty()) {
    engine::Text* caption = Text(o, "caption", {0, 0}, size, pal::kSmall);
    // Replaces the fixed size given just above, so the caption follows the button's rectangle if
    // that changes later.
    caption->object().get_component<engine::RectTransform>()->stretch_to_parent();
    Translate(caption, key);
  }
  return b;
}

// A row's rectangle: stretched across the list, its offsets set by the layout.
Object* Row(Object* list, int view, ItemType type, int item, ShopManager* shop) {
  Object* o = engine::create_ui_object(list->engine(), "row_" + std::to_string(view), list);
  engine::RectTransform& r = engine::rect_of(*o);
  // Both anchors lie on the list's top edge and the pivot is the row's top centre, so a row spans
  // the list's width and a more negative y moves it further down, whatever the list's height.
  r.set_anchor_min({0.0f, 1.0f});
  r.set_anchor_max({1.0f, 1.0f});
  r.set_pivot({0.5f, 1.0f});
  if (type != ItemType::UrnArea) Img(o, "panel", {1, 1, 1, 1}, true);
  auto* row = o->add_component<ShopItemView>();
  row->rect = &r;
  row->type = type;
  row->id = item;
  // build_miracle_panel empties this list and then adds exactly one row for each view number, in
  // rising order, so item_views[v] is the row of view v. A branch that added two rows, or none,
  // would shift every later index.
  shop->item_views.emplace_back(row);
  return o;
}

// ----- the urn area -----

void UrnSlot(Object* area, int slot) {
  Object* o = Ui(area, "urn_slot_" + std::to_string(slot), {L::kSlotX[slot % 2], L::kSlotY[slot / 2]}, L::kSlotSize);
  auto* view = o->add_component<UIUrnView>();
  view->id = slot;
  view->slot_bg = Img(o, "urn_slot_empty");
  view->icon = Picture(o, "icon", L::kSlotIconPos, L::kSlotIconSize, "urn_bronze");
  // The position in this array is the index into view->states: 0 waiting, 1 ready, 2 empty, 3
  // locked. The children below are attached by those indexes, so reordering the names alone would
  // put the timer or the buttons on the wrong face.
  const char* kFaces[4] = {"waiting", "ready", "empty", "locked"};
  for (int f = 0; f < 4; ++f) {
    Object* face = Ui(o, kFaces[f], {0, 0}, L::kSlotSize);
    // Only the locked face starts visible; a slot shows it until something switches its state.
    face->set_active(f == 3);
    view->states[static_cast<size_t>(f)] = face;
  }
  Object* waiting = view->states[0].get();
  Object* ready = view->states[1].get();
  Object* locked = view->states[3].get();
  // The waiting and ready faces each carry a name label of their own. Both go into view->name, so
  // whoever sets the name has to write to every entry.
  view->name.emplace_back(Text(waiting, "name", L::kSlotNamePos, L::kSlotLabelSize, pal::kSmall));
  view->name.emplace_back(Text(ready, "name", L::kSlotNamePos, L::kSlotLabelSize, pal::kSmall));
  view->time_left = Text(waiting, "time_left", L::kSlotTimePos, L::kSlotLabelSize, pal::kBody, pal::kShock);
  // The click keeps a Ref and tests it before use instead of holding a bare pointer to the view.
  engine::Ref<UIUrnView> self(view);
  engine::Button* open_now = Btn(waiting, "btn_open_now", L::kSlotButtonPos, L::kSlotButtonSize, "button_accent", "", [self] {
    if (self) self->PremiumOpen();
  });
  Picture(&open_now->object(), "essence", {-60.0f, 0.0f}, {36.0f, 36.0f}, "icon_essence");
  view->cost = Text(&open_now->object(), "cost", {20.0f, 0.0f}, {120.0f, 40.0f}, pal::kBody);
  // Captures just the slot number and asks for the UrnSystem when pressed, so the button keeps no
  // pointer from build time and does nothing if there is no instance then.
  Btn(ready, "btn_open", L::kSlotButtonPos, L::kSlotButtonSize, "button_accent", "urn_open", [slot] {
    if (UrnSystem* urns = UrnSystem::Instance()) urns->OpenUrn(slot);
  });
  // OpenUrnSlot takes no slot number, so the choice of slot is the UrnSystem's and not this
  // button's. The price below is text fixed at build time, not read from the UrnSystem.
  engine::Button* buy = Btn(locked, "btn_buy_slot", L::kSlotButtonPos, L::kSlotButtonSize, "button", "", [] {
    if (UrnSystem* urns = UrnSystem::Instance()) urns->OpenUrnSlot();
  });
  Picture(&buy->object(), "essence", {-60.0f, 0.0f}, {36.0f, 36.0f}, "icon_essence");
  // The third slot costs 300, the fourth 1,500; only the first locked one is for sale.
  Text(&buy->object(), "price", {20.0f, 0.0f}, {120.0f, 40.0f}, pal::kBody)->text = slot == 2 ? "300" : "1500";
  // Entry 0 is the buy button, entry 1 the padlock picture, which is no button at all. Both are
  // children of the locked face, so they vanish with it whatever their own active flag says.
  view->btns[0] = &buy->object();
  view->btns[1] = &Picture(locked, "lock", {0.0f, 0.0f}, {90.0f, 110.0f}, "urn_lock")->object();
}

// ----- item rows -----

void ItemRow(Object* list, int view, ShopManager* shop) {
  // Items count from 0 and views from 1, because view 0 is the urn area. View 3 is item 2, with
  // the picture "mir_item_2" and the text keys "mir_name_03" and "mir_descr_03".
  const int item = view - 1;
  Object* o = Row(list, view, ItemType::Item, item, shop);
  ShopItemView* row = o->get_component<ShopItemView>();
  // The single leading zero holds for items 0 to 7, the ones built here; a tenth item would come
  // out as "010".
  const std::string n = "0" + std::to_string(item + 1);
  Picture(o, "icon", L::kItemIconPos, L::kItemIconSize, "mir_item_" + std::to_string(item));
  Translate(Text(o, "name", L::kItemNamePos, L::kItemTextSize, pal::kBody, pal::kShock, TextAnchor::middle_left), "mir_name_" + n);
  engine::Text* descr = Text(o, "descr", L::kItemDescrPos, L::kItemDescrSize, pal::kSmall, pal::kTextSecondary, TextAnchor::upper_left);
  kit::Wrap(descr);
  // The wisp row's text carries the boost and is written by the shop.
  if (view == 4)
    row->descr = descr;
  else
    Translate(descr, "mir_descr_" + n);
  // Only these two rows get a stock label, so code that walks all the rows must expect instock to
  // be unset on the others.
  if (view == 1 || view == 2)
    row->instock = Text(o, "instock", L::kItemStockPos, L::kItemTextSize, pal::kSmall, pal::kTextSecondary, TextAnchor::middle_left);
  engine::Button* buy = Btn(o, "btn_buy", L::kItemBuyPos, L::kItemBuySize, "white", "", [item] {
    if (ShopManager* s = ShopManager::Instance()) s->ShowMiracle(item);
  });
  // The button's own image is made fully transparent but keeps taking the touch. What the player
  // sees are the two faces below, and these have raycast_target off so that they don't catch the
  // press themselves.
  buy->object().get_component<engine::Image>()->color = {1, 1, 1, 0};
  // One face shows at a time, each with the price: bright when the essence
  // covers it, dimmed when not.
  for (int s = 0; s < 2; ++s) {
    Object* state = Ui(&buy->object(), s == 0 ? "can_buy" : "cannot_buy", {0, 0}, L::kItemBuySize);
    Img(state, s == 0 ? "button_accent" : "button", {1, 1, 1, s == 0 ? 1.0f : 0.6f}, true)->raycast_target = false;
    row->btn_buy_states[static_cast<size_t>(s)] = state;
    Picture(state, "essence", {-45.0f, 0.0f}, {34.0f, 34.0f}, "icon_essence");
    // The two arrays run in opposite order. With s = 0 the "can_buy" face is btn_buy_states[0] but
    // its label is price[1]; with s = 1 "cannot_buy" is btn_buy_states[1] and its label price[0].
    // Code that uses one index for both would address the hidden face.
    row->price[static_cast<size_t>(1 - s)] = Text(state, "price", {15.0f, 0.0f}, {100.0f, 40.0f}, pal::kBody, s == 0 ? pal::kText : pal::kTextSecondary);
  }
}

// A row whose goods are sold for money, which this game does not take.
void SaleRow(Object* list, int view, ItemType type, const std::string& key, ShopManager* shop, Object** glow) {
  // The id is -1 since no miracle item stands behind the row. The key drives the rest: "offer_1"
  // names its own picture and the texts "shop_offer_1" and "shop_offer_1_descr", while keys other
  // than the two offers share the "mir_pack" picture.
  Object* o = Row(list, view, type, -1, shop);
  Picture(o, "icon", L::kItemIconPos, L::kItemIconSize, key == "offer_1" || key == "offer_2" ? key : "mir_pack");
  Translate(Text(o, "name", L::kItemNamePos, L::kItemTextSize, pal::kBody, pal::kShock, TextAnchor::middle_left), "shop_" + key);
  engine::Text* descr = Translate(Text(o, "descr", L::kItemDescrPos, L::kItemDescrSize, pal::kSmall, pal::kTextSecondary,
                                       TextAnchor::upper_left),
                                  "shop_" + key + "_descr");
  kit::Wrap(descr);
  engine::Button* buy = Btn(o, "btn_buy", L::kItemBuyPos, L::kItemBuySize, "button", "", {});
  buy->interactable = false;
  Translate(Text(o, "not_here", {225.0f, -85.0f}, {200.0f, 30.0f}, 18, pal::kTextSecondary), "shop_not_here");
  // A null glow means the caller wants none, as for the promotion and the packs. Otherwise the
  // glow is made last, so it lies over the row's other children, and starts hidden; the caller
  // gets the object to switch it on.
  if (glow) {
    Object* g = Ui(o, "glow", {0, 0}, {660.0f, 280.0f});
    Img(g, "sale_glow")->raycast_target = false;
    g->set_active(false);
    *glow = g;
  }
}

}  // namespace

void build_miracle_panel(Object* panel, VFXManager* vfx) {
  engine::Engine& e = panel->engine();
  ShopManager* shop = ShopManager::Instance();
  UrnSystem* urns = UrnSystem::Instance();
  CBtnsManager* offers = CBtnsManager::Instance();
  // Checked before anything is created: with one of the three managers missing the panel stays
  // untouched, not half filled. They must therefore exist before this is called.
  if (!shop || !urns || !offers) return;

  // The order is the meaning: 0 to 2 are the urns in bronze, silver and gold, 3 is the locked slot
  // and 4 the empty one.
  urns->sprites = {Sprite(e, "urn_bronze"), Sprite(e, "urn_silver"), Sprite(e, "urn_gold"), Sprite(e, "urn_slot_locked"),
                   Sprite(e, "urn_slot_empty")};
  shop->mir_sprites.clear();
  for (int i = 0; i < 8; ++i) shop->mir_sprites.push_back(Sprite(e, "mir_item_" + std::to_string(i)));
  if (vfx) shop->mir_icon = vfx->item_icon;
  // Row only appends, so without this a second build would leave the old rows in front and break
  // the match between index and view number.
  shop->item_views.clear();

  // The viewport draws first, under the panel's title and counters.
  Object* viewport = Ui(panel, "MiracleScroll", L::kViewportPos, L::kViewportSize);
  viewport->set_sibling_index(0);
  // Rows scrolled past its edges are not drawn (nor touched) under the
  // counters or the tab bar.
  viewport->add_component<engine::RectMask>();
  // Clear, but it takes the touch: a drag that starts between rows scrolls too.
  Img(viewport, "white", {1.0f, 1.0f, 1.0f, 0.0f});
  auto* scroll = viewport->add_component<engine::ScrollRect>();
  Object* list = engine::create_ui_object(e, "shop_item_controller", viewport);
  engine::RectTransform& content = engine::rect_of(*list);
  // The list hangs from the middle of the viewport's top edge with a fixed width and no height
  // yet. Its rows are placed from its top edge, so they don't need the height, but scrolling does.
  content.set_anchor_min({0.5f, 1.0f});
  content.set_anchor_max({0.5f, 1.0f});
  content.set_size_delta({L::kListWidth, 0.0f});
  scroll->content = &content;
  shop->shop_item_controller = &content;

  Object* glows[2] = {nullptr, nullptr};
  // The order of the tests matters. Views 1 to 8 are taken as item rows before the layout's
  // constants are looked at, so the video, sale and promotion views have to lie above 8; what is
  // left over becomes a pack.
  for (int v = 0; v < L::kRows; ++v) {
    if (v == 0) {
      Object* area = Row(list, 0, ItemType::UrnArea, -1, shop);
      Translate(Text(area, "title", {0.0f, 315.0f}, {600.0f, 40.0f}, pal::kTitle), "urns_title");
      for (int slot = 0; slot < UrnSystem::kSlots; ++slot) UrnSlot(area, slot);
    } else if (v <= 8) {
      ItemRow(list, v, shop);
    } else if (v == L::kAdsView) {
      // The video row offers the same miracle as the item row at view 5: id 4 and "mir_item_4"
      // count from 0, the "05" in the text keys counts from 1.
      Object* o = Row(list, v, ItemType::Ads, 4, shop);
      ShopItemView* row = o->get_component<ShopItemView>();
      Picture(o, "icon", L::kItemIconPos, L::kItemIconSize, "mir_item_4");
      Translate(Text(o, "name", L::kItemNamePos, L::kItemTextSize, pal::kBody, pal::kShock, TextAnchor::middle_left), "mir_name_05");
      kit::Wrap(Translate(Text(o, "descr", L::kItemDescrPos, L::kItemDescrSize, pal::kSmall, pal::kTextSecondary,
                               TextAnchor::upper_left),
                          "mir_descr_05"));
      row->btn_see = &Btn(o, "btn_see", L::kItemBuyPos, L::kItemBuySize, "button_accent", "btn_see_video", [] {
                        if (AdsSystem* ads = AdsSystem::Instance()) ads->ShowAds();
                      })->object();
      // Lies exactly over the video button, so only one of the two should be active at a time; the
      // button is at the start.
      row->ads_wait = Text(o, "ads_wait", L::kItemBuyPos, L::kItemBuySize, pal::kSmall, pal::kTextSecondary);
      row->ads_wait->object().set_active(false);
    } else if (v == L::kSaleViews[0] || v == L::kSaleViews[1]) {
      // One number serves two counts: the second sale view gives offer 1, which fills glows[1] but
      // uses the key "offer_2".
      const int offer = v == L::kSaleViews[0] ? 0 : 1;
      SaleRow(list, v, ItemType::InnApp, "offer_" + std::to_string(offer + 1), shop, &glows[offer]);
    } else if (v == L::kPromoView) {
      SaleRow(list, v, ItemType::Promo, "promo", shop, nullptr);
    } else {
      // A pack's texts are keyed by its view number: v = 12 would ask for "shop_pack_12". Moving a
      // pack in the layout thus changes the keys it needs.
      SaleRow(list, v, ItemType::InnApp, "pack_" + std::to_string(v), shop, nullptr);
    }
  }
  // Every row starts hidden: the shop's start shows the listed ones.
  for (const auto& r : shop->item_views)
    if (ShopItemView* row = r.get()) row->object().set_active(false);

  // The pairing follows sale_views below: glow belongs to its first view, glow2 to its second.
  offers->glow = glows[0];
  offers->glow2 = glows[1];
  offers->miracle_scrollview = &content;
  offers->miracle_scroll = scroll;
  offers->sale_views = {L::kSaleViews[0], L::kSaleViews[1]};
}

void build_urn_dialog(Object* window) {
  engine::Engine& e = window->engine();
  engine::rect_of(*window).set_size_delta(L::kDialogSize);
  // Closing without a choice would lose the urn: the three choices are the way out.
  if (Object* close = window->find("close")) close->set_active(false);
  auto* view = window->add_component<DropUrnDialogView>();
  // Same order as the first three sprites in build_miracle_panel, so one urn kind can index both
  // lists.
  view->sprites = {Sprite(e, "urn_bronze"), Sprite(e, "urn_silver"), Sprite(e, "urn_gold")};
  view->illustration = Picture(window, "illustration", L::kDialogIllustrationPos, L::kDialogIllustrationSize, "urn_bronze");
  // These three labels get no translation key; their text is left to the dialog's view.
  view->name = Text(window, "name", L::kDialogNamePos, L::kDialogTextSize, pal::kTitle, pal::kShock);
  view->wait = Text(window, "wait", L::kDialogWaitPos, L::kDialogTextSize, pal::kBody);
  view->minus = Text(window, "minus", L::kDialogMinusPos, L::kDialogTextSize, pal::kBody, pal::kStamina);
  // The three choices only call the UrnSystem, and nothing here closes the window, so closing it
  // belongs to the code behind those calls.
  view->btn_open_now = &Btn(window, "btn_open_now", L::kDialogOpenNowPos, L::kDialogButtonSize, "button", "urn_open_now", [] {
                          if (UrnSystem* urns = UrnSystem::Instance()) urns->OpenNow();
                        })->object();
  view->btn_wait = &Btn(window, "btn_wait", L::kDialogWaitButtonPos, L::kDialogButtonSize, "button_accent", "urn_wait", [] {
                     if (UrnSystem* urns = UrnSystem::Instance()) urns->AddToWait();
                   })->object();
  view->btn_see_video = &Btn(window, "btn_see_video", {-90.0f, 175.0f}, L::kDialogButtonSize, "button_accent",
                             "btn_see_video", [] {
                               if (UrnSystem* urns = UrnSystem::Instance()) urns->SeeVideo();
                             })->object();
}

void build_not_enough_essence(Object* window) {
  engine::Text* t = Text(window, "msg", {0.0f, 30.0f}, {520.0f, 160.0f}, pal::kBody);
  kit::Wrap(t);
  Translate(t, "not_enough_essence");
}

void build_offer_column(Object* screen) {
  engine::Engine& e = screen->engine();
  CBtnsManager* offers = CBtnsManager::Instance();
  if (!offers) return;
  Object* column = Ui(screen, "OfferColumn", L::kOfferColumnPos, L::kOfferColumnSize);
  engine::RectTransform& r = engine::rect_of(*column);
  // Anchors and pivot all sit at the top left, so the layout's position is measured from the
  // screen's top left corner to the column's own. The column is handed over empty, as the
  // container for the offers' icons.
  r.set_anchor_min({0.0f, 1.0f});
  r.set_anchor_max({0.0f, 1.0f});
  r.set_pivot({0.0f, 1.0f});
  offers->container = &r;
  // Three entries for two pictures: 0 and 1 both show the first offer, 2 the second.
  offers->icons = {Sprite(e, "offer_1"), Sprite(e, "offer_1"), Sprite(e, "offer_2")};
}

}  // namespace scenes
