#include "engine/sprite.h"

namespace engine {

Rect Sprite::uv_rect() const {
  if (!texture || texture->width() == 0 || texture->height() == 0) return {0.0f, 0.0f, 1.0f, 1.0f};
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

SpritePtr make_sprite(std::shared_ptr<Texture> texture, std::string name, float pixels_per_unit) {
  if (!texture) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  s->texture = std::move(texture);
  s->name = std::move(name);
  s->pixels_per_unit = pixels_per_unit;
  return s;
}

}  // namespace engine
