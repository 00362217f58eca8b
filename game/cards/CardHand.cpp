// The hand on the battle screen: its layout, the draw and the play, and the
// touches that raise, pull out and play a card.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/collider.h"
#include "engine/event_system.h"
#include "engine/input.h"
#include "engine/tween.h"
#include "game/cards/CardManager.h"
#include "game/combat/GameManager.h"
#include "game/core/Managers.h"
#include "game/ui/FrameServices.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/VFXManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/combat/GameBlocker.h"
#include "engine/screen.h"
#include "platform/log.h"

// ----- layout -----

CardManager::HandPose CardManager::LayoutRow(int n, int slot) {
  // x, y and tilt pose the card itself, while col_x and col_z place its separate touch area.
  // Within a row col_z falls by 2 per slot, from 368, so no two areas share a depth when
  // TouchedSlot compares them.
  struct Row {
    float x, y, tilt, col_x, col_z;
  };
  static constexpr Row k1[] = {{80, 48, 0, 80, 368}};
  static constexpr Row k2[] = {{20, 30, 10, -10, 368}, {140, 30, -10, 160, 366}};
  static constexpr Row k3[] = {{-20, 30, 10, -50, 368}, {80, 48, 0, 50, 366}, {180, 30, -10, 150, 364}};
  static constexpr Row k4[] = {{-30, 0, 15, -70, 368}, {50, 30, 8, 30, 366}, {110, 30, -8, 100, 364}, {190, 0, -15, 200, 362}};
  static constexpr Row k5[] = {{-40, 10, 20, -80, 368},
                               {20, 30, 10, 0, 366},
                               {80, 48, 0, 70, 364},
                               {140, 30, -10, 140, 362},
                               {200, 10, -20, 240, 360}};
  static constexpr const Row* kRows[] = {k1, k2, k3, k4, k5};
  if (n < 1 || n > kHandCap || slot < 0 || slot >= n) return {};
  const Row& r = kRows[n - 1][slot];
  return {{r.x, r.y, 360.0f}, r.tilt, {r.col_x, -20.0f, r.col_z}};
}

// Writes the rest poses that the animations and Reset later read, and moves the touch areas at
// once. The cards themselves don't move here: the caller places or animates them. Entries from n
// on keep their old values, and n = 0 changes nothing.
void CardManager::LayOut(int n) {
  if (n < 1 || n > kHandCap) return;
  for (int i = 0; i < n; ++i) {
    const HandPose p = LayoutRow(n, i);
    cards_pos[static_cast<size_t>(i)] = p.pos;
    cards_rot[static_cast<size_t>(i)] = {0.0f, 0.0f, p.tilt};
    if (static_cast<size_t>(i) < card_in_arm_cols.size())
      if (engine::RectTransform* col = card_in_arm_cols[static_cast<size_t>(i)].get()) col->set_anchored_position_3d(p.col);
  }
}

// Clears the poses, so it has to run before a layout, as Init does. start_pos and start_rot are
// where a drawn card's flight into the hand begins.
void CardManager::SetUpHand() {
  cards_pos = {};
  cards_rot = {};
  cards_pos_old = {};
  cards_rot_old = {};
  start_pos = {280.0f, -200.0f, 360.0f};
  start_rot = {0.0f, 0.0f, -60.0f};
  // One index is kept per slot, with 0 for a missing view, so that the list lines up with
  // cards_in_arm when UseCard deals the indexes out again.
  sibling_indexes.clear();
  for (const auto& v : cards_in_arm) sibling_indexes.push_back(v ? v->object().sibling_index() : 0);
}

