#include "engine/sdl_draw.h"

#include <SDL.h>

#include <cstddef>

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex is laid out like SDL_Vertex");
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

SdlTextureCache::~SdlTextureCache() { clear(); }

void SdlTextureCache::clear() {
  for (auto& [id, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  entries_.clear();
}

SDL_Texture* SdlTextureCache::get(const std::shared_ptr<Texture>& texture) {
  if (!texture || !texture->surface()) return nullptr;
  Entry& e = entries_[texture->id()];
  if (e.texture && e.version == texture->version()) return e.texture;
  SDL_Surface* s = texture->surface();
  if (e.texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(e.texture, nullptr, nullptr, &w, &h);
    if (w == s->w && h == s->h) {
      SDL_UpdateTexture(e.texture, nullptr, s->pixels, s->pitch);
      e.version = texture->version();
      return e.texture;
    }
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
  }
  e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
  if (e.texture) {
    SDL_UpdateTexture(e.texture, nullptr, s->pixels, s->pitch);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
  }
  e.source = texture;
  e.version = texture->version();
  return e.texture;
}

void SdlTextureCache::prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void draw_with_sdl(SDL_Renderer* renderer, const DrawList& list, SdlTextureCache& cache) {
  Rgba8 clear = to_rgba8(list.clear_color);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer);
  bool clipped = false;
  for (const DrawCommand& c : list.commands) {
    if (c.index_count == 0) continue;
    if (c.clip) {
      SDL_Rect r{c.clip->x, c.clip->y, c.clip->width, c.clip->height};
      SDL_RenderSetClipRect(renderer, &r);
      clipped = true;
    } else if (clipped) {
      SDL_RenderSetClipRect(renderer, nullptr);
      clipped = false;
    }
    SDL_BlendMode mode = c.blend == BlendMode::additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_Texture* tex = cache.get(c.texture);
    if (tex) {
      SDL_SetTextureBlendMode(tex, mode);
    } else {
      SDL_SetRenderDrawBlendMode(renderer, mode);
    }
    if (c.texture && !tex) continue;  // could not upload: draw nothing rather than a white block
    SDL_RenderGeometry(renderer, tex, reinterpret_cast<const SDL_Vertex*>(list.vertices.data() + c.first_vertex),
                       static_cast<int>(c.vertex_count), list.indices.data() + c.first_index,
                       static_cast<int>(c.index_count));
  }
  if (clipped) SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace engine
