/*
 * Fills two giftstone screens from TalentsSystem: a scrolling list with one row per inventory
 * stone, and a detail view of the stone named by curent_gift. GenerateItems rebuilds the list's
 * rows, while EquipTalent and ExtractTalent keep the rows and change only the space above them.
 * LayoutColumn measures the list area, so SetListArea has to run before it. In the detail screen
 * InitUI stores the stone's index in giftstone first, because ChangeTitle and GenerateParamText
 * look the stone up through it.
 */
#include "game/giftstones/GUITalentsScreen.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/character/RPGSystem.h"
#include "game/core/Managers.h"
#include "game/core/UserInfo.h"
#include "game/giftstones/GiftstoneTitle.h"
#include "game/giftstones/GiftstonesServices.h"
#include "game/giftstones/TalentViews.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "platform/log.h"

namespace {

// The list area's top edge below the panel's top: under the title alone, or
// under the set stone's view too.
constexpr float kListTop = -200.0f;
// Lies 363 units lower than kListTop, the room the set stone's view takes from the list.
constexpr float kListTopWithSetStone = -563.0f;
// The first row's top above the column's top (its card starts 20 below it).
constexpr float kFirstRowTop = 20.0f;

// An empty reference is skipped, so a scene without one of the buttons can still be refreshed.
void Show(engine::Object* o, bool show) {
  if (o) o->set_active(show);
}

std::string L(const std::string& key) { return FrameServices::Current().GetLocalText(key); }

}  // namespace

// ----- the list -----

void GUITalentsScreen::InitUI() {
  GUIManager* gui = Find<GUIManager>();
  if (!gui) return;
  // Each list is checked for length before it is indexed; a list that is too short leaves the
  // member as it was, and GenerateItems copes with an empty one.
  if (gui->prefabs.size() > 1) talent_prefab = gui->prefabs[1];
  if (gui->conteiners.size() > 1) talent_conteiner = gui->conteiners[1];
  if (gui->conteiners.size() > 2)
    active_talent = gui->conteiners[2] ? gui->conteiners[2]->object().get_component<ActiveTalentView>() : nullptr;
  if (!gui->scroll_views.empty()) scroll_view = gui->scroll_views[0];
  UpdateItems();
}

void GUITalentsScreen::UpdateItems() {
  first = false;
  GenerateItems();
}

void GUITalentsScreen::SetListArea(bool _with_set_stone) {
  if (engine::RectTransform* area = talent_conteiner.get()) {
    area->set_offset_min({0.0f, 0.0f});
    // The upper offset is negative: it pulls the top edge down from its anchor, while the zero
    // lower offset leaves the bottom edge in place.
    area->set_offset_max({0.0f, _with_set_stone ? kListTopWithSetStone : kListTop});
  }
}

void GUITalentsScreen::LayoutColumn() {
  engine::RectTransform* column = scroll_view.get();
  if (!column) return;
  engine::RectTransform* area = column->parent_rect();
  const float h = area ? area->size().y : 0.0f;
  min_scrollview_height = h;
  // Three rows give 20 - 270 * 3 = -790, so the column is 790 high unless the area is higher. The
  // row rectangles reach 50 further down, but the last card ends exactly there.
  const float rows_bottom = kFirstRowTop - kRowPitch * static_cast<float>(pool.size());
  // A short list still fills the area, and every list starts at its top.
  const float height = std::max(h, -rows_bottom);
  column->set_size_delta({kColumnWidth, height});
  // Moving the column down by half its height brings its top edge level with the area's top,
  // whatever the height.
  column->set_anchored_position({0.0f, -height / 2.0f});
}

