/*
 * Follows one finger across the game screen and turns a sideways drag into a change of sign. On
 * each frame update() picks the touch, tests whether it lies in the swipe area and hands a long
 * enough drag to SwipePrevious or SwipeNext, which turn the picture slots, change curent_value and
 * apply it through SwitchMiniature. From then on block_next_swipe holds back further steps until
 * EndGesture, reached when a finger lifts or through OnMouseOut. Init has to run before the first
 * swipe, because the thresholds and slot positions are zero until then.
 */
#include "game/character/SignSwitcher.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/screen.h"
#include "game/cards/CardManager.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/Managers.h"
#include "game/core/SaveLoadSystem.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/core/GameSignals.h"
#include "game/ui/PopupManager.h"
#include "game/ui/VFXManager.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

constexpr const char* kSignKeys[] = {"sign_attack", "sign_defend", "sign_magic"};

// Brings an index into 0..2, negative ones included, where % alone would stay negative: -1 becomes
// (-1 + 3) % 3 = 2, and 3 becomes 0.
int Wrap(int v) { return ((v % SignSwitcher::kSigns) + SignSwitcher::kSigns) % SignSwitcher::kSigns; }

// t is clamped because a swipe passes in more than 1, and a slot must stop at its neighbour's
// place.
engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

void SignSwitcher::Init() {
  const engine::ScreenInfo screen = engine::screen_of(engine());
  const float width = static_cast<float>(screen.width());
  // At a width of 1000, multiple is 1/125 and gesture_size is 250, so a drag of 251 gives a
  // fix_for_mouse of about 2.008. A swipe therefore completes its step in the first call past the
  // threshold.
  multiple = 1.0f / (width * 0.125f);
  gesture_size = static_cast<int>(width * 0.25f);
  screen_width_fix = width * 0.03f;
  // The sign's name follows the language.
  if (!initialised_) GameSignals::Of().language_switched.add_listener(this, [this] { ShowSignName(); });
  initialised_ = true;
  SwitchMiniature();
  for (int i = 0; i < 3; ++i) {
    slots_pos[static_cast<size_t>(i)] = slots[static_cast<size_t>(i)] ? &slots[static_cast<size_t>(i)]->rect_transform() : nullptr;
    // With slots_count 3 the x values are -400, 0 and 400.
    slots_positions[static_cast<size_t>(i)] = {400.0f * static_cast<float>(i - slots_count / 2), 80.0f, 0.0f};
  }
}

// _id must lie in 0..2: the picture and the name wrap it, but ChangeSign and the miniature
// highlight take the number as given.
void SignSwitcher::SwitchSign(int _id) {
  curent_value = _id;
  SwitchMiniature();
}

// Code that changes curent_value has to call this afterwards, or the managers and the game screen
// are not told of the new sign.
void SignSwitcher::SwitchMiniature() {
  for (int i = 0; i < 3; ++i)
    if (engine::Image* m = miniatures[static_cast<size_t>(i)].get()) m->cross_fade_alpha(i == curent_value ? 1.0f : 0.3f, 0.1f, true);
  if (RPGSystem* rpg = RPGSystem::Instance()) rpg->SwitchToPhysDmg();
  if (RPGSignManager* sm = RPGSignManager::Instance()) sm->ChangeSign(curent_value);
  if (GUIManager* gui = GUIManager::Instance()) gui->UpdateSign();
  if (engine::Image* img = cur_sign_img.get()) {
    img->sprite = min_miniatures[static_cast<size_t>(Wrap(curent_value))];
    img->set_native_size();
  }
  ShowSignName();
  if (TutorialManager* t = Find<TutorialManager>()) t->HideSpecialAnimation(3);
}

void SignSwitcher::ShowSignName() {
  for (auto& t : texts)
    if (engine::Text* label = t.get()) label->set_text(FrameServices::Current().GetLocalText(kSignKeys[Wrap(curent_value)]));
}

void SignSwitcher::SetNowSignSwitch(bool value) {
  if (GameManager* gm = Find<GameManager>()) gm->nowSignSwitch(value);
}

