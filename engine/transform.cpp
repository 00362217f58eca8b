/*
 * Works out world placement by walking from an object up its parents, and sets it by taking the
 * parent's part out and storing the rest in the local fields. Nothing is cached, so a world read
 * repeats the walk. Reads that involve positions sync the rects on the chain first.
 */
#include "engine/transform.h"

#include <vector>

#include "engine/object.h"
#include "engine/rect_transform.h"

namespace engine {

Transform* Transform::parent() const {
  Object* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::sync_rect_chain() const {
  // Top-down: each rect needs its parent's rect current first.
  const RectTransform* chain[64];
  // The walk fills the array child first, so the second loop runs it backwards. At most 64 rects
  // are held.
  int n = 0;
  for (const Transform* t = this; t && n < 64; t = t->parent())
    if (t->rect_) chain[n++] = t->rect_;
  for (int i = n; i-- > 0;) chain[i]->sync();
}

Mat4 Transform::local_to_world() const {
  sync_rect_chain();
  Mat4 m = local_matrix();
  for (const Transform* p = parent(); p; p = p->parent()) m = p->local_matrix() * m;
  return m;
}

Vec3 Transform::position() const {
  sync_rect_chain();
  Vec3 p = local_position;
  // Scale, then turn, then shift: a local x of 3 under an unturned parent at x = 10 with scale 2
  // gives 16.
  for (const Transform* t = parent(); t; t = t->parent())
    p = t->local_position + t->local_rotation * Vec3::scale(t->local_scale, p);
  return p;
}

void Transform::set_position(Vec3 world) {
  if (Transform* p = parent()) {
    local_position = p->inverse_transform_point(world);
  } else {
    local_position = world;
  }
}

Quat Transform::rotation() const {
  Quat q = local_rotation;
  for (const Transform* t = parent(); t; t = t->parent()) q = t->local_rotation * q;
  return q;
}

void Transform::set_rotation(Quat world) {
  if (Transform* p = parent()) {
    local_rotation = (p->rotation().inverse() * world).normalized();
  } else {
    local_rotation = world.normalized();
  }
}

Vec3 Transform::lossy_scale() const {
  Vec3 s = local_scale;
  for (const Transform* t = parent(); t; t = t->parent()) s = Vec3::scale(t->local_scale, s);
  return s;
}

void Transform::set_parent(Transform* parent, bool world_position_stays) {
  set_parent(parent ? &parent->object() : nullptr, world_position_stays);
}

void Transform::set_parent(Object* parent, bool world_position_stays) {
  if (!world_position_stays) {
    owner_->set_parent(parent);
    return;
  }
  // Read before re-parenting, while the old chain still gives them.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossy_scale();
  owner_->set_parent(parent);
  if (owner_->parent() != parent) return;  // refused (a cycle)
  set_position(pos);
  set_rotation(rot);
  if (Transform* p = this->parent()) {
    Vec3 ps = p->lossy_scale();
    // A world scale of 6 under a parent of 2 gives 3; a zero parent scale cannot be divided out,
    // so the world value is kept.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    local_scale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
  } else {
    local_scale = scale;
  }
}

void Transform::translate(Vec3 delta, Space relative_to) {
  if (relative_to == Space::world) {
    set_position(position() + delta);
  } else {
    // The offset is turned but not scaled, so its length holds in world units.
    set_position(position() + transform_direction(delta));
  }
}

void Transform::rotate(Vec3 euler_degrees, Space relative_to) {
  Quat r = Quat::euler(euler_degrees);
  if (relative_to == Space::self) {
    local_rotation = (local_rotation * r).normalized();
  } else {
    set_rotation(r * rotation());
  }
}

}  // namespace engine