// Shows the hand without animation: views past the last held card are hidden, the rest are put
// straight into their rest poses. An empty hand still needs the two hiding loops, so the return
// for n = 0 comes after them.
void CardManager::ShowSavedHand() {
  const int n = std::min<int>(static_cast<int>(card_in_arm_ids.size()), kHandCap);
  for (size_t i = 0; i < cards_in_arm.size(); ++i)
    if (UICardView* v = cards_in_arm[i].get()) v->object().set_active(static_cast<int>(i) < n);
  for (size_t i = 0; i < card_in_arm_cols.size(); ++i)
    if (engine::RectTransform* c = card_in_arm_cols[i].get()) c->object().set_active(static_cast<int>(i) < n && now_menu_down);
  if (n == 0) return;
  LayOut(n);
  for (int i = 0; i < n && static_cast<size_t>(i) < cards_in_arm.size(); ++i) {
    UICardView* v = cards_in_arm[static_cast<size_t>(i)].get();
    if (!v) continue;
    v->ChangeCard(card_in_arm_ids[static_cast<size_t>(i)]);
    // A flight still running would overwrite the pose set on the next lines.
    engine::Engine::current().tweens().stop_all(v->object());
    if (engine::RectTransform* r = v->rect.get()) r->set_anchored_position_3d(cards_pos[static_cast<size_t>(i)]);
    v->object().transform().set_local_euler_angles(cards_rot[static_cast<size_t>(i)]);
    v->SetAlpha(1.0f);
  }
}

// Expects the new card's id to be already at the end of card_in_arm_ids, since the last slot is
// taken as the drawn one. Going from two cards to three, slot 0 slides from (20, 30) to (-20, 30),
// slot 1 from (140, 30) to (80, 48), and the new card flies from (280, -200) to (180, 30).
void CardManager::ShowDrawnCard() {
  const int n = static_cast<int>(card_in_arm_ids.size());
  if (n < 1 || n > kHandCap || static_cast<size_t>(n) > cards_in_arm.size()) return;
  // The old poses must be copied before LayOut overwrites them, or the cards already held would
  // have no starting point for their slide.
  for (int i = 0; i < n - 1; ++i) {
    cards_pos_old[static_cast<size_t>(i)] = cards_pos[static_cast<size_t>(i)];
    cards_rot_old[static_cast<size_t>(i)] = cards_rot[static_cast<size_t>(i)];
  }
  LayOut(n);
  if (static_cast<size_t>(n - 1) < card_in_arm_cols.size())
    if (engine::RectTransform* c = card_in_arm_cols[static_cast<size_t>(n - 1)].get()) c->object().set_active(now_menu_down);
  UICardView* drawn = cards_in_arm[static_cast<size_t>(n - 1)].get();
  if (drawn) {
    drawn->object().set_active(true);
    drawn->SetAlpha(1.0f);
    drawn->ChangeCard(card_in_arm_ids[static_cast<size_t>(n - 1)]);
  }
  for (int i = 0; i < n - 1; ++i)
    if (UICardView* v = cards_in_arm[static_cast<size_t>(i)].get())
      v->ChangePosInArm(cards_pos_old[static_cast<size_t>(i)], cards_pos[static_cast<size_t>(i)],
                        cards_rot_old[static_cast<size_t>(i)], cards_rot[static_cast<size_t>(i)]);
  if (drawn) drawn->ChangePosInArm(start_pos, cards_pos[static_cast<size_t>(n - 1)], start_rot, cards_rot[static_cast<size_t>(n - 1)]);
}

