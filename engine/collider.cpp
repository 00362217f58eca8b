/*
 * Keeps the enabled colliders of an engine and finds which of them a ray hits. Enabling and
 * disabling maintain the list; a query walks a copy of it, filters by state and layer, and asks
 * each remaining collider for its own hit. Boxes are tested in their local space, while the
 * reported distance, point and normal are in world space. Hits come back nearest first.
 */
#include "engine/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/rect_transform.h"

namespace engine {

namespace {
struct ColliderRegistry {
  std::vector<Collider*> colliders;  // enabled, in enabling order
};
ColliderRegistry& registry(Engine& e) { return e.type_state<ColliderRegistry>(typeid(ColliderRegistry)); }
}  // namespace

void Collider::on_enable() {
  auto& r = registry(engine());
  if (std::find(r.colliders.begin(), r.colliders.end(), this) == r.colliders.end()) r.colliders.push_back(this);
}

void Collider::on_disable() { std::erase(registry(engine()).colliders, this); }

// With fit_rect, x and y follow the rect and only z comes from center and size. Without a
// RectTransform it falls back to the plain box.
void BoxCollider::local_box(Vec3& min, Vec3& max) const {
  if (fit_rect) {
    if (auto* rt = object().get_component<RectTransform>()) {
      Rect r = rt->rect();
      min = {r.x_min(), r.y_min(), center.z - size.z * 0.5f};
      max = {r.x_max(), r.y_max(), center.z + size.z * 0.5f};
      return;
    }
  }
  min = center - size * 0.5f;
  max = center + size * 0.5f;
}

bool BoxCollider::raycast(const Ray& ray, float max_distance, RaycastHit& hit) const {
  Vec3 bmin, bmax;
  local_box(bmin, bmax);
  Mat4 to_local = transform().world_to_local();
  Vec3 o = to_local.transform_point_affine(ray.origin);
  // Deliberately not normalised: on an object scaled by 2 its length is 0.5, which keeps t in
  // world units. The ray's own direction must have unit length.
  Vec3 d = to_local.transform_vector(ray.direction);
  // Slabs; the parameter is the world distance since the map is affine and
  // the world direction has unit length.
  float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 1.0f;
  const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
  const float mins[3] = {bmin.x, bmin.y, bmin.z}, maxs[3] = {bmax.x, bmax.y, bmax.z};
  // For a box from -1 to 1 on each axis and a ray from z = -5 along +z, x and y pass as parallel
  // and z gives a = 4, b = 6: distance 4, normal -z.
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would blow up, and the ray misses unless it already
    // runs between them.
    if (std::fabs(ds[i]) < 1e-12f) {
      if (os[i] < mins[i] || os[i] > maxs[i]) return false;
      continue;
    }
    float a = (mins[i] - os[i]) / ds[i], b = (maxs[i] - os[i]) / ds[i];
    float s = -1.0f;
    // A ray running towards negative enters through the max face, whose outward normal is
    // positive.
    if (a > b) {
      std::swap(a, b);
      s = 1.0f;
    }
    if (a > t0) {
      t0 = a;
      axis = i;
      sign = s;
    }
    t1 = std::min(t1, b);
    // Left one slab before entering another. Equality passes, so touching an edge counts as a hit.
    if (t0 > t1) return false;
  }
  // A ray that starts inside the box does not hit it.
  if (axis < 0 || t0 < 0.0f || t0 > max_distance) return false;
  hit.collider = const_cast<BoxCollider*>(this);
  hit.object = &object();
  hit.distance = t0;
  hit.point = ray.point_at(t0);
  Vec3 n;
  (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
  hit.normal = transform().transform_direction(n).normalized();
  return true;
}

namespace physics {

std::vector<RaycastHit> raycast_all(Engine& engine, const Ray& ray, float max_distance, uint32_t layer_mask) {
  std::vector<RaycastHit> hits;
  // Weak references to a copy, so a collider that goes away or is disabled during the walk is
  // skipped rather than used.
  std::vector<Ref<Collider>> snapshot(registry(engine).colliders.begin(), registry(engine).colliders.end());
  for (auto& ref : snapshot) {
    Collider* c = ref.get();
    if (!c || !c->is_active_and_enabled()) continue;
    // The & 31 keeps the shift within 32 bits.
    if (!(layer_mask & (1u << (c->object().layer & 31)))) continue;
    RaycastHit h;
    if (c->raycast(ray, max_distance, h)) hits.push_back(h);
  }
  // Stable, so colliders at equal distance stay in enabling order.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// Gathers and sorts every hit to take the nearest; `hit` is left untouched on a miss.
bool raycast(Engine& engine, const Ray& ray, RaycastHit& hit, float max_distance, uint32_t layer_mask) {
  auto hits = raycast_all(engine, ray, max_distance, layer_mask);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

}  // namespace physics
}  // namespace engine
