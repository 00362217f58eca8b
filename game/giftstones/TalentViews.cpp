/*
 * Fills the giftstone list rows, the panel of the set stone and their bonus lines from
 * TalentsSystem, and turns their button presses into calls on it. Each Init looks its stone up
 * afresh by index and stops early when there is none. Bonus lines are computed for curent_slot, so
 * that slot has to be chosen before Init runs. The detail screen and the extraction prompt learn
 * their stone from curent_gift and selected_gift, which are written before either is opened.
 */
#include "game/giftstones/TalentViews.h"

#include "engine/engine.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/core/Managers.h"
#include "game/giftstones/GiftstoneTitle.h"
#include "game/giftstones/GiftstonesServices.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/ui/FrameServices.h"
#include "game/ui/NavigationManager.h"

namespace {

engine::Color Rgb(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// The element looks of a bonus row: icon position (list rows only) and value colour.
struct ElementLook {
  engine::Vec3 icon_pos;
  engine::Color value;
};
// Read with the element type minus one, the same index as mini_icons, so both must keep the order
// fire, ice, poison, shock.
const ElementLook kElements[4] = {
    {{0.0f, -14.0f, 0.0f}, Rgb(252, 121, 3)},
    {{0.0f, -20.0f, 0.0f}, Rgb(3, 202, 252)},
    {{0.0f, -20.0f, 0.0f}, Rgb(150, 204, 65)},
    {{0.0f, -20.0f, 0.0f}, Rgb(235, 248, 168)},
};

// The row's background: more opaque while its stone is set.
constexpr int kBgAlphaSet = 196;
constexpr int kBgAlphaFree = 96;

// Widget references are optional throughout: one that resolves to null is skipped.
void Show(const engine::Ref<engine::Object>& o, bool show) {
  if (engine::Object* obj = o.get()) obj->set_active(show);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* text = t.get()) text->set_text(s);
}

std::string L(const std::string& key) { return FrameServices::Current().GetLocalText(key); }

TalentsSystem* Talents() { return TalentsSystem::Instance(); }

void SetTitle(const engine::Ref<engine::Text>& t, const InvSlot& stone) {
  engine::Text* text = t.get();
  if (!text) return;
  const GiftstoneTitleText title = GiftstoneTitle(stone.rare, stone.id);
  text->set_text(title.text);
  text->set_color(title.color.color());
}

// The experience and strength bars and the level of a stone; `at_once` sets
// the bars without their trail (ControlInit).
void SetBars(InvSlot& stone, ProgressBarControl* exp, ProgressBarControl* strength, const engine::Ref<engine::Text>& lvl,
             const engine::Ref<engine::Object>& broken_label, bool at_once) {
  // GetXPTable can grow the stone's cached table, which is why the stone is taken by non-const
  // reference.
  const float e = RPGSystem::GetMegaIntPercent(stone.exp, stone.GetXPTable());
  if (exp) {
    if (at_once)
      exp->ControlInit(e);
    else
      exp->SetValue(e, false);
  }
  if (strength) {
    // A broken stone hides its strength bar, and the ratio is worked out for a whole stone only.
    // Strength 20 of 50 gives 0.4; the casts keep the integer division from yielding 0.
    strength->object().set_active(!stone.broken);
    if (!stone.broken) {
      const float s = static_cast<float>(stone.strength) / static_cast<float>(stone.max_strength);
      if (at_once)
        strength->ControlInit(s);
      else
        strength->SetValue(s, false);
    }
  }
  Show(broken_label, stone.broken);
  SetText(lvl, L("lvl2") + ": " + std::to_string(stone.lvl));
}

}  // namespace

// ----- bonus rows -----