// _id is a slot of the hand, not an inventory index. The slot must exist in both the id list and
// the view list, which are then shortened and rotated in step so that slot i keeps meaning the
// same card in both.
void CardManager::UseCard(int _id) {
  if (_id < 0 || static_cast<size_t>(_id) >= card_in_arm_ids.size() || static_cast<size_t>(_id) >= cards_in_arm.size()) {
    platform::log_warning("cards: no card in hand slot " + std::to_string(_id) + " to play");
    return;
  }
  const auto slot = static_cast<size_t>(_id);
  UICardView* view = cards_in_arm[slot].get();
  int inv = card_in_arm_ids[slot];
  if (view) {
    engine::Engine::current().tweens().stop_all(view->object());
    view->RevertPos(start_pos);
    view->object().set_active(false);
    // The view's own inventory index takes precedence; the slot's id serves when there is no view
    // or the view holds a negative index.
    if (view->id_in_inventory >= 0) inv = view->id_in_inventory;
  }
  UseSkill(inv);
  // The views follow the hand's slots again.
  std::rotate(cards_in_arm.begin() + static_cast<std::ptrdiff_t>(slot), cards_in_arm.begin() + static_cast<std::ptrdiff_t>(slot) + 1,
              cards_in_arm.end());
  // Views are reused, not destroyed. Playing slot 1 of views A B C D E leaves A C D E B, with
  // hidden B ready for a later draw, while the ids lose their second element.
  card_in_arm_ids.erase(card_in_arm_ids.begin() + static_cast<std::ptrdiff_t>(slot));
  const int n = static_cast<int>(card_in_arm_ids.size());
  if (n < max_cards_in_arm || n < kHandCap) {
    for (size_t i = static_cast<size_t>(n); i < card_in_arm_cols.size(); ++i)
      if (engine::RectTransform* c = card_in_arm_cols[i].get()) c->object().set_active(false);
    LayOut(n);
    for (int i = 0; i < n && static_cast<size_t>(i) < cards_in_arm.size(); ++i)
      if (UICardView* v = cards_in_arm[static_cast<size_t>(i)].get())
        v->CorrectPosInArm(cards_pos[static_cast<size_t>(i)], cards_rot[static_cast<size_t>(i)]);
    // The rotation gave the views new slots but left their sibling indexes behind, so each slot's
    // index from SetUpHand is handed to the view now in it.
    for (size_t i = 0; i < cards_in_arm.size() && i < sibling_indexes.size(); ++i)
      if (UICardView* v = cards_in_arm[i].get()) v->object().set_sibling_index(sibling_indexes[i]);
  }
}

// now_menu_down also gates the rest: with it false, AddCardInArm refuses a draw and HandFree
// refuses new touches.
void CardManager::SetCardColActive(bool _active) {
  now_menu_down = _active;
  const size_t n = card_in_arm_ids.size();
  for (size_t i = 0; i < card_in_arm_cols.size(); ++i)
    if (engine::RectTransform* c = card_in_arm_cols[i].get()) c->object().set_active(_active && i < n);
  // A card raised when the panel rose goes back into the hand.
  if (!_active)
    if (CardArmCotroller* hand = Find<CardArmCotroller>()) hand->Reset();
}

bool CardManager::DrawToHand() { return AddCardInArm(); }

// ----- the touches -----

void CardArmCotroller::awake() {
  engine::define_layer(kLayer);
  card_layer = engine::layer_mask({kLayer});
  // About 250 pixels on any screen, as the play line is meant.
  const float h = static_cast<float>(engine::screen_of(engine()).height());
  mult_height = h > 0.0f ? h * 0.1874f * 1334.0f / h : 0.1874f * 1334.0f;
}

void CardArmCotroller::on_disable() { Reset(); }

// Stopped routines never reach the lines that clear their flags, so the flags are cleared here by
// hand. If end_select_running_ stayed true, StartEndSelect would refuse each later release.
void CardArmCotroller::Reset() {
  stop_routines("SelectCard");
  stop_routines("EndSelect");
  end_select_running_ = false;
  CardManager* cards = Find<CardManager>();
  // The slot is checked against both lists because the hand may have shrunk since the card was
  // raised.
  if (cards && sel_slot >= 0 && static_cast<size_t>(sel_slot) < cards->cards_in_arm.size() &&
      static_cast<size_t>(sel_slot) < cards->card_in_arm_ids.size())
    if (UICardView* v = cards->cards_in_arm[static_cast<size_t>(sel_slot)].get()) {
      v->object().set_sibling_index(buf_sibl_index);
      if (engine::RectTransform* r = v->rect.get()) r->set_anchored_position_3d(cards->cards_pos[static_cast<size_t>(sel_slot)]);
      v->object().transform().set_local_euler_angles(cards->cards_rot[static_cast<size_t>(sel_slot)]);
    }
  // This comes last because the restoring above still needs sel_slot.
  isAnim = isAnimReverse = nowEnd = isCardSelected = false;
  sel_slot = cur_slot = -1;
}

