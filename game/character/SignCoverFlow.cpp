/*
 * Runs a three-slot carousel of signs, turned by a swipe or by Next and Preview, and lists the
 * bonuses of the sign in the centre. Index 0 of slots and slots_pos is the left place, 1 the
 * centre and 2 the right; a turn rotates both arrays while slots_positions stays fixed. The caller
 * of a turn then steps curent_value, and RedrawParams reads it to choose the title and the list.
 * Nothing is laid out or drawn until start has run and the save has been read.
 */
#include "game/character/SignCoverFlow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/screen.h"
#include "game/character/RPGSignManager.h"
#include "game/combat/GameFlowManager.h"
#include "game/core/CoroutineUtil.h"
#include "game/core/GameSignals.h"
#include "game/core/SaveLoadSystem.h"
#include "game/core/Managers.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"

namespace {

// The clamp stops a drag longer than one step at the neighbouring place instead of past it.
engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Falls quickly at first: 1 at t = 0, about 0.29 at 0.5, 0 at 1. Past 1 the sine drops and the
// result would rise again, so callers cap t at 1.
float Fade(float t) { return 1.0f - std::sin(t * std::numbers::pi_v<float> / 2.0f); }

}  // namespace

// ----- rows -----

void SignParamRow::Init(const std::string& _name, const std::string& _val, int _type) {
  if (engine::Text* v = val.get()) {
    auto rgb = [](int r, int g, int b) { return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; };
    // The bonus type picks the value's colour; an unknown type keeps the colour the text already
    // has.
    switch (_type) {
      case 0: v->color = rgb(255, 255, 255); break;
      case 1: v->color = rgb(252, 121, 3); break;
      case 2: v->color = rgb(3, 202, 252); break;
      case 3: v->color = rgb(150, 204, 65); break;
      case 4: v->color = rgb(235, 248, 168); break;
      default: break;
    }
    v->set_text(_val);
  }
  if (engine::Text* n = name.get()) n->set_text(_name);
}

void SignParamRow::SetPos(float _pos) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  r->set_anchored_position_3d({0.0f, 0.0f, 0.0f});
  r->set_offset_min({0.0f, -5.0f});
  // The upper offset alone depends on the row: positions 0, -30 and -60 give -35, -65 and -95.
  r->set_offset_max({0.0f, _pos - 35.0f});
}

// ----- the carousel -----

void SignCoverFlow::start() {
  // The bonus rows follow the language and every change of the parameters.
  GameSignals& signals = GameSignals::Of();
  signals.language_switched.add_listener(this, [this] { RedrawParams(); });
  signals.params_changed.add_listener(this, [this] { RedrawParams(); });
  const float width = static_cast<float>(engine::screen_of(engine()).width());
  // Converts a drag in pixels to a share of one step. On a screen 1080 wide, 400 pixels make a
  // full step.
  multiple = 1.0f / (width / 2.7f);
  for (int i = 0; i < 3; ++i) {
    slots_pos[static_cast<size_t>(i)] = slots[static_cast<size_t>(i)] ? slots[static_cast<size_t>(i)]->rect.get() : nullptr;
    // The resting places lie at x = -400, 0 and 400.
    slots_positions[static_cast<size_t>(i)] = {400.0f * static_cast<float>(i - 1), 220.0f, 0.0f};
  }
  // Must be set before Init, which returns at once without it.
  started_ = true;
  Init();
}

bool SignCoverFlow::SaveRead() {
  SaveLoadSystem* save = Find<SaveLoadSystem>();
  // With no save system there is nothing to wait for, so it counts as read.
  return !save || save->loaded;
}

void SignCoverFlow::Init() {
  // The locked layout depends on the onboarding state of the save: it waits
  // until the save has been read (the carousel may start first).
  if (!started_ || layout_done_ || !SaveRead()) return;
  // Set before RedrawParams, which draws nothing until then, and it keeps later calls from turning
  // the slots again.
  layout_done_ = true;
  // In a circle of three, two steps forward equal one step back: sign 0 would become sign 2. The
  // same limit of 14 blocks swipes and both buttons.
  if (OnboardingState() <= 14) {
    StepNextNow();
    StepNextNow();
  }
  RedrawParams();
}

