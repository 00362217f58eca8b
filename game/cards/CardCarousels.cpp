/*
 * Moves five card views over a longer list for the deck, the bestiary and a booster's cards. Each
 * frame update chooses a finger and passes it to Drag, which slides and fades the views and, after
 * a full pull, calls StepBackward or StepForward; Next and Preview reach the same steps through
 * routines. A step rotates the views, has the subclass's LoadEntry load the incoming entry and
 * moves curent_value, the index in the centre. SetUpSlots must run before any movement, because it
 * fills the tables of transforms and rest places that the movement code indexes.
 */
#include "game/cards/CardCarousels.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/input.h"
#include "engine/screen.h"
#include "game/cards/CardManager.h"
#include "game/cards/MonsterCardManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/NPCSystem.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "platform/text_format.h"

namespace {

engine::Vec2 ScreenSize() {
  const engine::ScreenInfo s = engine::screen_of(engine::Engine::current());
  return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

}  // namespace

// ----- the shared mechanism -----

std::array<engine::Vec3, CardCarousel::kSlots> CardCarousel::RestPositions() const {
  // Deck and bestiary give slots 0 and 1 the same place, and likewise 3 and 4, so a reserve view
  // enters by fading alone. The booster's five places lie 350 units apart, so its reserves really
  // travel.
  switch (kind_) {
    case Kind::deck:
      return {{{-120.0f, 290.0f, 180.0f}, {-120.0f, 290.0f, 180.0f}, {0.0f, 240.0f, 0.0f}, {120.0f, 290.0f, 180.0f},
               {120.0f, 290.0f, 180.0f}}};
    case Kind::bestiary:
      return {{{-120.0f, 43.0f, 180.0f}, {-120.0f, 43.0f, 180.0f}, {0.0f, 43.0f, 0.0f}, {120.0f, 43.0f, 180.0f},
               {120.0f, 43.0f, 180.0f}}};
    case Kind::booster:
      break;
  }
  return {{{-700.0f, 0.0f, 100.0f}, {-350.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 0.0f}, {350.0f, 0.0f, 100.0f},
           {700.0f, 0.0f, 100.0f}}};
}

bool CardCarousel::OnScreen() const {
  const NavigationManager* nav = Find<NavigationManager>();
  return nav && nav->cur_panel == PanelName::Cards && !nav->isClosedGamePanel;
}

void CardCarousel::SetSlotAlpha(int _slot, float _alpha) {
  if (_slot < 0 || static_cast<size_t>(_slot) >= slots.size()) return;
  if (UICardView* v = slots[static_cast<size_t>(_slot)].get()) v->SetAlpha(_alpha);
}

// Turns a drawing order into a sibling index. For five slots the offsets from the base are 0, 1,
// 2, 1, 0, so the centre gets the highest index. The steps pass order 3 for every kind; against
// the booster's base of 10 that is -7, which the max turns into 0.
void CardCarousel::SetSlotOrder(int _slot, int _order) {
  if (_slot < 0 || static_cast<size_t>(_slot) >= slots.size()) return;
  // Orders count from the carousel's base, placed where the first card
  // stood among its siblings, so other children keep their places.
  if (UICardView* v = slots[static_cast<size_t>(_slot)].get())
    v->object().set_sibling_index(first_index_ + std::max(0, _order - DrawingBase()));
}

void CardCarousel::SetUpSlots(bool _fill) {
  const engine::Vec2 screen = ScreenSize();
  // A drag over a fifth of the screen width is one full step: at 1000 pixels multiple is 0.005,
  // and 200 pixels give 1. A width of 0 gives 0 instead of a division by zero.
  multiple = screen.x > 0.0f ? 1.0f / (screen.x / 5.0f) : 0.0f;
  slots_count = std::min<int32_t>(slots_count, static_cast<int32_t>(slots.size()));
  slots_pos.assign(slots.size(), {});
  // The base is the lowest sibling index among the views and is measured only while set_up_ is
  // false; later calls keep it. If no view lowers the starting value of 1 << 20, the base becomes
  // 0.
  if (!set_up_) {
    first_index_ = 1 << 20;
    for (const auto& s : slots)
      if (s) first_index_ = std::min(first_index_, s->object().sibling_index());
    if (first_index_ == (1 << 20)) first_index_ = 0;
  }
  const auto rest = RestPositions();
  slots_positions.assign(static_cast<size_t>(std::max(slots_count, 0)), {});
  for (int k = 0; k < slots_count; ++k) {
    UICardView* v = slots[static_cast<size_t>(k)].get();
    if (!v) continue;
    slots_pos[static_cast<size_t>(k)] = v->rect;
    const int base = DrawingBase();
    SetSlotOrder(k, k <= slots_count / 2 ? base + k : base + slots_count - 1 - k);
    if (static_cast<size_t>(k) < rest.size()) slots_positions[static_cast<size_t>(k)] = rest[static_cast<size_t>(k)];
  }
  cards_count = ListCount();
  if (engine::Text* t = empty_text.get()) t->object().set_active(cards_count == 0);
  if (_fill) {
    // The centre shows the first entry; slots without an entry are hidden
    // (the short lists), and nothing lies to the left of the first.
    for (int k = 2; k < slots_count; ++k) {
      if (k - 2 < cards_count) {
        LoadEntry(k - 2, k);
        SetSlotAlpha(k, k == 4 ? 0.0f : 1.0f);
      } else {
        SetSlotAlpha(k, 0.0f);
      }
    }
    SetSlotAlpha(0, 0.0f);
    SetSlotAlpha(1, 0.0f);
  }
  set_up_ = true;
}

void CardCarousel::ApplyRestPositions(int _last_slot) {
  for (int k = 0; k <= _last_slot && k < slots_count; ++k)
    if (engine::RectTransform* r = slots_pos[static_cast<size_t>(k)].get())
      r->set_anchored_position_3d(slots_positions[static_cast<size_t>(k)]);
}

// Reads curent_value, so it has to run after that has changed. An empty deck or a missing entry
// writes an empty text, which clears the previous card's count.
void CardCarousel::ShowCentreCount() {
  if (kind_ != Kind::deck) return;
  const CardManager* cards = Find<CardManager>();
  GUIManager* gui = Find<GUIManager>();
  if (!cards || !gui) return;
  std::string text;
  if (curent_value >= 0 && curent_value < static_cast<int>(cards->free_card_ids.size()))
    if (const SkillInv* entry = cards->Entry(cards->free_card_ids[static_cast<size_t>(curent_value)]))
      text = "x " + platform::format_int(entry->count);
  gui->SetText("L_cur_cards_count", text);
}

void CardCarousel::UpdateCoverFlow() {
  // Settling can complete a running step and so move curent_value, which is why the reset to 0
  // comes after it.
  Settle();
  curent_value = 0;
  SetUpSlots(true);
  ApplyRestPositions(slots_count - 1);
  ShowCentreCount();
}

void CardCarousel::UpdateCoverflowCards() {
  cards_count = ListCount();
  if (engine::Text* t = empty_text.get(); t && set_up_) t->object().set_active(cards_count == 0);
  // Example: the centre is 4 and the list drops to 3 entries. The centre becomes 2, slots 0 to 2
  // load entries 0 to 2, and only slots 1 and 2 stay visible. With an empty list the inner max
  // keeps the centre at 0 rather than -1, and every slot is hidden.
  if (curent_value > std::max(0, cards_count - 1)) {
    // The list shrank under the centre: show its last entry again.
    curent_value = std::max(0, cards_count - 1);
    if (set_up_) {
      for (int k = 0; k < slots_count; ++k) {
        const int e = curent_value + k - 2;
        if (e >= 0 && e < cards_count) LoadEntry(e, k);
        SetSlotAlpha(k, (k == 0 || k == 4 || e < 0 || e >= cards_count) ? 0.0f : 1.0f);
      }
      ApplyRestPositions(slots_count - 1);
    }
  }
  if (set_up_) ShowCentreCount();
}

void CardCarousel::Retext() {
  if (!set_up_) return;
  for (int k = 0; k < slots_count; ++k) {
    const int e = curent_value + k - 2;
    if (e >= 0 && e < cards_count) LoadEntry(e, k);
  }
}

// Accepts points outside the top and bottom tenths of the screen: at a height of 1000, y from 100
// to 900. With a touch_area under a canvas, y must also lie between that area's edges; its left
// and right edges are not tested.
bool CardCarousel::InBand(engine::Vec2 _pos) const {
  const engine::Vec2 screen = ScreenSize();
  if (_pos.x < 0.0f || _pos.x > screen.x || _pos.y < 0.1f * screen.y || _pos.y > screen.y - 0.1f * screen.y) return false;
  const engine::RectTransform* area = touch_area.get();
  if (!area) return true;
  const engine::Canvas* canvas = area->object().get_component_in_parent<engine::Canvas>();
  if (!canvas) return true;
  engine::Vec3 c[4];
  area->world_corners(c);
  const engine::CameraView view = const_cast<engine::Canvas*>(canvas)->root_canvas()->view();
  const float y0 = view.world_to_screen_point(c[0]).y, y1 = view.world_to_screen_point(c[1]).y;
  return _pos.y >= std::min(y0, y1) && _pos.y <= std::max(y0, y1);
}

bool CardCarousel::InArea(engine::Vec2 _pos) const { return InBand(_pos); }

// first_touch is the followed finger or -1; notEnded is 0, or 1 or 2 once a pull to the right or
// left has reached a full step. Leaving the screen settles the carousel and forgets the finger,
// while a false Acts only skips the frame and leaves both as they are.
void CardCarousel::update() {
  if (!set_up_) return;
  if (!OnScreen()) {
    Settle();
    first_touch = -1;
    return;
  }
  if (!Acts()) return;
  // Enemies met while the panel is open join the bestiary (its list grows
  // with no call to the carousel); a short list is laid out again.
  if (kind_ == Kind::bestiary && notEnded == 0 && !now_sliding && ListCount() != cards_count) {
    if (cards_count < kSlots)
      UpdateCoverFlow();
    else
      UpdateCoverflowCards();
  }
  const engine::Input& input = engine().input();
  const auto& touches = input.touches();
  if (touches.empty()) {
    first_touch = -1;
    return;
  }
  const engine::Touch* t = nullptr;
  if (first_touch == -1) {
    // Only a touch that begins on this carousel is followed, so a swipe
    // over one carousel never turns the other.
    const engine::Touch& first = touches.front();
    if (first.phase == engine::TouchPhase::began && InArea(first.position)) {
      first_touch = first.finger_id;
      t = &first;
    }
  } else {
    t = input.find_touch(first_touch);
    if (!t) t = &touches.front();
  }
  if (t && InBand(t->position)) {
    // Holds for this frame only and is cleared below. If it was not set while a finger is followed
    // or notEnded is not 0, the touch is outside the band and OnMouseOut ends the drag.
    mouse_over = true;
    if (t->phase == engine::TouchPhase::began && !now_sliding) start_mouse_pos = t->position;
    if (t->phase == engine::TouchPhase::moved && !now_sliding) Drag(t->position);
    if ((t->phase == engine::TouchPhase::ended || t->phase == engine::TouchPhase::cancelled) && !now_sliding)
      Release(t->finger_id);
  }
  if (mouse_over)
    mouse_over = false;
  else if (first_touch != -1 || notEnded != 0)
    OnMouseOut();
}

// Places are computed from the distance to start_mouse_pos, so repeated calls do not add up. At a
// width of 1000, 100 pixels to the right give 0.5 and slots 0 to 3 stand halfway to their right
// neighbours; at 200 StepBackward runs and the distance is counted anew from the finger.
void CardCarousel::Drag(engine::Vec2 _pos) {
  if (slots_count < kSlots) return;
  float d = _pos.x - start_mouse_pos.x;
  fix_for_mouse = multiple * std::fabs(d);
  // Once notEnded is set, its branch runs even below the 30 pixel threshold. If the finger then
  // turns back, the value must flip, or the old branch would go on moving the views the wrong way.
  if (d < 0.0f && notEnded == 1) notEnded = 2;
  if (d > 0.0f && notEnded == 2) notEnded = 1;
  const float f = std::clamp(fix_for_mouse, 0.0f, 1.0f);
  const bool booster = kind_ == Kind::booster;
  if (d > kThreshold || notEnded == 1) {
    for (int k = 0; k <= 3; ++k)
      if (engine::RectTransform* r = slots_pos[static_cast<size_t>(k)].get())
        r->set_anchored_position_3d(engine::Vec3::lerp(slots_positions[static_cast<size_t>(k)],
                                                       slots_positions[static_cast<size_t>(k + 1)], f));
    if (!booster && curent_value + 1 < cards_count) SetSlotAlpha(3, 1.0f - fix_for_mouse);
    if (curent_value >= 2) SetSlotAlpha(0, fix_for_mouse);
    if (fix_for_mouse >= 1.0f) {
      if (curent_value > 0) {
        StepBackward();
        fix_for_mouse = 0.0f;
        start_mouse_pos = _pos;
      }
      notEnded = 1;
    }
    return;
  }
  d = _pos.x - start_mouse_pos.x;
  if (d < -kThreshold || notEnded == 2) {
    for (int k = 1; k <= 4; ++k)
      if (engine::RectTransform* r = slots_pos[static_cast<size_t>(k)].get())
        r->set_anchored_position_3d(engine::Vec3::lerp(slots_positions[static_cast<size_t>(k)],
                                                       slots_positions[static_cast<size_t>(k - 1)], f));
    if (!booster) {
      if (curent_value + 2 < cards_count) SetSlotAlpha(4, fix_for_mouse);
      if (curent_value >= 1) SetSlotAlpha(1, 1.0f - fix_for_mouse);
    }
    if (fix_for_mouse >= 1.0f) {
      if (curent_value < cards_count - 1) {
        StepForward();
        fix_for_mouse = 0.0f;
        start_mouse_pos = _pos;
      }
      notEnded = 2;
    }
  }
}

// Needs a curent_value above 0, which the callers here check. Views 0 1 2 3 4 become 4 0 1 2 3;
// slots_pos must turn together with slots, or alpha and position would go to different views.
void CardCarousel::StepBackward() {
  if (slots_count < kSlots) return;
  std::rotate(slots.begin(), slots.begin() + 4, slots.begin() + 5);
  std::rotate(slots_pos.begin(), slots_pos.begin() + 4, slots_pos.begin() + 5);
  for (int k = 1; k <= 4; ++k) SetSlotOrder(k, k <= slots_count / 2 ? DrawingBase() + k : DrawingBase() + slots_count - 1 - k);
  // The new slot 0 is two before the new centre, so three before the old one. Up to centre 2 this
  // wraps: in a list of 10, centre 2 gives -1, then 9. The slot is hidden below, so the wrapped
  // card does not show.
  int e = curent_value - 3;
  if (curent_value <= 2) e += cards_count;
  LoadEntry(e, 0);
  if (kind_ != Kind::booster) inv_id = e;
  curent_value -= 1;
  ShowCentreCount();
  SetSlotAlpha(0, 0.0f);
  SetSlotOrder(0, 3);
}

// The mirror of StepBackward: views 0 1 2 3 4 become 1 2 3 4 0, and the view from slot 0 takes the
// entry three after the old centre. With 5 entries and centre 2 that is 5, which wraps to 0.
void CardCarousel::StepForward() {
  if (slots_count < kSlots) return;
  std::rotate(slots.begin(), slots.begin() + 1, slots.begin() + 5);
  std::rotate(slots_pos.begin(), slots_pos.begin() + 1, slots_pos.begin() + 5);
  for (int k = 0; k <= 3; ++k) SetSlotOrder(k, k <= slots_count / 2 ? DrawingBase() + k : DrawingBase() + slots_count - 1 - k);
  int e = curent_value + 3;
  if (e >= cards_count) e -= cards_count;
  LoadEntry(e, 4);
  if (kind_ != Kind::booster) inv_id = e;
  // Taken before curent_value moves: true if the entry loaded into slot 4 was reached without
  // wrapping. Otherwise the booster would show an earlier card again at the far right.
  const bool more = curent_value < cards_count - 3;
  curent_value += 1;
  ShowCentreCount();
  SetSlotAlpha(4, kind_ == Kind::booster && more ? 1.0f : 0.0f);
  SetSlotOrder(4, 3);
}

// A pull that stopped short of a full step is dropped: the views return to rest and curent_value
// stays. Only the lift of the followed finger also clears first_touch and notEnded.
void CardCarousel::Release(int _finger) {
  if (_finger == first_touch) {
    first_touch = -1;
    notEnded = 0;
  }
  ApplyRestPositions(slots_count - 1);
  SetSlotAlpha(0, 0.0f);
  if (curent_value >= 1) SetSlotAlpha(1, 1.0f);
  if (kind_ == Kind::booster) {
    // These ask whether the entries one and two after the centre exist. With 3 cards and centre 1,
    // slot 3 shows (3 >= 3) and slot 4 does not (2 >= 3 fails).
    SetSlotAlpha(3, cards_count >= curent_value + 2 ? 1.0f : 0.0f);
    SetSlotAlpha(4, cards_count - curent_value >= 3 ? 1.0f : 0.0f);
  } else {
    if (cards_count >= curent_value + 2) SetSlotAlpha(3, 1.0f);
    SetSlotAlpha(4, 0.0f);
  }
}

void CardCarousel::OnMouseOut() {
  if (kind_ != Kind::booster && notEnded == 0) return;
  ApplyRestPositions(slots_count - 1);
  if (kind_ == Kind::booster) {
    SetSlotAlpha(0, curent_value >= 2 ? 1.0f : 0.0f);
    SetSlotAlpha(1, curent_value >= 1 ? 1.0f : 0.0f);
    SetSlotAlpha(3, cards_count >= curent_value + 2 ? 1.0f : 0.0f);
    SetSlotAlpha(4, cards_count - curent_value >= 3 ? 1.0f : 0.0f);
  } else {
    // Slots without an entry stay hidden.
    SetSlotAlpha(0, 0.0f);
    SetSlotAlpha(1, curent_value >= 1 ? 1.0f : 0.0f);
    SetSlotAlpha(3, curent_value + 1 < cards_count ? 1.0f : 0.0f);
    SetSlotAlpha(4, 0.0f);
  }
  fix_for_mouse = 0.0f;
  now_sliding = false;
  // A followed finger that is still down is let go here. Since update takes up only a touch that
  // begins in the area, sliding back in does not resume the drag; the finger must lift first.
  const auto& touches = engine().input().touches();
  if (!touches.empty()) {
    const engine::Touch* t = first_touch == -1 ? nullptr : engine().input().find_touch(first_touch);
    if (!t) t = &touches.front();
    start_mouse_pos = t->position;
    if (t->finger_id == first_touch) {
      first_touch = -1;
      notEnded = 0;
    }
  }
}

void CardCarousel::Next() {
  if (!set_up_ || now_sliding || kind_ == Kind::booster || curent_value + 1 == cards_count) return;
  start_routine("NextAnim", NextAnim());
}

void CardCarousel::Preview() {
  if (!set_up_ || now_sliding || kind_ == Kind::booster || curent_value <= 0) return;
  start_routine("PreviewAnim", PreviewAnim());
}

// t grows by 0.1 after each wait, so about ten waits carry the views one place to the left, and
// only then does StepForward change the data. Until then curent_value is the old centre, which the
// alpha tests rely on.
engine::Routine CardCarousel::NextAnim() {
  now_sliding = true;
  anim_dir_ = 2;
  float t = 0.0f;
  while (true) {
    co_await engine::realtime(0.001);
    t += 0.1f;
    for (int k = 1; k <= 4 && k < slots_count; ++k)
      if (engine::RectTransform* r = slots_pos[static_cast<size_t>(k)].get())
        r->set_anchored_position_3d(engine::Vec3::lerp(slots_positions[static_cast<size_t>(k)],
                                                       slots_positions[static_cast<size_t>(k - 1)], std::min(t, 1.0f)));
    if (curent_value + 2 < cards_count) SetSlotAlpha(4, std::min(t, 1.0f));
    if (curent_value >= 1) SetSlotAlpha(1, 1.0f - std::min(t, 1.0f));
    if (t >= 1.0f) break;
  }
  anim_dir_ = 0;
  if (curent_value < cards_count - 1) StepForward();
  now_sliding = false;
}

engine::Routine CardCarousel::PreviewAnim() {
  now_sliding = true;
  anim_dir_ = 1;
  float t = 0.0f;
  while (true) {
    co_await engine::realtime(0.001);
    t += 0.1f;
    for (int k = 0; k <= 3 && k + 1 < slots_count; ++k)
      if (engine::RectTransform* r = slots_pos[static_cast<size_t>(k)].get())
        r->set_anchored_position_3d(engine::Vec3::lerp(slots_positions[static_cast<size_t>(k)],
                                                       slots_positions[static_cast<size_t>(k + 1)], std::min(t, 1.0f)));
    if (curent_value + 1 < cards_count) SetSlotAlpha(3, 1.0f - std::min(t, 1.0f));
    if (curent_value >= 2) SetSlotAlpha(0, std::min(t, 1.0f));
    if (t >= 1.0f) break;
  }
  anim_dir_ = 0;
  if (curent_value > 0) StepBackward();
  now_sliding = false;
}

void CardCarousel::Settle() {
  // A step that was playing completes; then every view rests in its slot.
  const bool was_animating = anim_dir_ != 0;
  if (was_animating) {
    stop_routines("NextAnim");
    stop_routines("PreviewAnim");
    // The stopped routine will not reach its own step, so the step is taken here under the same
    // bounds test.
    if (anim_dir_ == 2 && curent_value < cards_count - 1) StepForward();
    if (anim_dir_ == 1 && curent_value > 0) StepBackward();
    anim_dir_ = 0;
  }
  now_sliding = false;
  for (const auto& s : slots)
    if (UICardView* v = s.get())
      if (UIDetailCardView* d = v->m_DetailView.get()) d->Complete();
  if (was_animating || notEnded != 0) {
    notEnded = 0;
    fix_for_mouse = 0.0f;
    if (set_up_) {
      ApplyRestPositions(slots_count - 1);
      SetSlotAlpha(0, 0.0f);
      SetSlotAlpha(1, curent_value >= 1 ? 1.0f : 0.0f);
      SetSlotAlpha(3, curent_value + 1 < cards_count ? 1.0f : 0.0f);
      SetSlotAlpha(4, 0.0f);
    }
  }
}

// An object hidden during a step must not come back with now_sliding still set, as that blocks
// drags, Next and Preview.
void CardCarousel::on_disable() { Settle(); }

// ----- the deck -----

void CardCoverFlow::Init() {
  const CardManager* cards = Find<CardManager>();
  if (!cards || !cards->GateOpen()) return;
  SetUpSlots(true);
  ApplyRestPositions(slots_count - 1);
  ShowCentreCount();
}

int CardCoverFlow::ListCount() const {
  const CardManager* cards = Find<CardManager>();
  return cards ? static_cast<int>(cards->free_card_ids.size()) : 0;
}

void CardCoverFlow::LoadEntry(int _index, int _slot) {
  CardManager* cards = Find<CardManager>();
  if (!cards || _index < 0 || _index >= static_cast<int>(cards->free_card_ids.size())) return;
  if (_slot < 0 || static_cast<size_t>(_slot) >= slots.size()) return;
  UICardView* v = slots[static_cast<size_t>(_slot)].get();
  if (!v) return;
  const int inv = cards->free_card_ids[static_cast<size_t>(_index)];
  v->SetIllustrtion(cards->GetCardSprite(inv));
  v->SetName(cards->GetCardName(inv));
  v->SetDescr(cards->GetCardDescr(inv));
}

// ----- the bestiary -----

void MonsterCardCoverFlow::Init() {
  const CardManager* cards = Find<CardManager>();
  if (!cards || !cards->GateOpen()) return;
  SetUpSlots(true);
  ApplyRestPositions(slots_count - 1);
}

int MonsterCardCoverFlow::ListCount() const {
  const MonsterCardManager* m = Find<MonsterCardManager>();
  return m ? m->GetMonsterCardCount() : 0;
}

bool MonsterCardCoverFlow::IsCardOpendToDetailed() const {
  for (const auto& s : slots)
    if (const UICardView* v = s.get())
      if (const UIDetailCardView* d = v->m_DetailView.get(); d && d->m_IsDitailed) return true;
  return false;
}

// Touches are ignored while any card is opened in detail, so a swipe cannot turn the opened view
// away.
bool MonsterCardCoverFlow::Acts() const { return !IsCardOpendToDetailed(); }

void MonsterCardCoverFlow::LoadEntry(int _index, int _slot) {
  MonsterCardManager* m = Find<MonsterCardManager>();
  if (!m || _index < 0 || _index >= m->GetMonsterCardCount()) return;
  if (_slot < 0 || static_cast<size_t>(_slot) >= slots.size()) return;
  UICardView* v = slots[static_cast<size_t>(_slot)].get();
  if (!v) return;
  const int id = m->GetMonsterCardList()[static_cast<size_t>(_index)];
  v->SetIllustrtion(m->GetMonsterCardIcon(id));
  const LanguageSystem* lang = Find<LanguageSystem>();
  const MonstersDescription* record = lang ? lang->GetMonsterDescriptionById(id) : nullptr;
  UIBackSideCardView* back = nullptr;
  if (UIDetailCardView* d = v->m_DetailView.get()) back = d->m_BackSide.get();
  if (record) {
    v->SetName(record->name);
    if (back) back->SetMonsterDiscription(record);
    return;
  }
  // No text for this kind: its roster name, never the card shown before.
  std::string roster;
  if (const NPCSystem* npcs = Find<NPCSystem>(); npcs && id >= 0 && id < static_cast<int>(npcs->npc_list.size()))
    roster = npcs->npc_list[static_cast<size_t>(id)].name;
  // An id outside npc_list leaves roster empty, which still replaces the previous card's name. The
  // fallback record below is a local, so its address is good only during this call.
  v->SetName(roster);
  MonstersDescription fallback{id, roster, std::string()};
  if (back) back->SetMonsterDiscription(&fallback);
}

// ----- the booster's cards -----

void BoosterCardCoverFlow::awake() {
  // Prepares the tables without loading cards, then takes set_up_ back so that update stays idle
  // until Init brings a list. Init therefore also measures the base sibling index again.
  SetUpSlots(false);
  set_up_ = false;
}

int BoosterCardCoverFlow::ListCount() const { return static_cast<int>(cards.size()); }

// Each call adds the cards to the inventory again, so one opening must call it once. The deck is
// rebuilt after the adding, and cards is assigned before SetUpSlots, which counts it.
void BoosterCardCoverFlow::Init(const std::vector<SkillInv>& _cards) {
  CardManager* manager = Find<CardManager>();
  if (!manager) return;
  for (const SkillInv& card : _cards) manager->AddCard(card);
  if (GameManager* gm = Find<GameManager>())
    if (CardCoverFlow* flow = gm->card_coverflow.get()) flow->UpdateCoverFlow();
  manager->UpdateCardStatus();
  cards = _cards;
  // A new opening starts from its first card, whatever the last one left.
  Settle();
  first_touch = -1;
  curent_value = 0;
  SetUpSlots(true);
  ApplyRestPositions(slots_count - 1);
  SetSlotAlpha(4, cards_count >= 3 ? 1.0f : 0.0f);
}

void BoosterCardCoverFlow::LoadEntry(int _index, int _slot) {
  CardManager* manager = Find<CardManager>();
  if (!manager || _index < 0 || _index >= static_cast<int>(cards.size())) return;
  if (_slot < 0 || static_cast<size_t>(_slot) >= slots.size()) return;
  UICardView* v = slots[static_cast<size_t>(_slot)].get();
  if (!v) return;
  // The list holds granted cards, not inventory ids, so the lookup goes by kind through the
  // getters ending in 2.
  const int kind = cards[static_cast<size_t>(_index)].id;
  v->SetIllustrtion(manager->GetCardSprite2(kind));
  v->SetName(manager->GetCardName2(kind));
  v->SetDescr(manager->GetCardDescr2(kind));
}
