/*
 * Turns the frame's touches into presses, releases, clicks and drags on components that are
 * pointer handlers. A touch that begins is hit-tested, UI graphics before colliders, and the
 * handlers found upwards from the hit are stored in a Pointer; later phases go to those handlers
 * and not to what lies under the finger. Every press ends through finish, as a release or a
 * cancel, except when clear drops it. Finished pointers are only marked dead and erased
 * afterwards, because handlers may call back into this class during a walk of the list.
 */
#include "engine/event_system.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "platform/log.h"

namespace engine {

PointerHandler* as_pointer_handler(Component* component) { return dynamic_cast<PointerHandler*>(component); }

namespace {

// A handler that throws is logged, and the remaining touches are still processed.
template <class F>
void guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& ex) {
    platform::log_error(std::string("exception in ") + what + ": " + ex.what());
  } catch (...) {
    platform::log_error(std::string("unknown exception in ") + what);
  }
}

// Tells whether a component may receive events now. One that is not a Behaviour has no enabled
// flag, so its object's state decides.
bool usable(Component* c) {
  if (!c || c->destroying() || !c->object().active_in_hierarchy() || c->object().destroying()) return false;
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->enabled();
  return true;
}

// The first component from `object` up its parents that takes presses (or drags).
Component* find_handler(Object* object, bool drag) {
  // Press and drag are looked up separately and may end at different objects, such as a button and
  // the list around it. A handler that is unusable or does not want the event is passed over, and
  // the search goes on upwards.
  for (Object* o = object; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      PointerHandler* h = as_pointer_handler(c.get());
      if (!h || !usable(c.get())) continue;
      if (drag ? h->wants_drag() : h->wants_press()) return c.get();
    }
  }
  return nullptr;
}

struct RootCanvas {
  Canvas* canvas;
  float camera_depth;  // cameras' canvases by their depth; the others after all
  bool has_camera;
  size_t sequence;
};

// Root canvases, bottom-most first (the order they are drawn in).
std::vector<RootCanvas> root_canvases(Engine& engine) {
  std::vector<RootCanvas> out;
  auto visit = [&](auto&& self, Object* o) -> void {
    if (!o->active_in_hierarchy()) return;
    if (auto* c = o->get_component<Canvas>(); c && c->enabled()) {
      Camera* cam = c->camera.get();
      bool has = cam && cam->is_active_and_enabled();
      // The size before the push numbers the canvases 0, 1, 2 in visiting order, which settles
      // ties in the sort.
      out.push_back({c, has ? cam->depth : 0.0f, has, out.size()});
      // Canvases below an enabled one are not listed; hit_in_subtree reaches them as ordinary
      // children. Below a disabled canvas the walk goes on, so a nested one can count as a root.
      return;
    }
    for (Object* child : o->children()) self(self, child);
  };
  for (const auto& scene : engine.scenes())
    for (Object* root : scene->roots()) visit(visit, root);
  // A canvas with a usable camera sorts below every one without, whatever its sorting_order. Depth
  // is compared only between two camera canvases.
  std::stable_sort(out.begin(), out.end(), [](const RootCanvas& a, const RootCanvas& b) {
    if (a.has_camera != b.has_camera) return a.has_camera;
    if (a.has_camera && a.camera_depth != b.camera_depth) return a.camera_depth < b.camera_depth;
    if (a.canvas->sorting_order != b.canvas->sorting_order) return a.canvas->sorting_order < b.canvas->sorting_order;
    return a.sequence < b.sequence;
  });
  return out;
}