void SignCoverFlow::on_enable() {
  if (!started_) return;
  if (!layout_done_)
    Init();
  else
    RedrawParams();
}

void SignCoverFlow::StepNextNow() {
  for (int i = 1; i < slots_count; ++i)
    if (auto* r = slots_pos[static_cast<size_t>(i)].get()) r->set_anchored_position_3d(slots_positions[static_cast<size_t>(i - 1)]);
  // The alphas are set while the old indices hold: the right slot is about to become the centre,
  // and the centre the left. TurnLeft then renumbers them and places the slot that wraps round.
  if (UISignView* right = slots[2].get()) right->SetAlpha(1.0f);
  if (UISignView* centre = slots[1].get()) centre->SetAlpha(0.0f);
  TurnLeft();
  curent_value = (curent_value + 1) % 3;
}

void SignCoverFlow::TurnLeft() {
  // [A, B, C] becomes [B, C, A]. Both arrays must rotate together, or a view would be faded while
  // another one's rectangle moves.
  std::rotate(slots.begin(), slots.begin() + 1, slots.end());
  std::rotate(slots_pos.begin(), slots_pos.begin() + 1, slots_pos.end());
  if (UISignView* right = slots[2].get()) right->SetAlpha(0.0f);
  if (UISignView* left = slots[0].get()) left->BlockRaycast(false);
  if (UISignView* centre = slots[1].get()) centre->BlockRaycast(true);
  // The new right slot waits off to the right.
  if (auto* r = slots_pos[2].get()) r->set_anchored_position_3d(slots_positions[2]);
}

void SignCoverFlow::TurnRight() {
  // Reverse iterators rotate the other way: [A, B, C] becomes [C, A, B]. The slot that wraps to
  // the left is hidden before it jumps there.
  std::rotate(slots.rbegin(), slots.rbegin() + 1, slots.rend());
  std::rotate(slots_pos.rbegin(), slots_pos.rbegin() + 1, slots_pos.rend());
  if (UISignView* left = slots[0].get()) left->SetAlpha(0.0f);
  if (UISignView* right = slots[2].get()) right->BlockRaycast(false);
  if (UISignView* centre = slots[1].get()) centre->BlockRaycast(true);
  if (auto* r = slots_pos[0].get()) r->set_anchored_position_3d(slots_positions[0]);
}

void SignCoverFlow::MoveSlot(int i, int towards, float t) {
  // Interpolates from the resting place, not from where the slot is now, so t is the whole
  // progress of the step and repeated calls do not add up.
  if (auto* r = slots_pos[static_cast<size_t>(i)].get())
    r->set_anchored_position_3d(Lerp(slots_positions[static_cast<size_t>(i)], slots_positions[static_cast<size_t>(towards)], t));
}

// Undoes a partial drag: slots return to rest with just the centre visible, while their order and
// curent_value stay.
void SignCoverFlow::Home() {
  for (int i = 0; i < slots_count; ++i) {
    if (auto* r = slots_pos[static_cast<size_t>(i)].get()) r->set_anchored_position_3d(slots_positions[static_cast<size_t>(i)]);
    if (UISignView* s = slots[static_cast<size_t>(i)].get()) s->SetAlpha(i == 1 ? 1.0f : 0.0f);
  }
}

void SignCoverFlow::RedrawParams() {
  static const char* kTitles[] = {"sign_attack_up", "sign_defend_up", "sign_magic_up"};
  // Before the start-up layout the shown sign is not yet the right one.
  if (!layout_done_) return;
  // The value indexes kTitles, so it has to be 0 to 2.
  if (curent_value < 0 || curent_value > 2) return;
  RPGSignManager* sm = RPGSignManager::Instance();
  if (!sm) return;
  if (GUIManager* gui = Find<GUIManager>()) gui->SetText("L_signname", FrameServices::Current().GetLocalText(kTitles[curent_value]));
  const OrderedMap<std::string, GiftParam>* list =
      curent_value == 0 ? &sm->sign1_params : curent_value == 1 ? &sm->sign2_params : &sm->sign3_params;
  GenerateParamText(*list);
}

