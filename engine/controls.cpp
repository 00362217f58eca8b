/*
 * Turns pointer events and per-frame updates into the state of four controls: a tinted press, a
 * ranged value, edited text and a scrolled position. Slider, InputField and ScrollRect each send
 * their changes through a helper that brings the screen up to date (set_internal, refresh,
 * move_content), and signals that report a change fire once the new state is stored, so handlers
 * read the new values. The update methods do the work no event announces: tints after a group
 * changes, the caret's blink, and the glide after a drag. Slider and ScrollRect share view_of to
 * relate screen pixels to interface units.
 */
#include "engine/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/component_kind.h"
#include "engine/engine.h"
#include "engine/utf8.h"

namespace engine {

// Answers for the canvas groups alone; a control with its own interactable flag has to test that
// as well.
bool groups_allow_interaction(const Object& object) { return group_state_of(object).interactable; }

namespace {
// Without a canvas above the component, an interface view of the screen's size stands in, so the
// pixel conversions still have a view to work with.
CameraView view_of(const Component& c) {
  if (auto* canvas = c.object().get_component_in_parent<Canvas>()) return canvas->view();
  ScreenInfo s = screen_of(c.engine());
  return CameraView::interface_view(static_cast<float>(s.width()), static_cast<float>(s.height()));
}
}  // namespace

// ----- Button -----

bool Button::is_interactable() const { return interactable && groups_allow_interaction(object()); }

Graphic* Button::graphic() const {
  if (Graphic* g = target_graphic.get()) return g;
  // The kind bit was set by a dynamic_cast to Graphic, which is what makes the static_cast below
  // valid. After the first lookup it comes from a table, cheap enough for the call made each frame
  // by update().
  for (const auto& c : object().components())
    if (component_kind(c.get()) & kKindGraphic) return static_cast<Graphic*>(c.get());
  return nullptr;
}

void Button::apply_tint() {
  if (!tint_by_state) return;
  Graphic* g = graphic();
  if (!g) return;
  // Tested before pressed_, so a button turned off while held fades at once instead of staying
  // dark.
  if (!is_interactable()) {
    g->set_state_tint({1.0f, 1.0f, 1.0f, 0.4f});
  } else if (pressed_) {
    g->set_state_tint({0.85f, 0.85f, 0.85f, 1.0f});
  } else {
    g->set_state_tint({1.0f, 1.0f, 1.0f, 1.0f});
  }
}

void Button::click() {
  if (is_active_and_enabled() && is_interactable()) on_click.invoke();
}

void Button::on_pointer_down(const PointerEvent&) {
  // A second finger on a button already held is ignored, so on_press fires once until a release or
  // cancel clears pressed_.
  if (!is_interactable() || pressed_) return;
  pressed_ = true;
  apply_tint();
  on_press.invoke();
}

void Button::on_pointer_up(const PointerEvent&) {
  // Interactability is not tested here: a button turned off while held must still end its press
  // and fire on_release.
  if (!pressed_) return;
  pressed_ = false;
  apply_tint();
  on_release.invoke();
}

void Button::on_pointer_click(const PointerEvent&) {
  // Tested again because a handler of on_press or on_release may have turned the button off in the
  // meantime.
  if (is_interactable()) on_click.invoke();
}

void Button::on_pointer_cancel(const PointerEvent&) {
  if (!pressed_) return;
  pressed_ = false;
  apply_tint();
  on_cancel.invoke();
}

// The flag and the groups above can change without any event reaching the button, so the tint is
// worked out again each frame.
void Button::update() { apply_tint(); }

void Button::on_disable() {
  if (!pressed_) return;
  // Hidden, destroyed or disabled while held: the press ends here.
  engine().events().cancel_presses_of(this);
  // If the event system has already called on_pointer_cancel, pressed_ is false by now and
  // on_cancel does not fire twice; otherwise the press is ended here.
  if (pressed_) on_pointer_cancel({});
}

// ----- Slider -----

float Slider::clamp_value(float v) const {
  // The limits may be given in reverse, and std::clamp requires the lower one first.
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  // In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
  if (whole_numbers) v = std::nearbyint(v);
  return v;
}

void Slider::set_value(float v) { set_internal(v, false); }

float Slider::normalized_value() const {
  // Equal limits would divide by zero below. Reversed limits work as they are: from 10 to 0, a
  // value of 7.5 gives -2.5 / -10 = 0.25.
  if (max_value == min_value) return 0.0f;
  return std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void Slider::set_normalized_value(float n) { set_value(min_value + (max_value - min_value) * std::clamp(n, 0.0f, 1.0f)); }

// The visuals are refreshed even when the value stays the same, since the limits or direction may
// have changed. The comparison uses the clamped and rounded value, so dragging within one whole
// number does not notify.
void Slider::set_internal(float v, bool notify) {
  v = clamp_value(v);
  bool changed = v != value_;
  value_ = v;
  update_visuals();
  if (notify && changed) on_value_changed.invoke(value_);
}

// Expresses the value through anchors, so fill and handle follow the size of their parent rect. At
// n = 0.3 the fill spans 0 to 0.3 with the handle at 0.3; in a reversed direction it spans 0.7 to
// 1 with the handle at 0.7.
void Slider::update_visuals() {
  const float n = normalized_value();
  const bool reverse = direction == SliderDirection::right_to_left || direction == SliderDirection::top_to_bottom;
  const bool vertical = direction == SliderDirection::bottom_to_top || direction == SliderDirection::top_to_bottom;
  const float from = reverse ? 1.0f - n : 0.0f, to = reverse ? 1.0f : n;
  if (RectTransform* f = fill_rect.get()) {
    if (vertical) {
      f->set_anchors({0.0f, from}, {1.0f, to});
    } else {
      f->set_anchors({from, 0.0f}, {to, 1.0f});
    }
  }
  if (RectTransform* h = handle_rect.get()) {
    const float at = reverse ? 1.0f - n : n;
    if (vertical) {
      h->set_anchors({0.0f, at}, {1.0f, at});
    } else {
      h->set_anchors({at, 0.0f}, {at, 1.0f});
    }
  }
}

// Projects the pointer onto the line between the midpoints of the slider's two end edges, measured
// on screen, so a turned or scaled slider works too. With the ends at (100, 50) and (300, 50), a
// pointer at (250, 80) gives 150 * 200 / 40000 = 0.75; its distance from the line does not matter.
void Slider::set_from_pointer(Vec2 screen) {
  Vec3 c[4];
  rect_of(object()).world_corners(c);
  CameraView view = view_of(*this);
  Vec2 s[4];
  for (int i = 0; i < 4; ++i) s[i] = view.world_to_screen_point(c[i]).xy();
  const bool vertical = direction == SliderDirection::bottom_to_top || direction == SliderDirection::top_to_bottom;
  Vec2 a = vertical ? (s[0] + s[3]) * 0.5f : (s[0] + s[1]) * 0.5f;  // bottom or left edge centre
  Vec2 b = vertical ? (s[1] + s[2]) * 0.5f : (s[2] + s[3]) * 0.5f;
  Vec2 ab = b - a;
  float len2 = Vec2::dot(ab, ab);
  // A slider with no length on screen has no direction to project on, and the division below would
  // be by zero.
  if (len2 <= 0.0f) return;
  float t = std::clamp(Vec2::dot(screen - a, ab) / len2, 0.0f, 1.0f);
  if (direction == SliderDirection::right_to_left || direction == SliderDirection::top_to_bottom) t = 1.0f - t;
  set_internal(min_value + (max_value - min_value) * t, true);
}

void Slider::on_pointer_down(const PointerEvent& e) {
  if (interactable && groups_allow_interaction(object())) set_from_pointer(e.position);
}

// Tested on each drag event, so the value stops following the pointer once the slider or a group
// above it is turned off.
void Slider::on_drag(const PointerEvent& e) {
  if (interactable && groups_allow_interaction(object())) set_from_pointer(e.position);
}

// ----- InputField -----

std::string InputField::filter(const std::string& typed) const {
  std::string out;
  for (size_t pos = 0; pos < typed.size();) {
    uint32_t cp = decode_utf8(typed, pos);
    // Tabs and carriage returns count as control characters and are dropped; a line feed passes
    // only in a multi-line field.
    bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
    if (control && !(multi_line && cp == '\n')) continue;
    append_utf8(out, cp);
  }
  return out;
}

void InputField::set_text(std::string value) {
  std::string clean = filter(value);
  if (character_limit > 0) {
    std::string cut;
    size_t units = 0;
    for (size_t pos = 0; pos < clean.size();) {
      uint32_t cp = decode_utf8(clean, pos);
      // Code points from 0x10000 up take two UTF-16 units, and are kept or dropped whole: with a
      // limit of 3, two letters and an emoji need 4 units, so the emoji goes.
      size_t u = cp >= 0x10000 ? 2 : 1;
      if (units + u > static_cast<size_t>(character_limit)) break;
      units += u;
      append_utf8(cut, cp);
    }
    clean = std::move(cut);
  }
  text_ = std::move(clean);
  refresh();
}

void InputField::activate() {
  if (focused_ || !interactable || !groups_allow_interaction(object()) || !is_active_and_enabled()) return;
  focused_ = true;
  // update() skips its test for presses elsewhere during this frame, so a press that led to this
  // call cannot end the edit straight away.
  focus_frame_ = engine().time().frame_count;
  blink_ = 0.0f;
  engine().input().set_text_input_active(true);
  refresh();
}

void InputField::deactivate() {
  if (!focused_) return;
  // Cleared before the signal, so a handler that deactivates the field again returns at once and
  // on_end_edit fires once per edit. It also makes refresh() drop the caret.
  focused_ = false;
  engine().input().set_text_input_active(false);
  refresh();
  on_end_edit.invoke(text_);
}

void InputField::on_pointer_click(const PointerEvent&) { activate(); }

void InputField::on_disable() { deactivate(); }

void InputField::update() {
  if (!focused_) return;
  Input& in = engine().input();
  // A press anywhere but on the field ends the edit.
  if (engine().time().frame_count != focus_frame_) {
    // A press that hit nothing counts as elsewhere, while one on an object below the field keeps
    // the edit. Ending here skips the text typed in this frame.
    for (const Touch& t : in.touches()) {
      if (t.phase != TouchPhase::began) continue;
      Object* pressed = engine().events().pressed_object(t.finger_id);
      if (!pressed || !pressed->is_child_of(&object())) {
        deactivate();
        return;
      }
    }
  }
  bool changed = false;
  std::string typed = filter(in.text_typed());
  for (size_t pos = 0; pos < typed.size();) {
    size_t at = pos;
    uint32_t cp = decode_utf8(typed, pos);
    size_t u = cp >= 0x10000 ? 2 : 1;
    // Measured on the whole text for each code point; the first one that does not fit drops the
    // rest of this frame's typing.
    if (character_limit > 0 && utf16_length(text_) + u > static_cast<size_t>(character_limit)) break;
    text_.append(typed, at, pos - at);
    changed = true;
  }
  // Backspaces apply after the typed text: below the limit, one letter and one backspace in the
  // same frame leave the text as it was.
  for (int n = in.key_count(Key::backspace); n > 0 && !text_.empty(); --n) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a whole code point
    // goes: for the bytes C3 A9 the cut moves from A9 to C3.
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<uint8_t>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
    changed = true;
  }
  if (in.key_pressed(Key::enter)) {
    if (!multi_line) {
      // Fired before deactivate(), so listeners hear of the last characters before on_end_edit
      // arrives.
      if (changed) on_value_changed.invoke(text_);
      deactivate();
      return;
    }
    if (character_limit <= 0 || utf16_length(text_) + 1 <= static_cast<size_t>(character_limit)) {
      text_ += '\n';
      changed = true;
    }
  }
  // The caret shows in the first half of each second, and the text is rebuilt only when that half
  // changes: 0.48 plus a frame of 0.033 gives 0.513 and hides it. Unscaled time keeps it blinking
  // whatever the time scale.
  float before = std::fmod(blink_, 1.0f);
  blink_ += engine().time().unscaled_delta_time;
  bool blink_flip = (before < 0.5f) != (std::fmod(blink_, 1.0f) < 0.5f);
  if (changed || blink_flip) refresh();
  if (changed) on_value_changed.invoke(text_);
}

void InputField::refresh() {
  if (Text* t = text_component.get()) {
    // Markup typed by the player must show as plain characters.
    t->rich_text = false;
    bool caret = focused_ && std::fmod(blink_, 1.0f) < 0.5f;
    // The caret exists only in the displayed string, so text_ and the signals never contain it.
    t->text = caret ? text_ + "|" : text_;
  }
  if (Graphic* p = placeholder.get()) {
    bool show = text_.empty();
    if (p->object().active_self() != show) p->object().set_active(show);
  }
}

// ----- ScrollRect -----

RectTransform* ScrollRect::view_rect() const {
  if (RectTransform* v = viewport.get()) return v;
  return &rect_of(object());
}

bool ScrollRect::bounds(Rect& cb, Rect& vb) const {
  RectTransform* c = content.get();
  RectTransform* v = view_rect();
  if (!c || !v) return false;
  Vec3 corners[4];
  c->world_corners(corners);
  Mat4 to_view = v->object().transform().world_to_local();
  // Inverted limits, so the first corner sets all four. Boxing the transformed corners also covers
  // content that is scaled or turned against the viewport.
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const Vec3& w : corners) {
    Vec3 p = to_view.transform_point_affine(w);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  cb = Rect::min_max(lo, hi);
  vb = v->rect();
  return true;
}

// Content larger than the viewport can leave a gap on one side at most, hence the else-if chains.
// With a view from 0 to 100 and content from -250 to 50, the top gap gives a shift of +50. Content
// that fits is pinned to the top and left.
Vec2 ScrollRect::clamp_offset() const {
  Rect cb, vb;
  if (!bounds(cb, vb)) return {};
  Vec2 off;
  if (vertical) {
    if (cb.height <= vb.height) {
      off.y = vb.y_max() - cb.y_max();  // short content sits at the top
    } else if (cb.y_max() < vb.y_max()) {
      off.y = vb.y_max() - cb.y_max();
    } else if (cb.y_min() > vb.y_min()) {
      off.y = vb.y_min() - cb.y_min();
    }
  }
  if (horizontal) {
    if (cb.width <= vb.width) {
      off.x = vb.x_min() - cb.x_min();
    } else if (cb.x_min() > vb.x_min()) {
      off.x = vb.x_min() - cb.x_min();
    } else if (cb.x_max() < vb.x_max()) {
      off.x = vb.x_max() - cb.x_max();
    }
  }
  return off;
}

// Moves first and clamps after, because clamp_offset() measures the content where it now stands.
// Velocity is dropped only on the corrected axis, so a glide stops at an end while the other axis
// runs on. Pushing against an end leaves the position unchanged and fires nothing.
void ScrollRect::move_content(Vec2 delta) {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 before = c->anchored_position();
  c->set_anchored_position(before + delta);
  Vec2 off = clamp_offset();
  if (off.x != 0.0f || off.y != 0.0f) {
    c->set_anchored_position(c->anchored_position() + off);
    if (off.x != 0.0f) velocity_.x = 0.0f;
    if (off.y != 0.0f) velocity_.y = 0.0f;
  }
  if (c->anchored_position() != before) on_value_changed.invoke(c->anchored_position());
}

// Measured at the viewport's depth, since a perspective view shows a different number of pixels
// per unit at each distance.
float ScrollRect::units_per_pixel() const {
  CameraView view = view_of(*this);
  float depth = view.to_view(view_rect()->object().transform().position()).z;
  float ppu = view.pixels_per_unit_at(depth);
  return ppu > 0.0f ? 1.0f / ppu : 1.0f;
}

void ScrollRect::on_begin_drag(const PointerEvent& e) {
  RectTransform* c = content.get();
  if (!c || !groups_allow_interaction(object())) return;
  dragging_ = true;
  velocity_ = {};
  // Measured from where the press began, so movement made before the drag was recognised is not
  // lost.
  drag_start_pointer_ = e.press_position;
  drag_start_content_ = last_drag_content_ = c->anchored_position();
}

void ScrollRect::on_drag(const PointerEvent& e) {
  RectTransform* c = content.get();
  if (!dragging_ || !c) return;
  Vec2 d = (e.position - drag_start_pointer_) * units_per_pixel();
  Vec2 target = drag_start_content_ + Vec2{horizontal ? d.x : 0.0f, vertical ? d.y : 0.0f};
  // The target comes from the start of the drag, not from the last event, so after pulling past an
  // end the content moves again only once the pointer has come back over the excess.
  move_content(target - c->anchored_position());
  float dt = engine().time().unscaled_delta_time;
  if (dt > 0.0f) {
    Vec2 now = c->anchored_position();
    Vec2 inst = (now - last_drag_content_) / dt;
    // Smooths the release speed: a frame of 0.02 s moves it 20 % towards the latest speed, and
    // frames of 0.1 s or more take that speed outright.
    velocity_ = Vec2::lerp(velocity_, inst, std::min(dt * 10.0f, 1.0f));
    last_drag_content_ = now;
  }
}

void ScrollRect::on_end_drag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::update() {
  if (dragging_) return;
  float dt = engine().time().unscaled_delta_time;
  if (inertia && (velocity_.x != 0.0f || velocity_.y != 0.0f) && dt > 0.0f) {
    // Raising the rate to the frame time makes the slowdown independent of the frame rate: at
    // 0.135, a speed of 1000 falls to 135 after one second. Speeds under 1 unit per second are cut
    // to zero, as the decay alone would only approach it.
    velocity_ *= std::pow(deceleration_rate, dt);
    if (std::fabs(velocity_.x) < 1.0f) velocity_.x = 0.0f;
    if (std::fabs(velocity_.y) < 1.0f) velocity_.y = 0.0f;
    move_content(velocity_ * dt);
  } else {
    velocity_ = {};
    // The content may have changed size: keep it inside its limits.
    Vec2 off = clamp_offset();
    // An empty move still runs the clamp, and reports the correction through on_value_changed.
    if (off.x != 0.0f || off.y != 0.0f) move_content({});
  }
}

float ScrollRect::vertical_normalized_position() const {
  Rect cb, vb;
  if (!bounds(cb, vb) || cb.height <= vb.height) return 1.0f;
  // The part hidden below the view as a share of all that is hidden: content 300 high with its
  // bottom at -50, in a view from 0 to 100, gives 50 / 200 = 0.25.
  return (vb.y_min() - cb.y_min()) / (cb.height - vb.height);
}

void ScrollRect::set_vertical_normalized_position(float n) {
  Rect cb, vb;
  if (!bounds(cb, vb) || cb.height <= vb.height) return;
  // The inverse of the getter: 0.25 with 200 hidden puts the content's bottom 50 below the view's.
  float want = vb.y_min() - std::clamp(n, 0.0f, 1.0f) * (cb.height - vb.height);
  velocity_ = {};
  move_content({0.0f, want - cb.y_min()});
}

float ScrollRect::horizontal_normalized_position() const {
  Rect cb, vb;
  // Content that fits reports the left end, where clamp_offset() pins it.
  if (!bounds(cb, vb) || cb.width <= vb.width) return 0.0f;
  return (vb.x_min() - cb.x_min()) / (cb.width - vb.width);
}

void ScrollRect::set_horizontal_normalized_position(float n) {
  Rect cb, vb;
  if (!bounds(cb, vb) || cb.width <= vb.width) return;
  // A larger n moves the content left: at 1, content 300 wide in a view from 0 to 100 starts at
  // -200 and ends flush with the right edge.
  float want = vb.x_min() - std::clamp(n, 0.0f, 1.0f) * (cb.width - vb.width);
  velocity_ = {};
  move_content({want - cb.x_min(), 0.0f});
}

void ScrollRect::set_content_position(Vec2 anchored) {
  RectTransform* c = content.get();
  if (!c) return;
  // Stops any glide, which would otherwise carry the content away from the place just set.
  velocity_ = {};
  move_content(anchored - c->anchored_position());
}

}  // namespace engine
