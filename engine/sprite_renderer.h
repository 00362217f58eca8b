// A sprite in the world.
#pragma once

#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer, public ColorSource {
 public:
  SpritePtr sprite;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool flip_x = false;
  bool flip_y = false;
  std::shared_ptr<MaterialSource> material;

  Color get_color() const override { return color; }
  void set_color(Color c) override { color = c; }
  // The sprite's rectangle in local units (pixels / pixels_per_unit, around the pivot).
  Rect local_bounds() const;

  void emit(DrawListBuilder& out) override;
};

}  // namespace engine