// Gates new selections and pull-outs, but not the release or a drag already begun, so a card in
// hand can still be let go when something covers the screen. A missing GameManager means not free,
// while a missing popup, effect, tutorial or navigation manager doesn't block.
bool CardArmCotroller::HandFree() const {
  const CardManager* cards = Find<CardManager>();
  if (!cards || !cards->now_menu_down) return false;
  if (engine().time().time_scale <= 0.0f || FrameServices::Current().PauseCount() > 0) return false;
  const GameManager* gm = Find<GameManager>();
  if (!gm || gm->nowSignSwitch()) return false;
  // A window, the lock after death, a presentation, the tutorial or a side
  // panel over the game screen covers the hand.
  const PopupManager* popups = Find<PopupManager>();
  const GameBlocker* lock = gm->m_GameBlocker.get();
  const VFXManager* vfx = Find<VFXManager>();
  const TutorialManager* tutorial = Find<TutorialManager>();
  const NavigationManager* nav = Find<NavigationManager>();
  if ((popups && popups->isOpen()) || (lock && lock->Shown()) || (vfx && vfx->now_full_effect) ||
      (tutorial && tutorial->nowTutorial) || (nav && !nav->now_game_screen))
    return false;
  return true;
}

// Works in two stages: the topmost UI object under the pointer must be a card's touch area or lie
// inside one, then a ray on the card layer finds the areas hit. Returns -1 for no card.
int CardArmCotroller::TouchedSlot(engine::Vec2 _pointer) const {
  const engine::Canvas* canvas = raycast_cam.get();
  const CardManager* cards = Find<CardManager>();
  if (!canvas || !cards) return -1;
  engine::Engine& e = engine();
  // Something drawn over the hand (a window, a panel) takes the touch.
  const engine::PointerHit top = e.events().hit_test_ui(e, _pointer);
  bool on_hand = false;
  for (engine::Object* o = top.object; o && !on_hand; o = o->parent())
    for (const auto& c : cards->card_in_arm_cols)
      if (c && &c->object() == o) on_hand = true;
  if (!on_hand) return -1;
  const engine::CameraView view = const_cast<engine::Canvas*>(canvas)->view();
  const std::vector<engine::RaycastHit> hits =
      engine::physics::raycast_all(e, view.screen_point_to_ray(_pointer), std::numeric_limits<float>::infinity(), card_layer);
  if (hits.empty()) return -1;
  // The area nearest the viewer on the canvas wins where areas overlap.
  size_t chosen = 0;
  const float z0 = engine::rect_of(*hits[0].object).anchored_position_3d().z;
  for (size_t i = 1; i < hits.size(); ++i)
    if (engine::rect_of(*hits[i].object).anchored_position_3d().z < z0) chosen = i;
  // The slot number is the part of the object's name after the first underscore, up to the second
  // one or the end: "a_2_b" and "a_2" both give 2. Renaming the touch areas breaks the selection.
  const std::string& name = hits[chosen].object->name();
  const size_t a = name.find('_');
  if (a == std::string::npos) return -1;
  const size_t b = name.find('_', a + 1);
  const std::string part = name.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  char* end = nullptr;
  const long slot = std::strtol(part.c_str(), &end, 10);
  // An empty part needs its own test, because strtol stops at the terminator there just as it does
  // after a full number. The last test rejects areas beyond the cards held.
  if (part.empty() || *end != '\0' || slot < 0 || slot >= static_cast<long>(cards->card_in_arm_ids.size())) return -1;
  return static_cast<int>(slot);
}

// Callers first make sure no raise or lowering is running, since stopping one midway would leave
// its flag set.
void CardArmCotroller::StartSelect(bool _reverse) {
  stop_routines("SelectCard");
  start_routine("SelectCard", SelectCard(_reverse));
}

void CardArmCotroller::StartEndSelect() {
  // One ending at a time: a second release while one waits changes nothing.
  if (end_select_running_) return;
  start_routine("EndSelect", EndSelect());
}

