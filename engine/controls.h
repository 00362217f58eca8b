// Interface controls: button, slider, text input field and scroll view.
//
// Each takes pointers through the event system (event_system.h). A control
// is interactable when its own flag and every canvas group above it allow it.
#pragma once

#include <string>

#include "engine/event_system.h"
#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "engine/text.h"

namespace engine {

// True when `object`'s control may react: its flag and the canvas groups above.
bool groups_allow_interaction(const Object& object);

// Click, press and release. A press always ends in exactly one release or
// cancel: release when the pointer comes up (wherever it is; a click follows
// when it is still over the button), cancel when the button is hidden,
// destroyed or disabled while pressed, or the window loses focus.
class Button : public Behaviour, public PointerHandler {
 public:
  Signal<> on_click;
  Signal<> on_press;
  Signal<> on_release;
  Signal<> on_cancel;
  bool interactable = true;
  // Tinted by state: pressed darker by 15 %, disabled at 40 % alpha. When
  // unset, the first graphic on the button's object.
  Ref<Graphic> target_graphic;
  bool tint_by_state = true;

  bool is_pressed() const { return pressed_; }
  bool is_interactable() const;
  // A click from code (as if pressed and released over it), if interactable.
  void click();

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void on_pointer_click(const PointerEvent& e) override;
  void on_pointer_cancel(const PointerEvent& e) override;
  void update() override;
  void on_disable() override;

 private:
  Graphic* graphic() const;
  void apply_tint();
  bool pressed_ = false;
};

enum class SliderDirection { left_to_right, right_to_left, bottom_to_top, top_to_bottom };

// A value between min and max set by pressing or dragging along the slider's
// rect. Setting the value from code does not fire on_value_changed; the
// player's changes do.
class Slider : public Behaviour, public PointerHandler {
 public:
  Ref<RectTransform> fill_rect;    // stretched from the start to the value
  Ref<RectTransform> handle_rect;  // anchored at the value
  SliderDirection direction = SliderDirection::left_to_right;
  float min_value = 0.0f;
  float max_value = 1.0f;
  bool whole_numbers = false;
  bool interactable = true;
  Signal<float> on_value_changed;

  float value() const { return value_; }
  void set_value(float v);
  float normalized_value() const;
  void set_normalized_value(float n);

  void on_pointer_down(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;
  bool wants_drag() const override { return true; }
  void start() override { update_visuals(); }

 private:
  float clamp_value(float v) const;
  void set_from_pointer(Vec2 screen);
  void set_internal(float v, bool notify);
  void update_visuals();
  float value_ = 0.0f;
};

// A single- or multi-line text field. A click focuses it and starts the
// platform's text input; typed text is appended up to the character limit
// (UTF-16 units; 0 for none); control characters are refused (and line
// breaks unless multi-line). Enter (single-line) or a press elsewhere ends
// the edit. Setting the text from code does not fire on_value_changed.
class InputField : public Behaviour, public PointerHandler {
 public:
  Ref<Text> text_component;
  Ref<Graphic> placeholder;
  int character_limit = 0;
  bool multi_line = false;
  bool interactable = true;
  Signal<const std::string&> on_value_changed;
  Signal<const std::string&> on_end_edit;

  const std::string& text() const { return text_; }
  void set_text(std::string value);
  bool is_focused() const { return focused_; }
  void activate();
  void deactivate();

  void on_pointer_click(const PointerEvent& e) override;
  void update() override;
  void on_disable() override;
  void start() override { refresh(); }

 private:
  std::string filter(const std::string& typed) const;
  void refresh();
  std::string text_;
  bool focused_ = false;
  int64_t focus_frame_ = -1;
  float blink_ = 0.0f;
};

// A vertical (or horizontal) scrolling view: dragging moves the content inside
// the viewport, clamped so the content covers the viewport, and it glides on
// after a release. The content position can be set from code.
class ScrollRect : public Behaviour, public PointerHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // unset: this object's rect
  bool vertical = true;
  bool horizontal = false;
  bool inertia = true;
  float deceleration_rate = 0.135f;  // velocity kept after one second
  Signal<Vec2> on_value_changed;

  // 0 at the bottom (or left) end, 1 at the top (or right) end.
  float vertical_normalized_position() const;
  void set_vertical_normalized_position(float n);
  float horizontal_normalized_position() const;
  void set_horizontal_normalized_position(float n);
  // Places the content's anchored position (then clamps).
  void set_content_position(Vec2 anchored);
  Vec2 velocity() const { return velocity_; }
  void stop_movement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  void on_begin_drag(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;
  void on_end_drag(const PointerEvent& e) override;
  bool wants_drag() const override { return true; }
  bool wants_press() const override { return false; }
  void update() override;
  void on_disable() override { dragging_ = false; }

 private:
  RectTransform* view_rect() const;
  // Content and viewport bounds in the viewport's local space.
  bool bounds(Rect& content_bounds, Rect& view_bounds) const;
  // The shift that brings the content back inside its limits.
  Vec2 clamp_offset() const;
  void move_content(Vec2 delta);
  float units_per_pixel() const;

  bool dragging_ = false;
  Vec2 drag_start_pointer_;
  Vec2 drag_start_content_;
  Vec2 velocity_;
  Vec2 last_drag_content_;
};

}  // namespace engine
