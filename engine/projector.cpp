/*
 * Lets the material fill the draw parameters, then submits one centred quad if they hold a
 * texture.
 */
#include "engine/projector.h"

namespace engine {

void Projector::emit(DrawListBuilder& out) {
  if (!material) return;
  DrawParams params;
  material->apply(params);
  if (!params.texture) return;
  const Rect local{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  out.rect(params, local, Rect{0.0f, 0.0f, 1.0f, 1.0f}, color);
}

}  // namespace engine