void GiftParamRow::Init(const std::string& _name, const std::string& _val, int _type, bool _det) {
  engine::Image* icon = element_icon.get();
  engine::RectTransform* vr = val_rect.get();
  engine::Text* v = val.get();
  // Type 0 is a bonus without an element: no icon, a white value, and in list rows the value at x
  // 0 instead of 26 to the left.
  if (_type == 0) {
    if (icon) icon->object().set_active(false);
    if (!_det && vr) vr->set_anchored_position_3d({0.0f, -20.0f, 0.0f});
    if (v) v->set_color(Rgb(255, 255, 255));
  } else {
    if (!_det && vr) vr->set_anchored_position_3d({-26.0f, -20.0f, 0.0f});
    if (icon) icon->object().set_active(true);
    // The range check guards the index into kElements and mini_icons. A type above 4 or below 0
    // still shows the icon, but with whatever sprite and colours the row already has.
    if (_type >= 1 && _type <= 4) {
      const ElementLook& look = kElements[_type - 1];
      if (icon) {
        if (TalentsSystem* t = Talents()) icon->sprite = t->mini_icons[static_cast<size_t>(_type - 1)];
        if (icon->sprite) icon->set_native_size();
        if (!_det) icon->rect_transform().set_anchored_position_3d(look.icon_pos);
      }
      if (v) v->set_color(look.value);
    }
  }
  if (engine::Text* n = name.get()) n->set_text(_name);
  if (v) v->set_text(_val);
}

// Only the upper offset depends on _pos. With the -30 step of MakeGiftParamRows, row 0 gets 24,
// row 1 gets -6 and row 2 gets -36.
void GiftParamRow::SetPos(float _pos) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  r->set_anchored_position_3d({0.0f, 0.0f, 0.0f});
  r->set_offset_min({0.0f, 0.0f});
  r->set_offset_max({0.0f, _pos + 24.0f});
}

void MakeGiftParamRows(engine::Engine& _e, const engine::Template& _prefab, engine::RectTransform* _parent, int _inv_id,
                       bool _det, std::vector<engine::Ref<GiftParamRow>>& _pool) {
  // The old rows go before anything is checked, so a missing template, parent or manager leaves an
  // empty list, not the bonuses of an earlier stone.
  for (auto& row : _pool)
    if (GiftParamRow* r = row.get()) _e.destroy(&r->object());
  _pool.clear();
  TalentsSystem* talents = Talents();
  RPGSignManager* signs = RPGSignManager::Instance();
  if (!_prefab || !_parent || !talents || !signs) return;
  int c = 0;
  for (const auto& [key, p] : talents->GetParams(_inv_id, talents->curent_slot)) {
    engine::Object* o = _e.instantiate(_prefab, &_parent->object());
    o->transform().local_scale = {1.0f, 1.0f, 1.0f};
    GiftParamRow* row = o->get_component<GiftParamRow>();
    if (!row) continue;
    _pool.push_back(row);
    row->SetPos(static_cast<float>(c) * -30.0f);
    row->Init(talents->GeLocalizationParamText(key), signs->GetCharacteristicString(key, p.val), p.type, _det);
    // Counts placed rows only, so an instance skipped above leaves no gap in the column.
    ++c;
  }
}

// ----- a row of the list -----

void TalentView::Init(int _id_in_inventory) {
  id_in_inventory = _id_in_inventory;
  TalentsSystem* talents = Talents();
  InvSlot* stone = talents ? talents->GetTalentDetailsByID(id_in_inventory) : nullptr;
  if (!stone) return;
  Show(btn_more_glow, GiftstonesServices::Current().FlowState() < 15);
  if (engine::Image* i = img.get()) i->sprite = talents->GetTalentSprite(id_in_inventory);
  SetTitle(text_name, *stone);
  GenerateParamText();
  // InsertTalent refuses a broken stone, so its button is hidden. A whole stone in no slot passes
  // both checks untouched and keeps the look the row already has.
  if (stone->broken) Show(btn_insert, false);
  if (talents->IsSet(id_in_inventory)) {
    Show(btn_insert, false);
    Show(btn_extract, true);
    Show(border, true);
    if (engine::Image* b = bg.get()) b->set_color(Rgb(255, 255, 255, kBgAlphaSet));
  }
  SetBars(*stone, pb_exp.get(), pb_strength.get(), lvl, broken_label, true);
  // Matched to text_to_translate by position. The loop runs over that array's size, so a sixth
  // text without a sixth key would read past the end here.
  static const char* kKeys[5] = {"more_up", "insert", "extract", "broken", "gift_durability"};
  for (size_t k = 0; k < text_to_translate.size(); ++k) SetText(text_to_translate[k], L(kKeys[k]));
}

