/*
 * Keeps a saved list of granted offer ids and a column of buttons that shows some or all of them.
 * Init turns the ids into buttons according to how many days have passed since start_show_btn, so
 * a save has to be loaded before it runs; Load itself builds no buttons. A click travels from CBtn
 * back to the manager, which either opens the dead-end choice window or switches to tab 1 and runs
 * a timed scroll down the shop list. btns_ids and btns are separate: an offer can be granted while
 * it has no button.
 */
#include "game/rewards/CBtnsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "game/combat/DeadController.h"
#include "game/core/CoroutineUtil.h"
#include "game/core/Managers.h"
#include "game/core/Prefabs.h"
#include "game/rewards/ShopManager.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/TabControl.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

double Now() { return engine::Engine::current().local_now(); }

constexpr float kBtnX = 25.0f;
constexpr float kBtnStep = 120.0f;
constexpr float kBtnTop = -380.0f;
constexpr float kSaleMargin = 105.0f;  // the list's own top margin

}  // namespace

// ----- one button -----

void CBtn::Init(int _id) {
  // The click handler reads id when pressed, so running Init again changes what the button does;
  // bound_ keeps the listener from being added twice, which would handle one press twice.
  id = _id;
  if (CBtnsManager* manager = Find<CBtnsManager>())
    if (engine::Image* i = icon.get()) i->sprite = manager->GetIconSprite(_id);
  if (engine::Button* b = btn.get(); b && !bound_) {
    bound_ = true;
    b->on_click.add_listener(this, [this] { Click(); });
  }
}

void CBtn::Click() {
  if (CBtnsManager* manager = Find<CBtnsManager>()) manager->ClickOnBtn(id);
}

void CBtn::SetPos(float _x, float _y, float _z) {
  if (engine::RectTransform* r = trans.get()) r->set_anchored_position_3d({_x, _y, _z});
}

void CBtn::SetParent(engine::Object* _parent) {
  object().set_parent(_parent);
  object().transform().local_scale = {1.0f, 1.0f, 1.0f};
}

// ----- the column -----

engine::Object* CBtnsManager::BuildBtn(engine::Engine& _engine, engine::Object* _parent) {
  engine::Object* o = engine::create_ui_object(_engine, "cbtn_icon", _parent);
  engine::RectTransform& r = engine::rect_of(*o);
  // Anchors and pivot at the top left make SetPos count from the parent's top left corner, so
  // lower buttons have a more negative y. At 100 units high and a step of 120, neighbours stand 20
  // apart.
  r.set_anchor_min({0.0f, 1.0f});
  r.set_anchor_max({0.0f, 1.0f});
  r.set_pivot({0.0f, 1.0f});
  r.set_size_delta({100.0f, 100.0f});
  auto* image = o->add_component<engine::Image>();
  auto* button = o->add_component<engine::Button>();
  auto* cbtn = o->add_component<CBtn>();
  cbtn->trans = &r;
  cbtn->icon = image;
  cbtn->btn = button;
  return o;
}

double CBtnsManager::DefaultStart() { return platform::datetime_from_fields({1, 1, 1, 0, 0, 0}); }

CBtnsManager::CBtnsManager() {
  Prefabs::Register(kTemplatePath, &CBtnsManager::BuildBtn);
  btn_template_ = Prefabs::Load(kTemplatePath);
  start_show_btn = DefaultStart();
}

int CBtnsManager::DaysShown(double _now) const {
  const double days = std::floor((_now - start_show_btn) / 86400.0);
  if (days < 0.0) return 0;
  // Capped before the cast so that a huge difference still fits an int. The year 1 default gives
  // several hundred thousand days, far beyond the ten that start a new cycle.
  return static_cast<int>(std::min(days, 1e6));
}

void CBtnsManager::Init() {
  const double now = Now();
  const int days = DaysShown(now);
  // Buttons show while the count is 0 to 5, stay away from 6 to 9, and from 10 on the cycle
  // restarts now. At 5.9 days the floor is 5 and they show; at 6.0 they do not.
  if (days > 5) {
    if (days < 10 || btns_ids.empty()) return;
    start_show_btn = now;
  }
  // With two or more offers granted a single button is made, for offer 1 or 2 at even odds.
  if (btns_ids.size() > 1) {
    AddBtnVisual(engine::Engine::current().random().value() < 0.5f ? 1 : 2);
    return;
  }
  for (int32_t id : btns_ids) AddBtnVisual(id);
}