// sel_slot is the card raised or moving, cur_slot the one last touched. The release is handled
// before the drag, so it judges the point stored by an earlier drag step.
void CardArmCotroller::update() {
  engine::Engine& e = engine();
  const engine::Input& input = e.input();
  const engine::Vec2 pointer = input.pointer_position();
  CardManager* cards = Find<CardManager>();
  if (!cards) return;
  // The controller outlives the scene of the hand: with no hand shown (the
  // gate closed, the scene gone) nothing is selected.
  const engine::Object* hand = cards->hand_root.get();
  if (!hand || !hand->active_in_hierarchy()) {
    if (Busy() || isCardSelected) Reset();
    return;
  }
  const bool free = HandFree();

  // The selection.
  if (free && input.pointer_held() && !isAnim && !isAnimReverse && !isCardSelected) {
    const int slot = TouchedSlot(pointer);
    if (slot >= 0) {
      // Sliding from raised card 1 to card 3 sets cur_slot to 3 and lowers card 1; the lowering
      // routine then raises card 3 itself. Touching the card already raised starts nothing.
      cur_slot = slot;
      if (slot != sel_slot) {
        if (sel_slot == -1) {
          sel_slot = slot;
          StartSelect(false);
        } else {
          StartSelect(true);
        }
      }
    }
  }

  // The release.
  const bool switching = [] {
    const GameManager* gm = Find<GameManager>();
    return gm && gm->nowSignSwitch();
  }();
  if (input.pointer_released() && !switching && sel_slot != -1) {
    // A card that was never pulled out, or was let go below the play line, goes back to its slot;
    // at or above the line it's played.
    if (!isCardSelected || cur_screen_point.y < mult_height) {
      StartEndSelect();
    } else {
      const int slot = sel_slot;
      // The selection is dropped before the play because UseCard shifts the slots, after which the
      // old number would name another card.
      isCardSelected = false;
      isAnim = isAnimReverse = nowEnd = false;
      cur_slot = sel_slot = -1;
      cards->UseCard(slot);
    }
    isCardSelected = false;
  }

  // The pull-out and the drag.
  const bool on_screen = engine::screen_of(e).contains(pointer);
  if (on_screen) {
    // The pull-out is measured from where the press began, so a slow upward drag counts as much as
    // a fast one.
    if (input.pointer_pressed()) start_mouse_pos = pointer;
    if (input.pointer_held() && sel_slot != -1 && !isCardSelected && !isAnimReverse && !nowEnd && free &&
        pointer.y - start_mouse_pos.y > kPullOut) {
      isCardSelected = true;
      // The raise stops where it is; the card follows the finger from there.
      stop_routines("SelectCard");
      stop_routines("EndSelect");
      end_select_running_ = false;
      isAnim = isAnimReverse = nowEnd = false;
      // The drag below moves cur_slot, which may name a card touched later than the raised one, so
      // it's set to the raised card.
      cur_slot = sel_slot;
    }
  }
  if (input.pointer_held() && isCardSelected && cur_slot >= 0 && static_cast<size_t>(cur_slot) < cards->cards_in_arm.size()) {
    UICardView* v = cards->cards_in_arm[static_cast<size_t>(cur_slot)].get();
    const engine::Canvas* canvas = raycast_cam.get();
    if (v && canvas) {
      const engine::CameraView view = const_cast<engine::Canvas*>(canvas)->view();
      scan_pos = v->object().transform().position();
      // The card's own screen depth is kept and only x and y come from the pointer, so the card
      // moves under the finger without coming nearer or going farther.
      screen_point = view.world_to_screen_point(scan_pos);
      cur_screen_point = {pointer.x, pointer.y, screen_point.z};
      cur_pos = view.screen_to_world_point(cur_screen_point);
      v->object().transform().set_position(cur_pos);
    }
  }
}

