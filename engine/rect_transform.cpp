/*
 * Keeps each rect's anchored position and its transform's local xy in agreement. `written_` and
 * `cached_ref_` record the last agreed state, and `sync` compares against them to tell an outside
 * write from a moved anchor reference. Layout setters sync, change their field, then call
 * `relayout`, which places this rect and walks down its descendants. Sizes are not stored but
 * computed up the parent chain. Binding to the transform happens on first use.
 */
#include "engine/rect_transform.h"

namespace engine {

RectTransform::~RectTransform() {
  // An unbound rect never registered itself, and the pointer is cleared only if it still names
  // this rect.
  if (bound_) {
    Transform& t = object().transform();
    if (t.rect_ == this) t.rect_ = nullptr;
  }
}

RectTransform& rect_of(Object& object) {
  if (RectTransform* bound = object.transform().rect_transform()) {
    bound->sync();
    return *bound;
  }
  // Finds a rect that exists but has not yet been bound, so no second one is added.
  if (auto* r = object.get_component<RectTransform>()) {
    r->sync();
    return *r;
  }
  auto* r = object.add_component<RectTransform>();
  r->sync();
  return *r;
}

void RectTransform::bind() const {
  if (bound_) return;
  bound_ = true;
  Transform& t = object().transform();
  t.rect_ = const_cast<RectTransform*>(this);
  if (RectTransform* p = parent_rect()) p->sync();
  cached_ref_ = anchor_reference();
  written_ = t.local_position.xy();
  // Binding does not move the object. With a centred 200 x 100 parent and both anchors at (1, 1),
  // the reference is (100, 50), so local (90, 40) becomes anchored (-10, -10).
  anchored_ = written_ - cached_ref_;
}

RectTransform* RectTransform::parent_rect() const {
  // Only the direct parent counts: an object without a rect in between cuts the layout chain.
  Object* p = object().parent();
  if (!p) return nullptr;
  if (RectTransform* r = p->transform().rect_transform()) return r;
  RectTransform* r = p->get_component<RectTransform>();
  if (r) r->bind();
  return r;
}

Vec2 RectTransform::size_of() const {
  Vec2 parent_size;
  if (RectTransform* p = parent_rect()) parent_size = p->size_of();
  // With a parent 200 wide, anchors 0.25 and 0.75 and a delta of 10, the width is 110.
  return Vec2::scale(anchor_max_ - anchor_min_, parent_size) + size_delta_;
}

Vec2 RectTransform::anchor_reference() const {
  RectTransform* p = parent_rect();
  if (!p) return {};
  Vec2 ps = p->size_of();
  Vec2 pmin = -Vec2::scale(p->pivot_, ps);
  Vec2 amin = pmin + Vec2::scale(anchor_min_, ps);
  Vec2 amax = pmin + Vec2::scale(anchor_max_, ps);
  // In the same parent with its pivot at 0.5, those anchors lie at -50 and 50; a pivot of 0 here
  // gives -50.
  return Vec2{amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y};
}

void RectTransform::sync() const {
  if (!bound_) {
    bind();
    return;
  }
  Vec2 ref = anchor_reference();
  Vec3& lp = object().transform().local_position;
  // Exact comparison works because `written_` is a copy of the stored value. If the reference
  // moved as well, the outside write still wins and is measured from the new reference.
  if (lp.x != written_.x || lp.y != written_.y) {
    // Someone wrote local_position (a tween, a scene): it wins.
    anchored_ = lp.xy() - ref;
    written_ = lp.xy();
  } else if (ref != cached_ref_) {
    // A reference going from 50 to 80 with anchored 10 moves local x from 60 to 90.
    lp.x = ref.x + anchored_.x;
    lp.y = ref.y + anchored_.y;
    written_ = lp.xy();
  }
  cached_ref_ = ref;
}

void RectTransform::relayout() {
  // This rect's anchored position is current (set or synced by the caller).
  Vec2 ref = anchor_reference();
  Vec3& lp = object().transform().local_position;
  lp.x = ref.x + anchored_.x;
  lp.y = ref.y + anchored_.y;
  written_ = lp.xy();
  cached_ref_ = ref;
  // Children keep their anchored positions inside the changed rect.
  auto visit = [](auto&& self, Object& o) -> void {
    for (Object* child : o.children()) {
      if (auto* r = child->get_component<RectTransform>()) {
        // Parents are synced before their children. The walk ends at a child without a rect, since
        // nothing below it depends on this one.
        r->sync();
        self(self, *child);
      }
    }
  };
  visit(visit, object());
}

void RectTransform::set_anchor_min(Vec2 v) {
  // Sync first in every setter: a pending outside write must be read against the old layout, or
  // `relayout` would overwrite it.
  sync();
  anchor_min_ = v;
  relayout();
}

void RectTransform::set_anchor_max(Vec2 v) {
  sync();
  anchor_max_ = v;
  relayout();
}

void RectTransform::set_anchors(Vec2 min, Vec2 max) {
  sync();
  anchor_min_ = min;
  anchor_max_ = max;
  relayout();
}

void RectTransform::set_pivot(Vec2 v) {
  sync();
  pivot_ = v;
  relayout();
}

void RectTransform::set_size_delta(Vec2 v) {
  sync();
  size_delta_ = v;
  relayout();
}

Vec2 RectTransform::anchored_position() const {
  sync();
  return anchored_;
}

void RectTransform::set_anchored_position(Vec2 v) {
  sync();
  anchored_ = v;
  Vec3& lp = object().transform().local_position;
  // No walk is needed, as the children's references depend on this rect's size and pivot, not its
  // position.
  lp.x = cached_ref_.x + v.x;
  lp.y = cached_ref_.y + v.y;
  written_ = lp.xy();
}

Vec3 RectTransform::anchored_position_3d() const {
  sync();
  return Vec3{anchored_, object().transform().local_position.z};
}

void RectTransform::set_anchored_position_3d(Vec3 v) {
  set_anchored_position(v.xy());
  object().transform().local_position.z = v.z;
}

Vec2 RectTransform::offset_min() const {
  sync();
  return anchored_ - Vec2::scale(size_delta_, pivot_);
}

Vec2 RectTransform::offset_max() const {
  sync();
  return anchored_ + Vec2::scale(size_delta_, Vec2{1.0f, 1.0f} - pivot_);
}

void RectTransform::set_offset_min(Vec2 v) {
  // `offset_min` also syncs. With size 100, pivot 0.5 and anchored 0, moving the minimum from -50
  // to -30 gives size 80 and anchored 10, so the maximum stays at 50.
  Vec2 offset = v - offset_min();
  size_delta_ -= offset;
  anchored_ += Vec2::scale(offset, Vec2{1.0f, 1.0f} - pivot_);
  relayout();
}

void RectTransform::set_offset_max(Vec2 v) {
  Vec2 offset = v - offset_max();
  size_delta_ += offset;
  // The mirror case: moving the maximum from 50 to 70 gives size 120 and anchored 10, leaving the
  // minimum at -50.
  anchored_ += Vec2::scale(offset, pivot_);
  relayout();
}

void RectTransform::stretch_to_parent() {
  sync();
  anchor_min_ = {0.0f, 0.0f};
  anchor_max_ = {1.0f, 1.0f};
  size_delta_ = {};
  anchored_ = {};
  relayout();
}

void RectTransform::set_size_with_current_anchors(int axis, float size) {
  sync();
  Vec2 parent_size;
  if (RectTransform* p = parent_rect()) parent_size = p->size_of();
  if (axis == 0) {
    // Solves the size relation for the delta: 150 wanted in a 200 wide parent with anchors 0 and 1
    // gives -50.
    size_delta_.x = size - (anchor_max_.x - anchor_min_.x) * parent_size.x;
  } else {
    size_delta_.y = size - (anchor_max_.y - anchor_min_.y) * parent_size.y;
  }
  relayout();
}

Vec2 RectTransform::size() const {
  bind();
  return size_of();
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::world_corners(Vec3 out[4]) const {
  Rect r = rect();
  Mat4 m = object().transform().local_to_world();
  out[0] = m.transform_point_affine({r.x_min(), r.y_min(), 0.0f});
  out[1] = m.transform_point_affine({r.x_min(), r.y_max(), 0.0f});
  out[2] = m.transform_point_affine({r.x_max(), r.y_max(), 0.0f});
  out[3] = m.transform_point_affine({r.x_max(), r.y_min(), 0.0f});
}

}  // namespace engine
