// A sprite: a rectangle of a texture with a pivot, a pixel density and a
// nine-slice border. Shared by every renderer and image that shows it; a
// missing sprite is a null pointer and draws nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/texture.h"

namespace engine {

struct Sprite {
  std::shared_ptr<Texture> texture;
  std::string name;
  // In texture pixels, origin at the top-left of the texture.
  Rect rect;
  // Normalised point of the rect at the object's position (world sprites).
  Vec2 pivot{0.5f, 0.5f};
  // Texture pixels per world unit. Pictures rasterised above their drawn size
  // (SVG at 2×) raise it, so sizes stay those the picture declares.
  float pixels_per_unit = 100.0f;
  // Nine-slice insets in texture pixels: left, bottom, right, top.
  Vec4 border;

  // The size it declares, in its own pixels (texture pixels × 100 / pixels_per_unit).
  Vec2 native_size() const { return rect.size() * (100.0f / pixels_per_unit); }
  // Normalised texture coordinates of the rect: (u0, v0) top-left, (u1, v1) bottom-right.
  Rect uv_rect() const;
};

using SpritePtr = std::shared_ptr<Sprite>;

// A sprite covering the whole texture.
SpritePtr make_sprite(std::shared_ptr<Texture> texture, std::string name, float pixels_per_unit = 100.0f);
// A plain white sprite: images and renderers that show a flat colour use it
// (a null sprite, like a missing one, draws nothing).
const SpritePtr& white_sprite();

}  // namespace engine
