// Placement of an object. Extended with rotation, world matrices and rect
// transforms by the presentation layer.
#pragma once

namespace engine {

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}

  Vec3 local_position;
  Vec3 local_scale{1.0f, 1.0f, 1.0f};

  Object& object() const { return *owner_; }

 private:
  Object* owner_;
};

}  // namespace engine
