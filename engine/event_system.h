// Routes pointers to interface elements and touch areas (frame step 1, right
// after input is polled).
//
// For each touch that begins, the event system finds what is under it: the
// topmost raycast-target graphic of the canvases (in draw order, skipping
// subtrees whose canvas groups do not block raycasts), or else the nearest
// collider seen through a camera. From the hit object up its parents, the
// first PointerHandler takes the press; it keeps the pointer until release.
// Events delivered to the pressed handler:
//   on_pointer_down   the touch began on it
//   on_begin_drag, on_drag, on_end_drag
//                     once the pointer has moved 1 pixel from the press; the
//                     drag goes to the first handler up the chain that wants
//                     drags (a scroll view above a button takes it, and the
//                     button then gets no click)
//   on_pointer_up     the touch ended, wherever the pointer is
//   on_pointer_click  after on_pointer_up, when released over the same handler
//   on_pointer_cancel instead of on_pointer_up: the touch was cancelled (focus
//                     lost) or the handler's object was hidden while pressed
// A press always gets exactly one up or cancel.
#pragma once

#include <vector>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Engine;
class Object;
class Component;
class Graphic;
class Camera;

struct PointerEvent {
  int finger_id = 0;
  Vec2 position;        // screen pixels, lower-left origin
  Vec2 press_position;  // where the press began
  Vec2 delta;           // since the previous event of this pointer
  Object* target = nullptr;  // the object first hit at the press
  // The view the press was seen through (the canvas's or the camera's).
  const CameraView* view = nullptr;
};

// Implemented by behaviours that take pointers (buttons, sliders, card views).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void on_pointer_down(const PointerEvent&) {}
  virtual void on_pointer_up(const PointerEvent&) {}
  virtual void on_pointer_click(const PointerEvent&) {}
  virtual void on_pointer_cancel(const PointerEvent&) {}
  virtual void on_begin_drag(const PointerEvent&) {}
  virtual void on_drag(const PointerEvent&) {}
  virtual void on_end_drag(const PointerEvent&) {}
  // Drags go to the first handler up the chain that wants them.
  virtual bool wants_drag() const { return false; }
  // Presses and clicks go to the first handler up the chain that wants them.
  virtual bool wants_press() const { return true; }
};

// What lies under a screen point.
struct PointerHit {
  Object* object = nullptr;    // the graphic's or collider's object
  Graphic* graphic = nullptr;  // set for interface hits
  bool over_ui = false;
  CameraView view;             // what the hit was seen through
};

class EventSystem {
 public:
  void process(Engine& engine);
  // True when the finger (0 the mouse) is over a raycast target of the
  // interface, as last seen this frame.
  bool is_pointer_over_ui(int finger_id) const;
  // The topmost interface target under a screen point, now.
  PointerHit hit_test_ui(Engine& engine, Vec2 screen) const;
  // Interface first, then colliders through the cameras.
  PointerHit hit_test(Engine& engine, Vec2 screen) const;
  // The object pressed by that finger, if any.
  Object* pressed_object(int finger_id) const;
  // Ends every press with a cancel (the pointer's target is gone or hidden).
  void cancel_all();
  // Ends the presses held by `handler`'s component with a cancel (a button hiding).
  void cancel_presses_of(const Component* handler);
  void clear();

 private:
  struct Pointer {
    int finger_id = 0;
    Vec2 press_position;
    Vec2 last_position;
    Ref<Object> target;       // hit object
    Ref<Component> press;     // the handler's component
    Ref<Component> drag;      // the drag handler's component
    bool dragging = false;
    bool eligible_for_click = true;
    bool over_ui = false;
    bool alive = true;
    CameraView view;
  };
  void deliver_down(Engine& engine, Pointer& p, Vec2 position);
  void finish(Pointer& p, Vec2 position, bool cancelled, Engine* engine);
  Pointer* find(int finger_id);

  std::vector<Pointer> pointers_;
  // Fingers seen this frame with their over-the-interface answer.
  std::vector<std::pair<int, bool>> over_ui_;
};

// The PointerHandler of a component, if it is one.
PointerHandler* as_pointer_handler(Component* component);

}  // namespace engine