void GUITalentsScreen::GenerateItems() {
  TalentsSystem* talents = TalentsSystem::Instance();
  if (!talents) return;
  // A negative result means that nothing is set in the slot; otherwise it is the inventory index
  // of the stone.
  const int set = talents->StoneInSlot(talents->curent_slot);
  if (set < 0) {
    if (ActiveTalentView* view = active_talent.get()) view->object().set_active(false);
    SetListArea(false);
  } else {
    SetListArea(true);
    if (ActiveTalentView* view = active_talent.get()) {
      view->object().set_active(true);
      view->Init(set);
    }
  }

  engine::RectTransform* column = scroll_view.get();
  // The old row objects are reached only through pool here, so they must be destroyed before it is
  // cleared.
  for (auto& row : pool)
    if (TalentView* v = row.get()) v->engine().destroy(&v->object());
  pool.clear();
  if (!column || !talent_prefab) {
    LayoutColumn();
    return;
  }
  engine::Engine& e = column->engine();
  float y = kFirstRowTop;
  for (int n = 0; n < static_cast<int>(talents->inventory.size()); ++n) {
    engine::Object* o = e.instantiate(talent_prefab, &column->object());
    o->transform().local_scale = {1.0f, 1.0f, 1.0f};
    TalentView* view = o->get_component<TalentView>();
    // The loop stops instead of skipping the row: the next copies come from the same template, and
    // a gap would shift pool against the inventory indices.
    if (!view) {
      platform::log_error("GUITalentsScreen: the row template has no TalentView");
      e.destroy(o);
      break;
    }
    // Row n lands at pool[n], the match RemoveBorderFromActiveTalent relies on when it takes an
    // inventory index as a position.
    pool.push_back(view);
    view->Init(n);
    engine::RectTransform& r = engine::rect_of(*o);
    r.set_anchored_position_3d({0.0f, 0.0f, 0.0f});
    // Row 0 spans 20 down to -300 and row 1 spans -250 down to -570: the rectangles overlap by 50
    // because the height is 320 and the pitch 270.
    r.set_offset_min({-20.0f, y - kRowHeight});
    r.set_offset_max({5.0f, y});
    y -= kRowPitch;
  }
  LayoutColumn();
}

// The rows are not rebuilt, only the area shrinks and the column is fitted to it, which also
// scrolls the list back to its top.
void GUITalentsScreen::EquipTalent(int _talent_id) {
  SetListArea(true);
  if (ActiveTalentView* view = active_talent.get()) {
    view->object().set_active(true);
    view->Init(_talent_id);
  }
  LayoutColumn();
}

void GUITalentsScreen::ExtractTalent() {
  SetListArea(false);
  if (ActiveTalentView* view = active_talent.get()) view->object().set_active(false);
  LayoutColumn();
}

void GUITalentsScreen::RemoveBorderFromActiveTalent(int _id) {
  if (_id < 0 || _id >= static_cast<int>(pool.size())) return;
  if (TalentView* view = pool[static_cast<size_t>(_id)].get()) view->RemoveBorder();
}

// ----- the detail screen -----

GUITalentDetailScreen::Marker GUITalentDetailScreen::MarkerOf(int _slot) {
  // The slots form three rings with even steps: 0 to 2 stand 120 degrees apart, 3 to 6 stand 90
  // apart and 7 to 11 stand 72 apart, though not in turning order. Slot 5, for example, gets 90
  // degrees and pivot 0.5.
  static const float kRotation[TalentsSystem::kSignSlots] = {0, 120, 240, 0, 270, 90, 180, 0, 72, 288, 144, 216};
  if (!TalentsSystem::IsSlot(_slot)) return {0.5f, 0.0f};
  return {_slot <= 2 ? 0.38f : 0.5f, kRotation[_slot]};
}

// Fills only the references that are still empty, so it can run at each refresh and keeps what was
// assigned earlier. The objects are known by their position in other_objs alone, so reordering
// that list breaks the screen.
void GUITalentDetailScreen::TakeObjects() {
  GUIManager* gui = Find<GUIManager>();
  if (!gui) return;
  const auto& objs = gui->other_objs;
  // Gives null past the end of the list, which lets every lookup below share one check.
  auto obj = [&](size_t k) -> engine::Object* { return k < objs.size() ? objs[k].get() : nullptr; };
  if (!talent_img)
    if (engine::Object* o = obj(0)) talent_img = o->get_component<engine::Image>();
  if (!sign_indicator)
    if (engine::Object* o = obj(1)) sign_indicator = &engine::rect_of(*o);
  if (!sign_indicator_img)
    if (engine::Object* o = obj(1)) sign_indicator_img = o->get_component<engine::Image>();
  if (!btn_insert) btn_insert = obj(2);
  if (!params_conteiner)
    if (engine::Object* o = obj(3)) params_conteiner = &engine::rect_of(*o);
  if (!param_row_prefab)
    if (engine::Object* o = obj(4))
      if (auto* holder = o->get_component<GiftParamRowTemplate>()) param_row_prefab = holder->make;
  if (!btn_insert_glow) btn_insert_glow = obj(5);
  for (size_t k = 0; k < btns.size(); ++k)
    if (!btns[k]) btns[k] = obj(6 + k);
  if (!sign_img)
    if (engine::Object* o = obj(12)) sign_img = o->get_component<engine::Image>();
}