void SignSwitcher::update() {
  // These early returns leave first_touch and a gesture in progress as they are.
  if (CardArmCotroller* hand = Find<CardArmCotroller>(); hand && hand->Busy()) return;
  GameFlowManager* flow = Find<GameFlowManager>();
  if (!flow || flow->state < 10) return;
  const auto& touches = engine().input().touches();
  if (touches.empty()) {
    first_touch = -1;
    return;
  }
  const engine::Touch* touch = nullptr;
  // The first finger seen becomes the tracked one and keeps that role while other fingers come and
  // go.
  if (first_touch == -1) {
    touch = &touches[0];
    first_touch = touch->finger_id;
    start_mouse_pos = touch->position;
  } else {
    // If the tracked finger is gone but another is down, that one drives the swipe with tracked
    // false: it can neither begin a gesture nor free first_touch.
    touch = engine().input().find_touch(first_touch);
    if (!touch) touch = &touches[0];
  }
  const bool tracked = touch->finger_id == first_touch;
  const engine::Vec2 p = touch->position;
  const engine::TouchPhase phase = touch->phase;
  const engine::ScreenInfo screen = engine::screen_of(engine());
  const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());

  GameManager* gm = Find<GameManager>();
  VFXManager* vfx = Find<VFXManager>();
  TutorialManager* tutorial = Find<TutorialManager>();
  NavigationManager* nav = Find<NavigationManager>();
  // A window or the lock after death over the game screen takes the swipe.
  PopupManager* popups = Find<PopupManager>();
  const GameBlocker* lock = gm ? gm->m_GameBlocker.get() : nullptr;
  const bool covered = (popups && popups->isOpen()) || (lock && lock->Shown());
  // On a screen of 1000 by 2000 the area spans x 30 to 970 and y 200 to 1800. One of these states
  // setting in during a swipe has the same effect as the finger leaving the area.
  const bool area = gm && !gm->nowHoldSpecial && !gm->nowHoldSpecial2 && !(vfx && vfx->now_full_effect) &&
                    !(tutorial && tutorial->nowTutorial) && nav && nav->now_game_screen && !covered &&
                    p.x >= screen_width_fix && p.x <= w - screen_width_fix && p.y >= h * 0.1f && p.y <= h - h * 0.1f;
  if (area) {
    mouse_over = true;
    if (phase == engine::TouchPhase::began && tracked) {
      start_mouse_pos = p;
      fix_start_swipe = true;
      FrameServices::Current().SetIdleCounter(35);
    } else if (phase == engine::TouchPhase::moved && fix_start_swipe) {
      const float d = p.x - start_mouse_pos.x;
      fix_for_mouse = std::fabs(d) * multiple;
      if (d > static_cast<float>(gesture_size) && !block_next_swipe)
        SwipePrevious(p, tracked);
      else if (d < -static_cast<float>(gesture_size) && !block_next_swipe)
        SwipeNext(p, tracked);
    } else if (phase == engine::TouchPhase::ended && fix_start_swipe) {
      // The end of either finger closes the gesture, but only the tracked one frees first_touch.
      // Clearing notEnded keeps OnMouseOut from closing the gesture again.
      EndGesture();
      if (tracked) {
        first_touch = -1;
        notEnded = 0;
      }
    }
  }
  // mouse_over lasts only until this test, so a frame that gets here from outside the area calls
  // OnMouseOut.
  if (mouse_over)
    mouse_over = false;
  else
    OnMouseOut();
}

void SignSwitcher::MoveSlot(int i, int towards, float t) {
  if (engine::RectTransform* r = slots_pos[static_cast<size_t>(i)].get())
    r->set_anchored_position_3d(Lerp(slots_positions[static_cast<size_t>(i)], slots_positions[static_cast<size_t>(towards)], t));
}

void SignSwitcher::SetSlotAlpha(int i, float a) {
  if (engine::Image* img = slots[static_cast<size_t>(i)].get()) img->color.a = a;
}

// A missing slot counts as hidden.
float SignSwitcher::SlotAlpha(int i) const {
  engine::Image* img = slots[static_cast<size_t>(i)].get();
  return img ? img->color.a : 0.0f;
}

