/*
 * Fills card widgets from the card manager, slides them between hand poses, and runs the zoom and
 * turn of a bestiary card. Pointer events reach the detail view, which starts one routine at a
 * time: a tap zooms in or out, and a release after a turn settles the card on a face. The busy
 * flag m_coroutineIsActive keeps further taps and turns out until that routine ends or Complete
 * cuts it short. Each turn also tells the back side whether to be drawn over the front.
 */
#include "game/cards/CardViews.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/tween.h"
#include "engine/utf8.h"
#include "game/cards/CardManager.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"

// ----- UICardView -----

void UICardView::awake() {
  if (!rect) rect = &engine::rect_of(object());
  if (!m_DetailView) m_DetailView = object().get_component<UIDetailCardView>();
}

void UICardView::SetAlpha(float _alpha) {
  if (engine::CanvasGroup* g = alpha_control.get()) g->alpha = _alpha;
}

float UICardView::Alpha() const {
  // Without a canvas group the card counts as fully opaque, and SetAlpha has no effect.
  const engine::CanvasGroup* g = alpha_control.get();
  return g ? g->alpha : 1.0f;
}

void UICardView::SetIllustrtion(engine::SpritePtr _sprite) {
  if (engine::Image* img = illustration.get()) img->sprite = std::move(_sprite);
}

void UICardView::SetName(const std::string& _name) {
  if (engine::Text* t = name.get()) t->set_text(_name);
}

void UICardView::SetDescr(const std::string& _descr) {
  if (engine::Text* t = descr.get()) t->set_text(_descr);
}

// The index is stored before the manager is looked up, so it changes even when there is no manager
// and the old picture and texts stay.
void UICardView::ChangeCard(int _id) {
  id_in_inventory = _id;
  CardManager* cards = Find<CardManager>();
  if (!cards) return;
  SetIllustrtion(cards->GetCardSprite(_id));
  SetName(cards->GetCardName(_id));
  SetDescr(cards->GetCardDescr(_id));
}

void UICardView::ChangePosInArm(engine::Vec3 _start_pos, engine::Vec3 _end_pos, engine::Vec3 _start_rot,
                                engine::Vec3 _end_rot) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  // Shown at the start pose at once, then carried to the end pose.
  r->set_anchored_position_3d(_start_pos);
  r->object().transform().set_local_euler_angles(_start_rot);
  engine::TweenSystem& tweens = engine().tweens();
  // Both tweens are linear and equally long, so the card reaches its place and its tilt together.
  tweens.move_to(r->object(), _end_pos, kMoveSeconds, engine::MoveSpace::anchored).ease(engine::Ease::linear);
  tweens.rotate_to(r->object(), _end_rot, kMoveSeconds).ease(engine::Ease::linear);
}

// Starting from the current pose lets a card that is still moving be sent elsewhere without a
// jump.
void UICardView::CorrectPosInArm(engine::Vec3 _end_pos, engine::Vec3 _end_rot) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  ChangePosInArm(r->anchored_position_3d(), _end_pos, r->object().transform().local_euler_angles(), _end_rot);
}

void UICardView::RevertPos(engine::Vec3 _start_pos) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  // Without this stop the running move would carry the card off again; a running rotation is left
  // to finish.
  engine().tweens().stop(r->object(), engine::TweenKind::move);
  r->set_anchored_position_3d(_start_pos);
}

// ----- UIBackSideCardView -----

void UIBackSideCardView::awake() {
  if (!rect) rect = &engine::rect_of(object());
  m_SiblingIndex = object().sibling_index();
}

float UIBackSideCardView::ContentHeight(size_t _code_units) {
  // 200 code units give a height of 280.
  return static_cast<float>(static_cast<double>(_code_units) * 1.4);
}

void UIBackSideCardView::SetMonsterDiscription(const MonstersDescription* description) {
  if (!description) return;
  if (engine::Text* t = name.get()) t->set_text(description->name);
  if (engine::Text* t = descr.get()) t->set_text(description->descr);
  if (engine::RectTransform* content = m_ContentRect.get()) {
    const float width = content->size_delta().x;
    content->set_size_delta({width, ContentHeight(engine::utf16_length(description->descr))});
  }
}

void UIBackSideCardView::ShowBackSide(bool _show) {
  // Both places are counted from the index stored in awake, so repeated calls do not push the card
  // further up.
  if (engine::RectTransform* r = rect.get()) r->object().set_sibling_index(_show ? m_SiblingIndex + 5 : m_SiblingIndex);
}

// ----- UIDetailCardView -----

void UIDetailCardView::awake() {
  if (!rect) rect = &engine::rect_of(object());
  rotation = rect->object().transform().local_rotation;
  m_IsDitailed = false;
  m_coroutineIsActive = false;
}