void GUITalentDetailScreen::InitUI() {
  TakeObjects();
  TalentsSystem* talents = TalentsSystem::Instance();
  GUIManager* gui = Find<GUIManager>();
  if (!talents || !gui) return;

  const int slot = talents->curent_slot;
  // The slot must be valid before SignOfSlot's result indexes the sprite arrays; otherwise the
  // marker keeps its last look.
  if (TalentsSystem::IsSlot(slot)) {
    const int sign = TalentsSystem::SignOfSlot(slot);
    const Marker m = MarkerOf(slot);
    if (engine::Image* img = sign_indicator_img.get()) {
      img->sprite = talents->sign_indicators[static_cast<size_t>(sign)];
      if (img->sprite) img->set_native_size();
    }
    if (engine::RectTransform* r = sign_indicator.get()) {
      r->set_pivot({0.5f, m.pivot_y});
      r->transform().set_local_euler_angles({0.0f, 0.0f, m.rotation});
    }
    if (engine::Image* img = sign_img.get())
      if (sign_pictures[static_cast<size_t>(sign)]) img->sprite = sign_pictures[static_cast<size_t>(sign)];
  }

  giftstone = talents->curent_gift;
  InvSlot* stone = talents->GetTalentDetailsByID(giftstone);
  // Without a stone the texts and buttons stay as the last refresh left them, although the marker
  // has already moved.
  if (!stone) {
    platform::log_warning("GUITalentDetailScreen: no stone " + std::to_string(giftstone));
    return;
  }
  // A broken stone or one that is already set cannot be inserted, so the button is hidden for
  // both.
  Show(btn_insert.get(), !stone->broken && !talents->IsSet(giftstone));

  const RPG::MegaInt up = stone->GetUpgradePrice();
  const RPG::MegaInt repair = stone->GetRepairPrice();
  const int repair2 = talents->EssenceRepairPrice(giftstone);
  // Each price goes into two labels, the one ending in _d being for the unaffordable twin, so
  // either button shows the right amount.
  gui->SetText("L_gift_det_upgrade_cost", up.ToString());
  gui->SetText("L_gift_det_upgrade_cost_d", up.ToString());
  gui->SetText("L_gift_det_repair_cost", repair.ToString());
  gui->SetText("L_gift_det_repair_cost_d", repair.ToString());
  gui->SetText("L_gift_det_repair_cost2", std::to_string(repair2));
  gui->SetText("L_gift_det_repair_cost2_d", std::to_string(repair2));
  const char* rarity = RarityKey(stone->rare);
  gui->SetText("L_tal_det_rarity", *rarity ? L(rarity) : std::string());

  const UserInfo& user = GiftstonesServices::Current().User();
  // Having exactly the price is enough. The order must follow the button pairs in btns: upgrade,
  // dust repair, essence repair.
  const bool pays[3] = {!(user.dust < up), !(user.dust < repair), user.essence >= repair2};
  for (size_t k = 0; k < 3; ++k) {
    // Exactly one button of a pair is shown; k = 1 switches btns[2] and btns[3].
    Show(btns[2 * k].get(), pays[k]);
    Show(btns[2 * k + 1].get(), !pays[k]);
  }

  gui->SetText("L_tal_det_strength", std::to_string(stone->strength) + "/" + std::to_string(stone->max_strength));
  gui->SetText("L_tal_det_level", std::to_string(stone->lvl));
  const RPG::MegaInt need = stone->GetXPTable();
  gui->SetProgress("PB_det_tal_exp", RPGSystem::GetMegaIntPercent(stone->exp, need),
                   stone->exp.ToString() + "/" + need.ToString(), true);
  gui->SetText("L_tl_det_dust", L("dust_up") + " " + user.dust.ToString());
  gui->SetText("L_tl_det_essence", L("essence_up") + " " + std::to_string(user.essence));
  if (engine::Image* img = talent_img.get()) img->sprite = talents->GetTalentSprite(giftstone);
  ChangeTitle();
  GenerateParamText();
}

void GUITalentDetailScreen::ChangeTitle() {
  TalentsSystem* talents = TalentsSystem::Instance();
  GUIManager* gui = Find<GUIManager>();
  const InvSlot* stone = talents ? talents->GetTalentDetailsByID(giftstone) : nullptr;
  if (!stone || !gui) return;
  const GiftstoneTitleText title = GiftstoneTitle(stone->rare, stone->id);
  gui->SetText("L_tl_det_talent_name", title.text);
  gui->SetTextColor("L_tl_det_talent_name", title.color.r, title.color.g, title.color.b, title.color.a);
}

void GUITalentDetailScreen::GenerateParamText() {
  engine::RectTransform* parent = params_conteiner.get();
  if (!parent) return;
  MakeGiftParamRows(parent->engine(), param_row_prefab, parent, giftstone, true, pool);
}

void GUITalentDetailScreen::HideInsertBtn() {
  Show(btn_insert.get(), false);
  if (engine::Object* glow = btn_insert_glow.get(); glow && glow->active_self()) glow->set_active(false);
}