void CBtnsManager::AddBtn(int _id) {
  // An offer already held returns before the date is touched, so granting it again does not
  // prolong the cycle; a new one restarts the cycle for the whole list.
  if (std::find(btns_ids.begin(), btns_ids.end(), _id) != btns_ids.end()) return;
  start_show_btn = Now();
  btns_ids.push_back(_id);
  AddBtnVisual(_id);
}

void CBtnsManager::RemoveBtn(int _id) {
  for (auto it = btns.begin(); it != btns.end(); ++it) {
    CBtn* b = it->get();
    if (b && b->id == _id) {
      engine::Engine::current().destroy(&b->object());
      btns.erase(it);
      break;
    }
  }
  // References whose button is gone are dropped too, so UpdateBtnsPos leaves no gaps for them. The
  // id is then erased even if the offer had no button on show.
  std::erase_if(btns, [](const engine::Ref<CBtn>& b) { return !b; });
  if (auto it = std::find(btns_ids.begin(), btns_ids.end(), _id); it != btns_ids.end()) btns_ids.erase(it);
  UpdateBtnsPos();
}

void CBtnsManager::AddBtnVisual(int _id) {
  if (!btn_template_) btn_template_ = Prefabs::Load(kTemplatePath);
  engine::Object* parent = container ? &container->object() : &object();
  engine::Object* o = btn_template_ ? btn_template_(engine::Engine::current(), parent) : nullptr;
  CBtn* b = o ? o->get_component<CBtn>() : nullptr;
  if (!b) {
    platform::log_error("offers: the button template makes no button");
    return;
  }
  // Added to the list before SetPos, whose formula uses size() - 1: the first button lands at y
  // -380, the second at -500. UpdateBtnsPos uses the same formula and must change with it.
  btns.emplace_back(b);
  b->Init(_id);
  b->SetParent(parent);
  b->SetPos(kBtnX, -kBtnStep * static_cast<float>(btns.size() - 1) + kBtnTop, 0.0f);
}

void CBtnsManager::UpdateBtnsPos() {
  for (size_t i = 0; i < btns.size(); ++i)
    if (CBtn* b = btns[i].get()) b->SetPos(kBtnX, -kBtnStep * static_cast<float>(i) + kBtnTop, 0.0f);
}

engine::SpritePtr CBtnsManager::GetIconSprite(int _id) const {
  if (_id < 0 || static_cast<size_t>(_id) >= icons.size()) return nullptr;
  return icons[static_cast<size_t>(_id)];
}

void CBtnsManager::ClickOnBtn(int _id) {
  if (_id == 1 || _id == 2) {
    const bool promo1 = _id == 1;
    NavigationManager* nav = Find<NavigationManager>();
    // With the panel closed, the tab switch and the scroll are put off until the panel has had
    // time to open.
    if (nav && nav->isClosedGamePanel) {
      start_routine(DelayBeforeGamePanelOpened(promo1));
      return;
    }
    if (nav)
      if (TabControl* tc = nav->tab_control.get()) tc->Activate(1);
    start_routine("ScrollToSale", ScrollToSale(promo1));
    return;
  }
  if (_id == 0) {
    DeadController* dead = DeadController::Instance();
    // The shard counts are written before the window opens; if either object is absent the window
    // still opens, with its texts left as they were.
    if (GUIManager* gui = GUIManager::Instance(); gui && dead) {
      gui->SetText("L_count_shards_01", std::to_string(dead->GetShardsByLevel()));
      gui->SetText("L_count_shards_02", std::to_string(dead->GetShardsByCharacteristic()));
    }
    FrameServices::Current().OpenWindow("EndChoose", true);
  }
}