void UIDetailCardView::on_disable() {
  // Its routines end with the object: finish what they were doing so the
  // carousel never waits on a zoom that no longer runs.
  Complete();
}

void UIDetailCardView::on_pointer_down(const engine::PointerEvent& ev) { PointerDown(ev.position); }
void UIDetailCardView::on_drag(const engine::PointerEvent& ev) { PointerDrag(ev.position); }
void UIDetailCardView::on_pointer_up(const engine::PointerEvent&) { PointerUp(); }

void UIDetailCardView::PointerDown(engine::Vec2 _pos) {
  m_lastMousePos = {_pos.x, _pos.y, 0.0f};
  m_WasDraged = false;
  m_IsRotated = false;
}

void UIDetailCardView::PointerDrag(engine::Vec2 _pos) {
  // Until the pointer has moved more than a pixel from the press the reference point stays put, so
  // slow movement adds up instead of being lost. Once it counts as a drag, smaller steps turn the
  // card too.
  if (std::fabs(_pos.x - m_lastMousePos.x) > 1.0f || std::fabs(_pos.y - m_lastMousePos.y) > 1.0f)
    m_WasDraged = true;
  else if (!m_WasDraged)
    return;
  // An unzoomed card does not turn, but the drag is already noted, so its release is not taken for
  // a tap.
  if (!m_IsDitailed || m_coroutineIsActive) return;
  CheckBackSide();
  // Moving 10 pixels to the left turns the card by +38.9 degrees.
  Turn((m_lastMousePos.x - _pos.x) * kDegreesPerPixel);
  m_lastMousePos = {_pos.x, _pos.y, 0.0f};
  m_IsRotated = true;
}

// The two branches exclude each other: a turn is recorded only after m_WasDraged is set, and the
// press clears both flags.
void UIDetailCardView::PointerUp() {
  if (!m_WasDraged && LocalZ() <= 0.0f && !m_coroutineIsActive) {
    currentCoroutine = m_IsDitailed ? start_routine("HideDetail", HideDetail()) : start_routine("ShowDetail", ShowDetail());
  }
  if (m_IsRotated && !m_coroutineIsActive) currentCoroutine = start_routine("AutoRotate", AutoRotate());
}

float UIDetailCardView::LocalZ() const {
  const engine::RectTransform* r = rect.get();
  return r ? r->anchored_position_3d().z : 0.0f;
}

// The sideways shift follows the depth: at z = -200 k is 0.5 and the card has gone half of
// zoom_offset. It counts from rest_pos_, which ShowDetail must have stored first.
void UIDetailCardView::SetLocalZ(float _z) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  const float k = std::clamp(-_z / kZoomDepth, 0.0f, 1.0f);
  r->set_anchored_position_3d({rest_pos_.x + zoom_offset.x * k, rest_pos_.y + zoom_offset.y * k, _z});
}

// This is the quaternion's y part, the sine of half the angle, not degrees: 0.7 stands for about
// 89 degrees and 1 for a half turn.
float UIDetailCardView::RotationY() const {
  const engine::RectTransform* r = rect.get();
  return r ? r->object().transform().local_rotation.y : 0.0f;
}

float UIDetailCardView::Angle() const {
  const engine::RectTransform* r = rect.get();
  if (!r) return 0.0f;
  // Rounding can push w just past 1, where acos would give NaN.
  const float w = std::clamp(r->object().transform().local_rotation.w, -1.0f, 1.0f);
  return 2.0f * std::acos(w) * 180.0f / 3.14159265358979f;
}

void UIDetailCardView::Turn(float _degrees) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  engine::Transform& t = r->object().transform();
  // Normalising after each product keeps rounding errors from building up over many small turns.
  t.local_rotation = (t.local_rotation * engine::Quat::angle_axis(_degrees, engine::Vec3::up())).normalized();
  CheckBackSide();
}

// Sets the rotation outright, dropping whatever error or tilt the turns left.
void UIDetailCardView::SnapTo(float _degrees) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  r->object().transform().local_rotation = engine::Quat::angle_axis(_degrees, engine::Vec3::up());
  CheckBackSide();
}

void UIDetailCardView::CheckBackSide() {
  UIBackSideCardView* back = m_BackSide.get();
  if (!back) return;
  const float y = RotationY();
  back->ShowBackSide(y > 0.7f || y < -0.7f);
}

void UIDetailCardView::Complete() {
  if (!m_coroutineIsActive) return;
  stop_routines("ShowDetail");
  stop_routines("HideDetail");
  stop_routines("AutoRotate");
  // A settle ends on its target face with the card still zoomed; only a cut-off zoom goes back to
  // rest.
  if (settling_) {
    SnapTo(settle_target_);
    settling_ = false;
  } else if (m_IsDitailed && LocalZ() < 0.0f) {
    // A zoom in or out: the card goes back to rest, which is where leaving
    // the screen should leave it.
    SetLocalZ(0.0f);
    m_IsDitailed = false;
    if (engine::Object* f = fade.get()) f->set_active(false);
    if (engine::RectTransform* r = rect.get()) r->object().set_sibling_index(m_SiblingIndex);
  }
  m_coroutineIsActive = false;
}

