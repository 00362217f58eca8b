// The placement of an object: local position, rotation and scale, and the
// world values they give along the parent chain.
//
// The local values are plain fields (tweens and scenes write them directly);
// world values are computed on demand from the chain, so they are never stale.
// Interface objects also carry a RectTransform (rect_transform.h) that keeps
// its anchored position in step with local_position.
#pragma once

#include "engine/math.h"

namespace engine {

class Object;
class RectTransform;

enum class Space { self, world };

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vec3 local_position;
  Quat local_rotation;
  Vec3 local_scale{1.0f, 1.0f, 1.0f};

  Object& object() const { return *owner_; }
  // The parent's transform, or nullptr for a root.
  Transform* parent() const;
  // Re-parents the object. With `world_position_stays` false the local values
  // are kept (the object jumps with its new parent); with true the world
  // position, rotation and scale are kept as closely as the new chain allows.
  void set_parent(Transform* parent, bool world_position_stays = false);
  void set_parent(Object* parent, bool world_position_stays = false);

  // Euler angles in degrees, each in [0, 360).
  Vec3 local_euler_angles() const { return local_rotation.euler_angles(); }
  void set_local_euler_angles(Vec3 degrees) { local_rotation = Quat::euler(degrees); }

  Vec3 position() const;
  void set_position(Vec3 world);
  Quat rotation() const;
  void set_rotation(Quat world);
  Vec3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(Vec3 degrees) { set_rotation(Quat::euler(degrees)); }
  // The world scale, ignoring any skew the chain's rotations introduce.
  Vec3 lossy_scale() const;

  Mat4 local_matrix() const { return Mat4::trs(local_position, local_rotation, local_scale); }
  Mat4 local_to_world() const;
  Mat4 world_to_local() const { return local_to_world().inverse(); }

  Vec3 transform_point(Vec3 local) const { return local_to_world().transform_point_affine(local); }
  Vec3 inverse_transform_point(Vec3 world) const { return world_to_local().transform_point_affine(world); }
  // Directions are only rotated; vectors are also scaled.
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
  Vec3 inverse_transform_direction(Vec3 world) const { return rotation().inverse() * world; }
  Vec3 transform_vector(Vec3 local) const { return local_to_world().transform_vector(local); }

  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }

  void translate(Vec3 delta, Space relative_to = Space::self);
  void rotate(Vec3 euler_degrees, Space relative_to = Space::self);

  // The rect transform of this object, if it has one.
  RectTransform* rect_transform() const { return rect_; }

 private:
  friend class RectTransform;
  // Brings this object's rect (and its parents') up to date before world values are read.
  void sync_rect_chain() const;

  Object* owner_;
  RectTransform* rect_ = nullptr;
};

}  // namespace engine