void SignSwitcher::GiveSlotSign(int i, int sign) {
  if (engine::Image* img = slots[static_cast<size_t>(i)].get()) {
    img->sprite = sprites[static_cast<size_t>(Wrap(sign))];
    img->set_native_size();
  }
}

// From sign 0, slot 0 is given sign -1, wrapped to 2; the arrays then turn by one so that this
// slot becomes the centre, and curent_value becomes 2.
void SignSwitcher::SwipePrevious(engine::Vec2 p, bool tracked) {
  SetNowSignSwitch(true);
  Fade(true);
  for (int i = 0; i <= slots_count - 2; ++i) MoveSlot(i, i + 1, fix_for_mouse);
  const int centre = slots_count / 2;
  if (curent_value + slots_count / 2 - 1 < kSigns) SetSlotAlpha(centre, 1.0f - fix_for_mouse);
  if (curent_value >= slots_count / 2 || image_cycled) {
    // The picture is exchanged only while its slot is invisible, so the player does not see it
    // change.
    if (SlotAlpha(0) <= 0.0f) GiveSlotSign(0, curent_value - 1);
    SetSlotAlpha(0, std::min(fix_for_mouse, 1.0f));
  }
  if (fix_for_mouse >= 1.0f) {
    block_next_swipe = true;
    if (curent_value > 0 || image_cycled) {
      // The last slot becomes the first.
      std::rotate(slots.rbegin(), slots.rbegin() + 1, slots.rend());
      // slots_pos must turn together with slots, or one index would move one picture and fade
      // another.
      std::rotate(slots_pos.rbegin(), slots_pos.rbegin() + 1, slots_pos.rend());
      // The slot brought round from the far end is hidden, which also lets the next swipe give it
      // a new sign.
      SetSlotAlpha(0, 0.0f);
      fix_for_mouse = 0.0f;
      if (tracked) start_mouse_pos = p;
    }
    curent_value = curent_value == 0 ? (image_cycled ? kSigns - 1 : 0) : curent_value - 1;
    SwitchMiniature();
    // Marks a step whose gesture is still open; OnMouseOut tests only whether this is zero.
    notEnded = 1;
  }
}

// Mirror of SwipePrevious: from sign 2 the last slot is given 3, wrapped to 0, and turns into the
// centre.
void SignSwitcher::SwipeNext(engine::Vec2 p, bool tracked) {
  SetNowSignSwitch(true);
  Fade(true);
  for (int i = 1; i <= slots_count - 1; ++i) MoveSlot(i, i - 1, fix_for_mouse);
  const int centre = slots_count / 2;
  const int last = slots_count - 1;
  SetSlotAlpha(centre, 1.0f - fix_for_mouse);
  if (curent_value + slots_count / 2 < kSigns || image_cycled) {
    if (SlotAlpha(last) <= 0.0f) GiveSlotSign(last, curent_value + 1);
    SetSlotAlpha(last, std::min(fix_for_mouse, 1.0f));
  }
  if (fix_for_mouse >= 1.0f) {
    block_next_swipe = true;
    if (curent_value < kSigns - 1 || image_cycled) {
      // The first slot becomes the last.
      std::rotate(slots.begin(), slots.begin() + 1, slots.end());
      std::rotate(slots_pos.begin(), slots_pos.begin() + 1, slots_pos.end());
      SetSlotAlpha(last, 0.0f);
      fix_for_mouse = 0.0f;
      if (tracked) start_mouse_pos = p;
    }
    curent_value = curent_value == kSigns - 1 ? (image_cycled ? 0 : curent_value) : curent_value + 1;
    SwitchMiniature();
    notEnded = 2;
  }
}

// Puts each slot at the place of its present index, which settles the order left by a rotation,
// and shows the centre one alone.
void SignSwitcher::ResetSlots() {
  for (int i = 0; i < slots_count; ++i) {
    if (engine::RectTransform* r = slots_pos[static_cast<size_t>(i)].get())
      r->set_anchored_position_3d(slots_positions[static_cast<size_t>(i)]);
    SetSlotAlpha(i, i == slots_count / 2 ? 1.0f : 0.0f);
  }
}