void SignCoverFlow::GenerateParamText(const OrderedMap<std::string, GiftParam>& _sign_pars) {
  for (auto& row : pool)
    if (SignParamRow* r = row.get()) engine().destroy(&r->object());
  // Emptied before the prefab check, so the old rows go even when no new ones can be built.
  pool.clear();
  if (!param_row_prefab || !params_conteiner) return;
  RPGSignManager* sm = RPGSignManager::Instance();
  int k = 0;
  for (const auto& [key, bonus] : _sign_pars) {
    engine::Object* o = engine().instantiate(param_row_prefab, &params_conteiner->object());
    o->transform().local_scale = {1.0f, 1.0f, 1.0f};
    SignParamRow* row = o->get_component<SignParamRow>();
    if (!row) continue;
    pool.push_back(row);
    row->SetPos(static_cast<float>(k) * -30.0f);
    row->Init(FrameServices::Current().GetLocalText("par_" + key), sm ? sm->GetCharacteristicString(key, bonus.val) : "",
              bonus.type);
    // Counts rows actually placed, so an instance without the row component leaves no gap in the
    // list.
    ++k;
  }
}

void SignCoverFlow::update() {
  // Retries each frame until the save has been read.
  if (!layout_done_) Init();
  if (OnboardingState() <= 14) return;
  NavigationManager* nav = Find<NavigationManager>();
  if (!nav || nav->cur_panel != PanelName::Sign) return;
  const auto& touches = engine().input().touches();
  if (touches.empty()) {
    // -1 means that no finger is being followed.
    first_touch = -1;
    return;
  }
  const engine::Touch* touch = nullptr;
  if (first_touch == -1) {
    touch = &touches[0];
    first_touch = touch->finger_id;
  } else {
    touch = engine().input().find_touch(first_touch);
    // When the followed finger is gone, the first touch stands in, and tracked below becomes
    // false.
    if (!touch) touch = &touches[0];
  }
  const bool tracked = touch->finger_id == first_touch;
  const engine::Vec2 p = touch->position;
  const engine::ScreenInfo screen = engine::screen_of(engine());
  const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
  // Touches count in the middle 80 percent of the height: 100 to 900 on a screen 1000 high.
  // Outside it the frame ends in OnMouseOut.
  if (p.x >= 0.0f && p.x <= w && p.y >= h * 0.1f && p.y <= h - h * 0.1f) {
    mouse_over = true;
    if (touch->phase == engine::TouchPhase::began && !now_sliding) {
      start_mouse_pos = p;
    } else if (touch->phase == engine::TouchPhase::moved && !now_sliding) {
      const float d = p.x - start_mouse_pos.x;
      fix_for_mouse = std::fabs(d) * multiple;
      // notEnded remembers the last full step of this touch: 1 to the right, 2 to the left. It
      // waives the 30-pixel threshold so that a long drag runs on smoothly, and it flips when the
      // finger reverses.
      if (d < 0.0f && notEnded == 1) notEnded = 2;
      if (d > 0.0f && notEnded == 2) notEnded = 1;
      if (d > 30.0f || notEnded == 1) {
        for (int i = 0; i <= slots_count - 2; ++i) MoveSlot(i, i + 1, fix_for_mouse);
        if (UISignView* c = slots[1].get()) c->SetAlpha(Fade(std::min(fix_for_mouse, 1.0f)));
        // Without image_cycled the ends do not wrap visibly: if slots_count is 3, the half is 1,
        // and sign 0 does not fade in a left neighbour.
        if (curent_value >= slots_count / 2 || image_cycled)
          if (UISignView* l = slots[0].get()) l->SetAlpha(std::min(fix_for_mouse, 1.0f));
        if (fix_for_mouse >= 1.0f) {
          TurnRight();
          fix_for_mouse = 0.0f;
          // The next step is measured from here, so one long drag can pass several signs.
          start_mouse_pos = p;
          curent_value = curent_value == 0 ? 2 : curent_value - 1;
          RedrawParams();
          notEnded = 1;
        }
      } else if (d < -30.0f || notEnded == 2) {
        // The mirror case: centre and right move one place left, and the left slot stays put until
        // TurnLeft wraps it.
        for (int i = 1; i <= slots_count - 1; ++i) MoveSlot(i, i - 1, fix_for_mouse);
        if (curent_value + slots_count / 2 < slots_count || image_cycled)
          if (UISignView* r = slots[2].get()) r->SetAlpha(std::min(fix_for_mouse, 1.0f));
        if (curent_value >= slots_count / 2 - 1 || image_cycled)
          if (UISignView* c = slots[1].get()) c->SetAlpha(Fade(std::min(fix_for_mouse, 1.0f)));
        if (fix_for_mouse >= 1.0f) {
          TurnLeft();
          fix_for_mouse = 0.0f;
          start_mouse_pos = p;
          curent_value = (curent_value + 1) % 3;
          RedrawParams();
          notEnded = 2;
        }
      }
    } else if (touch->phase == engine::TouchPhase::ended && !now_sliding) {
      if (tracked) {
        first_touch = -1;
        notEnded = 0;
      }
      Home();
    }
  }
  if (mouse_over)
    mouse_over = false;
  else
    OnMouseOut();
}

