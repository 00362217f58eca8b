// A projector: an object that carries a material and draws its main texture
// as a quad of the object's xy plane, centred on the object.
#pragma once

#include "engine/material.h"
#include "engine/math.h"
#include "engine/renderer.h"

namespace engine {

class Projector : public Renderer {
 public:
  // Replacing it by an instance is the owner's business (Material::instance).
  MaterialPtr material;
  Vec2 size{1.0f, 1.0f};  // local units
  Color color{1.0f, 1.0f, 1.0f, 1.0f};

  // Nothing without a material or a texture to show.
  void emit(DrawListBuilder& out) override;
};

}  // namespace engine