// Topmost first: later children before earlier ones, children before their parent.
Graphic* hit_in_subtree(Object& o, Vec2 screen, const CameraView& view, const ScreenInfo& si, bool blocks) {
  if (!o.active_in_hierarchy()) return nullptr;
  for (const auto& c : o.components()) {
    // A group can shut out its subtree, and a deeper group can open it again: with blocks false
    // from above, ignore_parent_groups and blocks_raycasts both true give (true || false) && true.
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) blocks = (g->ignore_parent_groups || blocks) && g->blocks_raycasts;
    if (auto* mask = dynamic_cast<RectMask*>(c.get())) {
      ClipRect r = mask->window_rect(view, si);
      // The mask is compared in window coordinates, edges included: for x 10 and width 100, both
      // 10 and 110 pass. A point outside drops the whole subtree, this object's own graphics too.
      Vec2 w = si.screen_to_window(screen);
      if (w.x < static_cast<float>(r.x) || w.y < static_cast<float>(r.y) || w.x > static_cast<float>(r.x + r.width) ||
          w.y > static_cast<float>(r.y + r.height))
        return nullptr;
    }
  }
  const auto& children = o.children();
  for (size_t i = children.size(); i-- > 0;)
    if (Graphic* g = hit_in_subtree(*children[i], screen, view, si, blocks)) return g;
  // Checked after the children, since one of them may have turned blocking back on for itself.
  if (!blocks) return nullptr;
  const auto& comps = o.components();
  for (size_t i = comps.size(); i-- > 0;) {
    auto* g = dynamic_cast<Graphic*>(comps[i].get());
    if (g && g->enabled() && g->raycast_target && g->hit(screen, view)) return g;
  }
  return nullptr;
}

}  // namespace

// The alive check matters: a finished pointer with the same finger id may still be in the list
// until the erase.
EventSystem::Pointer* EventSystem::find(int finger_id) {
  for (Pointer& p : pointers_)
    if (p.alive && p.finger_id == finger_id) return &p;
  return nullptr;
}

PointerHit EventSystem::hit_test_ui(Engine& engine, Vec2 screen) const {
  PointerHit hit;
  ScreenInfo si = screen_of(engine);
  // Beyond the letterboxed column nothing is shown, so nothing is hit.
  if (!si.contains(screen)) return hit;
  auto canvases = root_canvases(engine);
  for (size_t i = canvases.size(); i-- > 0;) {
    Canvas* c = canvases[i].canvas;
    // Layout is applied before testing, so the graphics are hit at their laid-out positions.
    c->apply_layout();
    CameraView view = c->view();
    // The topmost graphic wins even if nothing on it handles presses, and it hides any collider
    // behind it.
    if (Graphic* g = hit_in_subtree(c->object(), screen, view, si, true)) {
      hit.graphic = g;
      hit.object = &g->object();
      hit.over_ui = true;
      hit.view = view;
      return hit;
    }
  }
  return hit;
}

PointerHit EventSystem::hit_test(Engine& engine, Vec2 screen) const {
  PointerHit hit = hit_test_ui(engine, screen);
  if (hit.object || !screen_of(engine).contains(screen)) return hit;
  // Touch areas: colliders under a canvas through that canvas's view (topmost
  // canvas first), then world colliders through the cameras, front camera first.
  auto canvases = root_canvases(engine);
  auto colliders = engine.find_all<BoxCollider>();
  auto nearest = [&](const CameraView& view, auto&& accept) -> Object* {
    Ray ray = view.screen_point_to_ray(screen);
    Object* best = nullptr;
    // Starts at the far clip distance and shrinks with each hit: with 100, then hits at 40 and 25,
    // the one at 25 remains. At equal distance the later collider wins.
    float best_d = view.far_clip;
    for (BoxCollider* c : colliders) {
      if (!c->is_active_and_enabled() || !accept(c)) continue;
      RaycastHit h;
      if (c->raycast(ray, best_d, h) && h.distance <= best_d) {
        best = &c->object();
        best_d = h.distance;
      }
    }
    return best;
  };
  for (size_t i = canvases.size(); i-- > 0;) {
    Canvas* canvas = canvases[i].canvas;
    CameraView view = canvas->view();
    // A canvas without a camera accepts colliders on every layer.
    uint32_t mask = canvas->camera ? canvas->camera->event_mask : kAllLayers;
    Object* o = nearest(view, [&](BoxCollider* c) {
      // Layer 5 tests bit 32. Masking with 31 keeps the shift within the 32 bits of the mask, as a
      // larger shift is undefined.
      if (!(mask & (1u << (c->object().layer & 31)))) return false;
      return c->object().is_child_of(&canvas->object());
    });
    if (o) {
      hit.object = o;
      hit.view = view;
      return hit;
    }
  }
  auto cameras = Camera::all(engine);
  ScreenInfo si = screen_of(engine);
  for (size_t i = cameras.size(); i-- > 0;) {
    Camera* cam = cameras[i];
    CameraView view = cam->view_for(si);
    Object* o = nearest(view, [&](BoxCollider* c) {
      uint32_t bit = 1u << (c->object().layer & 31);
      // The camera must both draw the layer and take events for it.
      if (!(cam->culling_mask & bit) || !(cam->event_mask & bit)) return false;
      // Colliders under a canvas were already tested through that canvas's view, so they are left
      // out here.
      return c->object().get_component_in_parent<Canvas>() == nullptr;
    });
    if (o) {
      hit.object = o;
      hit.view = view;
      return hit;
    }
  }
  return hit;
}

