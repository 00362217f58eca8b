/*
 * Places a sprite's rectangle around its pivot in local units and emits it as one textured quad,
 * with flips done in the texture coordinates so the bounds never change.
 */
#include "engine/sprite_renderer.h"

#include <cmath>

namespace engine {

Rect SpriteRenderer::local_bounds() const {
  if (!sprite) return {};
  float w = sprite->rect.width / sprite->pixels_per_unit;
  float h = sprite->rect.height / sprite->pixels_per_unit;
  return {-sprite->pivot.x * w, -sprite->pivot.y * h, w, h};
}

void SpriteRenderer::emit(DrawListBuilder& out) {
  // No sprite (or a missing one) draws nothing.
  if (!sprite || !sprite->texture) return;
  DrawParams p;
  p.texture = sprite->texture;
  if (material) material->apply(p);
  Rect uv = sprite->uv_rect();
  // Starts at the far edge and runs backwards: x 0.25, width 0.5 becomes x 0.75, width -0.5.
  if (flip_x) uv = {uv.x + uv.width, uv.y, -uv.width, uv.height};
  if (flip_y) uv = {uv.x, uv.y + uv.height, uv.width, -uv.height};
  const Rect bounds = local_bounds();
  // Hence fabs below, and no division by zero.
  if (uv.width != 0.0f && uv.height != 0.0f)
    out.want_resolution(p.texture, {bounds.width / std::fabs(uv.width), bounds.height / std::fabs(uv.height)});
  out.rect(p, bounds, uv, color);
}

}  // namespace engine