engine::Routine CBtnsManager::DelayBeforeGamePanelOpened(bool _promo1) {
  if (NavigationManager* nav = Find<NavigationManager>()) nav->GamePanelToggle();
  co_await CoroutineUtil::WaitForRealTime(0.9f);
  // Looked up again because the manager may have gone during the wait.
  if (NavigationManager* nav = Find<NavigationManager>())
    if (TabControl* tc = nav->tab_control.get()) tc->Activate(1);
  start_routine("ScrollToSale", ScrollToSale(_promo1));
}

float CBtnsManager::SaleTarget(bool _promo1, float _top_position) const {
  // The row's laid-out top, brought up to where the list's first row sits.
  float row_top = 0.0f;
  const ShopManager* shop = Find<ShopManager>();
  // Without a shop or a known row the target is the starting position, which makes the scroll's
  // span zero and leaves the list at its top.
  if (!shop || !shop->RowOffset(sale_views[_promo1 ? 0 : 1], row_top)) return _top_position;
  return _top_position + (-row_top - kSaleMargin);
}

void CBtnsManager::SetListPosition(float _y) {
  // Through the scroll view, which stops its coasting and keeps the list in
  // its limits, so the two never pull against each other.
  if (engine::ScrollRect* scroll = miracle_scroll.get()) {
    scroll->set_content_position({0.0f, _y});
  } else if (engine::RectTransform* r = miracle_scrollview.get()) {
    r->set_anchored_position({0.0f, _y});
  }
}

engine::Routine CBtnsManager::ScrollToSale(bool _promo1) {
  engine::RectTransform* list = miracle_scrollview.get();
  if (!list) co_return;
  float fraction = 0.0f;
  // The start is minus half the list's height. For height 2000 and a row top of -1305, h is -1000,
  // the target is -1000 + 1305 - 105 = 200 and span is -1200, so half way the list is at -400 and
  // at the end at 200.
  const float h = -0.5f * list->rect().height;
  const float span = h - SaleTarget(_promo1, h);
  SetListPosition(h);
  co_await CoroutineUtil::WaitForRealTime(0.7f);
  while (fraction <= 1.0f) {
    co_await CoroutineUtil::WaitForRealTime(0.02f);
    fraction += 0.1f;
    // Repeated additions of 0.1 do not sum to exactly 1, so the fraction is clamped to land on the
    // target without overshooting.
    SetListPosition(h - std::min(fraction, 1.0f) * span);
  }
  if (engine::Object* g = (_promo1 ? glow : glow2).get()) g->set_active(true);
}

// ----- save section -----

std::string CBtnsManager::Save() const {
  std::string s = "\t<CBtnsManager>\n\t\t<btns>\n";
  for (int32_t id : btns_ids) s += "\t\t\t<btn>" + std::to_string(id) + "</btn>\n";
  s += "\t\t</btns>\n";
  s += "\t\t<start_show_btn>" + platform::format_datetime(start_show_btn) + "</start_show_btn>\n";
  s += "\t</CBtnsManager>\n\n";
  return s;
}

void CBtnsManager::Load(const std::string& _text) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  // Works on copies that are assigned at the end, so a throw part way changes nothing. Saved ids
  // are merged into those already held, without duplicates, and a missing date keeps the current
  // one.
  std::vector<int32_t> ids = btns_ids;
  for (const pugi::xml_node& n : platform::select_nodes(doc, "CBtnsManager/btns/btn")) {
    const int32_t id = platform::parse_int(platform::inner_text(n));
    // An offer with no icon would be a blank button that does nothing.
    if (id < 0 || id > 2) throw platform::Error("CBtnsManager: offer " + std::to_string(id));
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  double start = start_show_btn;
  if (pugi::xml_node n = platform::select_node(doc, "CBtnsManager/start_show_btn"))
    start = platform::parse_datetime(platform::inner_text(n));
  btns_ids = ids;
  start_show_btn = start;
}

void CBtnsManager::ResetToStart() {
  for (const engine::Ref<CBtn>& b : btns)
    if (CBtn* c = b.get()) engine::Engine::current().destroy(&c->object());
  // Clears buttons and ids together; with no ids and the year 1 date, Init then returns without
  // showing anything.
  btns.clear();
  btns_ids.clear();
  start_show_btn = DefaultStart();
}
