/*
 * Builds sprites that cover a whole texture and turns a sprite's pixel rectangle into fractions of
 * that texture's size, falling back to the full 0 to 1 range when there is no usable size to
 * divide by.
 */
#include "engine/sprite.h"

#include <SDL.h>

namespace engine {

Rect Sprite::uv_rect() const {
  if (!texture || texture->width() == 0 || texture->height() == 0) return {0.0f, 0.0f, 1.0f, 1.0f};
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

SpritePtr make_sprite(std::shared_ptr<Texture> texture, std::string name, float pixels_per_unit) {
  if (!texture) return nullptr;
  auto s = std::make_shared<Sprite>();
  // Read before the move below, which leaves `texture` null.
  s->rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  s->texture = std::move(texture);
  s->name = std::move(name);
  s->pixels_per_unit = pixels_per_unit;
  return s;
}

const SpritePtr& white_sprite() {
  static const SpritePtr white = [] {
    auto t = Texture::create(4, 4, "white");
    if (t) SDL_FillRect(t->surface(), nullptr, 0xFFFFFFFFu);
    auto s = make_sprite(t, "white");
    // uv_rect() then gives 0.25 to 0.75 on both axes.
    if (s) s->rect = {1.0f, 1.0f, 2.0f, 2.0f};  // the inner texels: no filtering at the edges
    return s;
  }();
  return white;
}

}  // namespace engine