// Has to follow every completed step, since block_next_swipe is cleared nowhere else.
void SignSwitcher::EndGesture() {
  fix_start_swipe = false;
  SetNowSignSwitch(false);
  block_next_swipe = false;
  Fade(false);
  ResetSlots();
}

// Without a completed step nothing is reset, so a short drag that slips out of the area can come
// back and go on.
void SignSwitcher::OnMouseOut() {
  if (notEnded == 0) return;
  EndGesture();
  fix_for_mouse = 0.0f;
  const auto& touches = engine().input().touches();
  if (!touches.empty()) {
    const engine::Touch* t = engine().input().find_touch(first_touch);
    if (!t) t = &touches[0];
    start_mouse_pos = t->position;
    // Dropping the id makes the next frame choose a touch afresh; as fix_start_swipe is now false,
    // a new swipe waits for a touch that begins.
    if (t->finger_id == first_touch) {
      first_touch = -1;
      notEnded = 0;
    }
  }
}

// The flags run in opposite senses: Fade(true) shows the panel through AnimFade(false). Hiding is
// skipped unless a fade-in has set fadeIn.
void SignSwitcher::Fade(bool _active) {
  engine::CanvasGroup* g = sign_switcher.get();
  if (_active) {
    if (g && g->alpha <= 0.001f) start_routine("Fade", AnimFade(false));
    return;
  }
  if (!fadeIn) return;
  if (isAnim)
    start_routine("Fade", DelayedAnim(true));
  else
    start_routine("Fade", AnimFade(true));
}

// Alpha moves by 0.2 a step, about five steps in all. The last one writes exactly 0 or 1 instead
// of the summed float, so a hidden panel passes the 0.001 test in Fade.
engine::Routine SignSwitcher::AnimFade(bool _reverse) {
  isAnim = true;
  float alpha = 0.0f, step = 0.2f;
  if (!_reverse) {
    fadeIn = true;
    if (GameManager* gm = GameManager::Instance()) gm->did_sign_switch = true;
  } else {
    FrameServices::Current().RunSFX(11, -1.0f);
    // Cleared at the beginning, so another Fade(false) during the fade-out does nothing.
    fadeIn = false;
    alpha = 1.0f;
    step = -0.2f;
  }
  while (true) {
    // Game time: the fade stands still while the game is paused.
    co_await engine::seconds(0.005);
    alpha += step;
    engine::CanvasGroup* g = sign_switcher.get();
    if (alpha >= 1.0f || alpha <= 0.0f) {
      if (g) g->alpha = _reverse ? 0.0f : 1.0f;
      if (_reverse)
        if (TutorialManager* t = Find<TutorialManager>()) t->GetTutorial(13, true);
      break;
    }
    if (g) g->alpha = alpha;
  }
  isAnim = false;
}

engine::Routine SignSwitcher::DelayedAnim(bool _reverse) {
  while (isAnim) co_await engine::end_of_frame();
  start_routine("Fade", AnimFade(_reverse));
}

std::string SignSwitcher::Save() const {
  return "\t<SignSwitcher>\n\t\t<curent_value>" + platform::format_int(curent_value) + "</curent_value>\n\t</SignSwitcher>\n\n";
}

void SignSwitcher::Load(const std::string& _text) {
  std::string current;
  // Without a curent_value element the present sign stays.
  int value = curent_value;
  platform::XmlWalker walker;
  walker.start = [&](std::string_view name) { current = std::string(name); };
  walker.text = [&](std::string_view text) {
    if (current == "curent_value") value = platform::parse_int(text);
  };
  walker.end = [&](std::string_view) { current.clear(); };
  platform::walk_xml(_text, walker);
  curent_value = SaveBounds::InRange(value, 0, kSigns - 1, 0, "SignSwitcher <curent_value>");
  const int centre = slots_count / 2;
  // Swipes give pictures to the side slots only, so the centre one gets its picture here.
  if (engine::Image* img = slots[static_cast<size_t>(centre)].get()) img->sprite = sprites[static_cast<size_t>(curent_value)];
  if (initialised_) SwitchMiniature();
}