// Raises the card in sel_slot, or with _reverse lowers it by running the same stored path from t =
// 1 back to 0. A lowering therefore relies on the buf_ values of the raise before it.
engine::Routine CardArmCotroller::SelectCard(bool _reverse) {
  CardManager* cards = Find<CardManager>();
  UICardView* view = nullptr;
  if (cards && sel_slot >= 0 && static_cast<size_t>(sel_slot) < cards->cards_in_arm.size() &&
      static_cast<size_t>(sel_slot) < cards->card_in_arm_ids.size())
    view = cards->cards_in_arm[static_cast<size_t>(sel_slot)].get();
  if (!view || !view->rect) {
    // Nothing selected: nothing to raise or lower.
    isAnim = isAnimReverse = nowEnd = false;
    sel_slot = -1;
    co_return;
  }
  // The view may be destroyed between two waits, so each pass asks the reference again instead of
  // keeping the raw pointer.
  engine::Ref<UICardView> ref = view;
  engine::Vec3 start, end, start_rot, end_rot;
  float t = 0.0f, step = 0.1f;
  if (!_reverse) {
    // From the slot's rest pose, so the lowering ends in the hand even when
    // the card was touched while it still flew in.
    engine().tweens().stop_all(view->object());
    const auto slot = static_cast<size_t>(sel_slot);
    start = cards->cards_pos[slot];
    start_rot = cards->cards_rot[slot];
    // A tilt of -10 becomes 350 and turns to 360, while a tilt of 10 turns to 0. Either way the
    // card straightens by the short 10 degrees.
    if (start_rot.z < 0.0f) start_rot.z += 360.0f;
    end = {start.x, kRaisedY, kRaisedZ};
    end_rot = start_rot.z > 100.0f ? engine::Vec3{0.0f, 0.0f, 360.0f} : engine::Vec3{0.0f, 0.0f, 0.0f};
    buf_sibl_index = view->object().sibling_index();
    buf_start = start;
    buf_end = end;
    buf_start_rot = start_rot;
    buf_end_rot = end_rot;
    view->object().set_sibling_index(buf_sibl_index + 6);
    FrameServices::Current().RunSFX(18, -1.0f);
    isAnim = true;
  } else {
    start = buf_start;
    end = buf_end;
    start_rot = buf_start_rot;
    end_rot = buf_end_rot;
    view->object().set_sibling_index(buf_sibl_index);
    t = 1.0f;
    step = -0.1f;
    isAnimReverse = true;
  }
  while (true) {
    co_await engine::realtime(0.005);
    UICardView* v = ref.get();
    if (!v) break;
    // t changes by 10 times delta_time per pass: at one pass per frame and 60 frames a second that
    // is about 0.17, so a raise takes some six frames. The clamp below keeps the last step from
    // overshooting.
    t += step * 100.0f * engine().time().delta_time;
    const float k = std::clamp(t, 0.0f, 1.0f);
    if (engine::RectTransform* r = v->rect.get()) r->set_anchored_position_3d(engine::Vec3::lerp(start, end, k));
    v->object().transform().set_local_euler_angles(engine::Vec3::lerp(start_rot, end_rot, k));
    if (!_reverse && t >= 1.0f) break;
    if (_reverse && t <= 0.0f) break;
  }
  if (!_reverse) {
    isAnim = false;
    co_return;
  }
  isAnimReverse = false;
  // nowEnd tells a lowering after a release, which leaves nothing selected, from one that makes
  // way for another card.
  if (nowEnd) {
    nowEnd = false;
    sel_slot = -1;
  } else {
    // On to the card touched meanwhile (this routine ends right after).
    sel_slot = cur_slot;
    // Started directly, since StartSelect would first stop the routines of this name, and this one
    // is still running.
    start_routine("SelectCard", SelectCard(false));
  }
}

// A release during a raise waits for the raise to finish, so the lowering starts from the full
// height. sel_slot is read again after the wait because a lowering may have emptied it.
engine::Routine CardArmCotroller::EndSelect() {
  end_select_running_ = true;
  while (isAnim || isAnimReverse) co_await engine::end_of_frame();
  end_select_running_ = false;
  if (sel_slot == -1) co_return;
  nowEnd = true;
  StartSelect(true);
}