void EventSystem::deliver_down(Engine& engine, Pointer& p, Vec2 position) {
  PointerHit hit = hit_test(engine, position);
  p.over_ui = hit.over_ui;
  p.target = hit.object;
  p.view = hit.view;
  // With nothing hit the pointer stays in the list without handlers, so its later phases reach
  // nobody.
  if (!hit.object) return;
  Component* press = find_handler(hit.object, false);
  Component* drag = find_handler(hit.object, true);
  // Stored before on_pointer_down runs, so a cancel made inside that hook finds the press.
  p.press = press;
  p.drag = drag;
  if (press) {
    PointerEvent ev{p.finger_id, position, p.press_position, {}, hit.object, &p.view};
    guarded("on_pointer_down", [&] { as_pointer_handler(press)->on_pointer_down(ev); });
  }
}

void EventSystem::finish(Pointer& p, Vec2 position, bool cancelled, Engine* engine) {
  if (!p.alive) return;
  // Marked dead before any hook runs, so a handler that cancels presses from inside one cannot
  // finish this pointer twice.
  p.alive = false;
  PointerEvent ev{p.finger_id, position, p.press_position, position - p.last_position, p.target.get(), &p.view};
  if (Component* press = p.press.get()) {
    PointerHandler* h = as_pointer_handler(press);
    if (cancelled) {
      guarded("on_pointer_cancel", [&] { h->on_pointer_cancel(ev); });
    } else {
      guarded("on_pointer_up", [&] { h->on_pointer_up(ev); });
      // A click is a press and a release over the same handler.
      if (p.eligible_for_click && engine && p.press.get() && usable(p.press.get())) {
        // Tested again after on_pointer_up, so changes made by that hook count. Sliding off the
        // handler and back still clicks if the press has stayed eligible.
        PointerHit over = hit_test(*engine, position);
        if (over.object && find_handler(over.object, false) == p.press.get())
          guarded("on_pointer_click", [&] { h->on_pointer_click(ev); });
      }
    }
  }
  // Sent for cancels too, and without asking whether the handler is still usable, so a drag that
  // began can be closed on a hidden object.
  if (p.dragging) {
    if (Component* drag = p.drag.get())
      guarded("on_end_drag", [&] { as_pointer_handler(drag)->on_end_drag(ev); });
  }
}

