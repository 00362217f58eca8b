// Colliders and ray casts.
//
// Colliders are boxes in their object's local space (so they turn and scale
// with it). Ray casts test every enabled collider on an active object whose
// layer is in the mask and return the hits within the length, nearest first.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  Object* object = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0.0f;
};

class Collider : public Behaviour {
 public:
  // The hit of `ray` with this collider within `max_distance`, if any.
  virtual bool raycast(const Ray& ray, float max_distance, RaycastHit& hit) const = 0;

  void on_enable() override;
  void on_disable() override;
};

class BoxCollider : public Collider {
 public:
  Vec3 center;
  Vec3 size{1.0f, 1.0f, 1.0f};
  // Interface touch areas: the box is the object's rect (centre and x, y
  // size from the rect; z size from `size`).
  bool fit_rect = false;

  bool raycast(const Ray& ray, float max_distance, RaycastHit& hit) const override;
  // The box in local space (after fit_rect).
  void local_box(Vec3& min, Vec3& max) const;
};

// Every layer but "Ignore Raycast".
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

namespace physics {

// Every hit within `max_distance`, nearest first.
std::vector<RaycastHit> raycast_all(Engine& engine, const Ray& ray,
                                    float max_distance = std::numeric_limits<float>::infinity(),
                                    uint32_t layer_mask = kDefaultRaycastLayers);
// The nearest hit.
bool raycast(Engine& engine, const Ray& ray, RaycastHit& hit,
             float max_distance = std::numeric_limits<float>::infinity(),
             uint32_t layer_mask = kDefaultRaycastLayers);

}  // namespace physics
}  // namespace engine