void SignCoverFlow::OnMouseOut() {
  // Acts only after a completed step in this touch, when notEnded is 1 or 2.
  if (notEnded == 0) return;
  Home();
  fix_for_mouse = 0.0f;
  now_sliding = false;
  const auto& touches = engine().input().touches();
  if (!touches.empty()) {
    const engine::Touch* t = engine().input().find_touch(first_touch);
    if (!t) t = &touches[0];
    // Restarting the measure at the finger's present place keeps the slots from jumping when it
    // comes back into the band.
    start_mouse_pos = t->position;
    if (t->finger_id == first_touch) {
      first_touch = -1;
      notEnded = 0;
    }
  }
}

void SignCoverFlow::Next() {
  // A second animation during a slide would move and rotate the same slots twice.
  if (now_sliding || OnboardingState() <= 14) return;
  start_routine("NextAnim", NextAnim());
}

void SignCoverFlow::Preview() {
  if (now_sliding || OnboardingState() <= 14) return;
  start_routine("PreviewAnim", PreviewAnim());
}

engine::Routine SignCoverFlow::NextAnim() {
  // Also makes update ignore drags until the slide is over.
  now_sliding = true;
  float t = 0.0f;
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(0.001f);
    // Ten steps of 0.1 complete the slide, with a wait before each.
    t += 0.1f;
    for (int i = 1; i <= slots_count - 1; ++i) MoveSlot(i, i - 1, t);
    if (curent_value + slots_count / 2 < slots_count || image_cycled)
      if (UISignView* r = slots[2].get()) r->SetAlpha(std::min(t, 1.0f));
    if (curent_value >= slots_count / 2 - 1 || image_cycled)
      if (UISignView* c = slots[1].get()) c->SetAlpha(Fade(std::min(t, 1.0f)));
    if (t >= 1.0f) {
      if (curent_value < slots_count - 1 || image_cycled) TurnLeft();
      curent_value = (curent_value + 1) % 3;
      RedrawParams();
      // Released last, once the order, the sign number and the rows agree again.
      now_sliding = false;
      co_return;
    }
  }
}

engine::Routine SignCoverFlow::PreviewAnim() {
  now_sliding = true;
  float t = 0.0f;
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(0.001f);
    t += 0.1f;
    // The mirror of NextAnim: left and centre move one place right, and the sign number steps
    // down, with 0 wrapping to 2.
    for (int i = 0; i <= slots_count - 2; ++i) MoveSlot(i, i + 1, t);
    if (UISignView* c = slots[1].get()) c->SetAlpha(Fade(std::min(t, 1.0f)));
    if (curent_value >= slots_count / 2 || image_cycled)
      if (UISignView* l = slots[0].get()) l->SetAlpha(std::min(t, 1.0f));
    if (t >= 1.0f) {
      TurnRight();
      curent_value = curent_value == 0 ? 2 : curent_value - 1;
      RedrawParams();
      now_sliding = false;
      co_return;
    }
  }
}