void EventSystem::process(Engine& engine) {
  // Holds answers only for fingers in this frame's touches; is_pointer_over_ui says false for
  // others.
  over_ui_.clear();
  // A pressed handler that was hidden or disabled since the last frame gets its cancel now.
  for (Pointer& p : pointers_) {
    if (!p.alive) continue;
    Component* press = p.press.get();
    if (press && !usable(press)) finish(p, p.last_position, true, nullptr);
  }
  for (const Touch& t : engine.input().touches()) {
    switch (t.phase) {
      case TouchPhase::began: {
        // The same finger began again without an end, so its old press is cancelled before a new
        // one replaces it.
        if (Pointer* old = find(t.finger_id)) finish(*old, old->last_position, true, nullptr);
        Pointer p;
        p.finger_id = t.finger_id;
        p.press_position = p.last_position = t.position;
        pointers_.push_back(p);
        deliver_down(engine, pointers_.back(), t.position);
        over_ui_.push_back({t.finger_id, pointers_.back().over_ui});
        break;
      }
      case TouchPhase::moved:
      case TouchPhase::stationary: {
        // Follows the finger's present position, while the pointer's own over_ui keeps the answer
        // from the press.
        over_ui_.push_back({t.finger_id, hit_test_ui(engine, t.position).over_ui});
        Pointer* p = find(t.finger_id);
        if (!p) break;
        Vec2 delta = t.position - p->last_position;
        if (t.phase == TouchPhase::moved && (delta.x != 0.0f || delta.y != 0.0f)) {
          PointerEvent ev{p->finger_id, t.position, p->press_position, delta, p->target.get(), &p->view};
          if (!p->dragging) {
            Vec2 d = t.position - p->press_position;
            // Dragging starts one unit from the press on either axis. From (100, 100), a move to
            // (100.6, 100.6) does nothing; going on to (101.2, 100.6) sends on_begin_drag and then
            // on_drag, both with a delta of 0.6 in x.
            if (std::fabs(d.x) >= 1.0f || std::fabs(d.y) >= 1.0f) {
              p->dragging = true;
              // A drag taken by another handler costs the press its click, so scrolling a list
              // does not click the button under the finger. With no drag handler, or the same one,
              // the click stays possible.
              if (p->drag.get() != p->press.get()) p->eligible_for_click = p->drag.get() == nullptr;
              if (Component* drag = p->drag.get(); drag && usable(drag))
                guarded("on_begin_drag", [&] { as_pointer_handler(drag)->on_begin_drag(ev); });
            }
          }
          if (p->dragging) {
            if (Component* drag = p->drag.get(); drag && usable(drag))
              guarded("on_drag", [&] { as_pointer_handler(drag)->on_drag(ev); });
          }
          p->last_position = t.position;
        }
        break;
      }
      case TouchPhase::ended:
      case TouchPhase::cancelled: {
        over_ui_.push_back({t.finger_id, hit_test_ui(engine, t.position).over_ui});
        // Passing the engine allows the hit test that a click needs; the cancelling calls
        // elsewhere pass null.
        if (Pointer* p = find(t.finger_id)) finish(*p, t.position, t.phase == TouchPhase::cancelled, &engine);
        break;
      }
    }
  }
  // Erasing waits until all touches are handled, since it would move the pointers that the code
  // above refers to.
  std::erase_if(pointers_, [](const Pointer& p) { return !p.alive; });
}

bool EventSystem::is_pointer_over_ui(int finger_id) const {
  for (const auto& [finger, over] : over_ui_)
    if (finger == finger_id) return over;
  return false;
}

Object* EventSystem::pressed_object(int finger_id) const {
  for (const Pointer& p : pointers_)
    if (p.alive && p.finger_id == finger_id) return p.press ? &p.press->object() : nullptr;
  return nullptr;
}

void EventSystem::cancel_all() {
  for (Pointer& p : pointers_) finish(p, p.last_position, true, nullptr);
  std::erase_if(pointers_, [](const Pointer& p) { return !p.alive; });
}

// Marks matching presses dead but leaves them in the list, so a handler may call this while
// process is walking it. The next erase removes them.
void EventSystem::cancel_presses_of(const Component* handler) {
  for (Pointer& p : pointers_)
    if (p.alive && p.press.get() == handler) finish(p, p.last_position, true, nullptr);
}

// Drops everything without telling the handlers; use cancel_all when they should get their cancel.
void EventSystem::clear() {
  pointers_.clear();
  over_ui_.clear();
}

}  // namespace engine
