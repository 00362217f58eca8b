/*
 * Decides which view a canvas is seen through, pins root canvases to the reference rectangle, and
 * works out the masks and group settings that apply to interface objects. Nested canvases defer to
 * the outermost one for their view and are left alone by the layout. Masks and groups are computed
 * from the hierarchy on each call, with nothing cached, so changes show at the next query.
 */
#include "engine/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/component_kind.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"

namespace engine {

CameraView Canvas::view() const {
  // Recurses one level at most, since the outermost canvas is its own root. A nested canvas's own
  // `camera` is therefore ignored.
  if (Canvas* root = const_cast<Canvas*>(this)->root_canvas(); root && root != this) return root->view();
  if (Camera* cam = camera.get()) return cam->view();
  ScreenInfo s = screen_of(engine());
  return CameraView::interface_view(static_cast<float>(s.width()), static_cast<float>(s.height()));
}

float Canvas::scale_factor() const { return screen_of(engine()).scale_factor; }

Rect Canvas::pixel_rect() const {
  ScreenInfo s = screen_of(engine());
  return {0.0f, 0.0f, static_cast<float>(s.width()), static_cast<float>(s.height())};
}

bool Canvas::is_root() const {
  for (Object* p = object().parent(); p; p = p->parent())
    if (p->get_component<Canvas>()) return false;
  return true;
}

// Walks to the top without stopping, so the outermost canvas wins, not the nearest.
Canvas* Canvas::root_canvas() {
  Canvas* root = this;
  for (Object* p = object().parent(); p; p = p->parent())
    if (auto* c = p->get_component<Canvas>()) root = c;
  return root;
}

// Can be called repeatedly: the rect setters and sync() run only when a value differs from the
// pinned one.
void Canvas::apply_layout() {
  if (!is_root()) return;
  RectTransform& r = rect_of(object());
  Transform& t = transform();
  t.local_rotation = Quat::identity();
  t.local_scale = Vec3::one();
  if (r.anchor_min() != Vec2{0.5f, 0.5f} || r.anchor_max() != Vec2{0.5f, 0.5f}) r.set_anchors({0.5f, 0.5f}, {0.5f, 0.5f});
  if (r.pivot() != Vec2{0.5f, 0.5f}) r.set_pivot({0.5f, 0.5f});
  if (r.size_delta() != reference_resolution) r.set_size_delta(reference_resolution);
  if (t.local_position != Vec3{}) {
    t.local_position = {};
    r.sync();
  }
}

void Canvas::awake() { apply_layout(); }

ClipRect RectMask::window_rect(const CameraView& view, const ScreenInfo& screen) const {
  Vec3 corners[4];
  rect_of(object()).world_corners(corners);
  // Starts inverted so the first corner sets all four bounds. A rotated rect ends up as the
  // upright box around it.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vec3& c : corners) {
    Vec2 w = screen.screen_to_window(view.world_to_screen_point(c).xy());
    x0 = std::min(x0, w.x);
    y0 = std::min(y0, w.y);
    x1 = std::max(x1, w.x);
    y1 = std::max(y1, w.y);
  }
  // Rounds the edges rather than the size, so masks sharing an edge meet without a gap: 10.4 to
  // 20.6 becomes 10 to 21, width 11. floor also rounds negative positions the same way, where a
  // bare cast would go towards zero.
  int ix0 = static_cast<int>(std::floor(x0 + 0.5f)), iy0 = static_cast<int>(std::floor(y0 + 0.5f));
  int ix1 = static_cast<int>(std::floor(x1 + 0.5f)), iy1 = static_cast<int>(std::floor(y1 + 0.5f));
  return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

Canvas* create_canvas(Engine& engine, std::string name, Object* parent) {
  Object* o = engine.create_object(std::move(name), parent);
  o->layer = kUiLayer;
  auto* c = o->add_component<Canvas>();
  c->apply_layout();
  return c;
}

Object* create_ui_object(Engine& engine, std::string name, Object* parent) {
  Object* o = engine.create_object(std::move(name), parent);
  o->layer = kUiLayer;
  // Called for its effect on the object; the returned reference is not needed.
  rect_of(*o);
  return o;
}

// Starts at the object itself, so its own group counts. Alphas multiply: 0.5 inside 0.8 gives 0.4.
// A single false flag on the way up switches that flag off.
GroupState group_state_of(const Object& object) {
  GroupState s;
  // Read every frame for every button: the kind table, not a cast per component.
  for (const Object* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      if (component_kind(c.get()) & kKindCanvasGroup) {
        auto* g = static_cast<const CanvasGroup*>(c.get());
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocks_raycasts = s.blocks_raycasts && g->blocks_raycasts;
        // Stops the climb only after this object's components are done, so the group's own values
        // still apply.
        if (g->ignore_parent_groups) stop = true;
      }
    }
    if (stop) break;
  }
  return s;
}

}  // namespace engine