// Ten steps of 40, one a frame, bring z from 0 to -400, so the duration depends on the frame rate.
// The rest place and sibling index are stored before anything moves, because HideDetail and
// Complete return to them.
engine::Routine UIDetailCardView::ShowDetail() {
  m_IsDitailed = true;
  m_coroutineIsActive = true;
  if (engine::RectTransform* r = rect.get()) {
    rest_pos_ = r->anchored_position_3d();
    m_SiblingIndex = r->object().sibling_index();
    r->object().set_sibling_index(m_SiblingIndex + 10);
  }
  if (engine::Object* f = fade.get()) f->set_active(true);
  float left = kZoomDepth;
  while (left > 0.0f) {
    SetLocalZ(LocalZ() - kZoomStep);
    left -= kZoomStep;
    co_await engine::next_frame();
  }
  m_coroutineIsActive = false;
}

engine::Routine UIDetailCardView::HideDetail() {
  m_coroutineIsActive = true;
  while (LocalZ() < 0.0f) {
    // The limit at 0 keeps the last step from passing the rest depth.
    SetLocalZ(std::min(0.0f, LocalZ() + kZoomStep));
    co_await engine::next_frame();
  }
  // Cleared only at the end, so that Complete recognises an unfinished zoom-out as well.
  m_IsDitailed = false;
  if (engine::Object* f = fade.get()) f->set_active(false);
  if (engine::RectTransform* r = rect.get()) r->object().set_sibling_index(m_SiblingIndex);
  m_coroutineIsActive = false;
}

// Picks the nearer face from the sign and size of y, then turns in growing steps. A snap leaves y
// at 1 or 0, outside the ranges tested after it, so one settle does not set off another.
engine::Routine UIDetailCardView::AutoRotate() {
  m_coroutineIsActive = true;
  settling_ = true;
  // Each case ends on its face; one that leaves its half without reaching
  // the snap angle (a large last turn) is snapped there too. The frame
  // guard only matters for a rotation that is not about the vertical axis.
  constexpr int kMaxFrames = 120;
  float y = RotationY();
  // From 120 degrees the turns of 2, 7, 12, 17 and 22 pass 122, 129, 141 and 158 and reach 180,
  // beyond the 170 limit. The first turn comes without waiting for a frame.
  if (y > 0.7f && y < 1.0f) {
    settle_target_ = 180.0f;
    float r = 2.0f;
    for (int f = 0; RotationY() < 1.0f && f < kMaxFrames; ++f) {
      if (f > 0) co_await engine::next_frame();
      Turn(r);
      if (Angle() > 170.0f) break;
      r += 5.0f;
    }
    SnapTo(180.0f);
  }
  y = RotationY();
  if (y > 0.0f && y <= 0.7f) {
    settle_target_ = 0.0f;
    // The first turn is zero, then they grow downwards: 50 degrees goes to 45, 35, 20 and 0.
    float r = 0.0f;
    for (int f = 0; RotationY() > 0.0f && f < kMaxFrames; ++f) {
      if (f > 0) co_await engine::next_frame();
      Turn(r);
      if (Angle() < 10.0f) break;
      r -= 5.0f;
    }
    SnapTo(0.0f);
  }
  y = RotationY();
  // The mirrored case: y is negative, so positive turns bring it up to 0.
  if (y > -0.7f && y < 0.0f) {
    settle_target_ = 0.0f;
    float r = 2.0f;
    for (int f = 0; RotationY() < 0.0f && f < kMaxFrames; ++f) {
      if (f > 0) co_await engine::next_frame();
      Turn(r);
      if (Angle() < 10.0f) break;
      r += 5.0f;
    }
    SnapTo(0.0f);
  }
  y = RotationY();
  if (y > -1.0f && y <= -0.7f) {
    settle_target_ = 180.0f;
    float r = 2.0f;
    for (int f = 0; RotationY() > -1.0f && f < kMaxFrames; ++f) {
      if (f > 0) co_await engine::next_frame();
      Turn(r);
      if (Angle() > 170.0f) break;
      r -= 5.0f;
    }
    // Snapping to +180 turns y from near -1 to 1, which is the same face.
    SnapTo(180.0f);
  }
  // Reached at once when y is exactly 0, 1 or -1 and no range matches, so the busy flag is
  // released in that case too.
  settling_ = false;
  m_coroutineIsActive = false;
}