// The rows show what the stone gives in the edited slot, even when it is set in another one. With
// slot 4 being edited, the multiplier is 0.5 whatever slot holds the stone.
void TalentView::GenerateParamText() {
  MakeGiftParamRows(engine(), param_row_prefab, params_conteiner.get(), id_in_inventory, false, pool);
}

void TalentView::RemoveBorder() {
  Show(btn_extract, false);
  Show(border, false);
  Show(btn_insert, true);
  if (engine::Image* b = bg.get()) b->set_color(Rgb(255, 255, 255, kBgAlphaFree));
}

// The vertical offsets come from the inventory index, so id_in_inventory must be set first. Stone
// 2 gets -830 and -510: each row is 320 high and starts 270 below the one before.
void TalentView::SetPos(float _posy) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  const float n = static_cast<float>(id_in_inventory);
  r->set_anchored_position_3d({0.0f, _posy, 0.0f});
  r->set_offset_min({-20.0f, -270.0f * n - 290.0f});
  r->set_offset_max({5.0f, 30.0f - 270.0f * n});
}

void TalentView::Insert() {
  FrameServices::Current().RunSFX(12, -1.0f);
  TalentsSystem* talents = Talents();
  // The row takes on its set look only once the system has accepted the stone; a refusal leaves
  // the buttons as they were.
  if (!talents || !talents->InsertTalent(id_in_inventory)) return;
  Show(btn_insert, false);
  Show(btn_extract, true);
  Show(border, true);
  if (engine::Image* b = bg.get()) b->set_color(Rgb(255, 255, 255, kBgAlphaSet));
}

void TalentView::Extract() {
  TalentsSystem* talents = Talents();
  if (!talents) return;
  // Nothing is taken out yet. The prompt's confirmation calls TalentsSystem::ExtractTalent(),
  // which reads this index.
  talents->selected_gift = id_in_inventory;
  FrameServices::Current().OpenWindow("ExtractGiftstonePrompt", true);
}

void TalentView::OpenDetails() {
  FrameServices::Current().RunSFX(12, -1.0f);
  TalentsSystem* talents = Talents();
  if (!talents) return;
  talents->curent_gift = id_in_inventory;
  if (NavigationManager* nav = Find<NavigationManager>()) nav->OpenTalentDetails();
}

// ----- the set stone -----

void ActiveTalentView::Init(int _id_in_inventory) {
  id_in_inventory = _id_in_inventory;
  TalentsSystem* talents = Talents();
  InvSlot* stone = talents ? talents->GetTalentDetailsByID(id_in_inventory) : nullptr;
  // The new index is already stored here, while the picture, bonus rows and bars still show what
  // they showed before.
  if (!stone) return;
  if (engine::Image* i = img.get()) i->sprite = talents->GetTalentSprite(id_in_inventory);
  SetTitle(text_name, *stone);
  GenerateParamText();
  // Passing false sends the bars through SetValue, where a list row uses ControlInit.
  SetBars(*stone, pb_exp.get(), pb_strength.get(), lvl, broken_label, false);
}

void ActiveTalentView::GenerateParamText() {
  MakeGiftParamRows(engine(), param_row_prefab, params_conteiner.get(), id_in_inventory, false, pool);
}

void ActiveTalentView::Extract() {
  TalentsSystem* talents = Talents();
  if (!talents) return;
  talents->selected_gift = id_in_inventory;
  FrameServices::Current().OpenWindow("ExtractGiftstonePrompt", true);
}

void ActiveTalentView::OpenDetails() {
  FrameServices::Current().RunSFX(12, -1.0f);
  TalentsSystem* talents = Talents();
  if (!talents) return;
  talents->curent_gift = id_in_inventory;
  if (NavigationManager* nav = Find<NavigationManager>()) nav->OpenTalentDetails();
}
