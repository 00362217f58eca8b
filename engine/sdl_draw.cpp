#include "engine/sdl_draw.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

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
  if (!texture) return nullptr;
  Entry& e = entries_[texture->id()];
  if (e.texture && e.version == texture->version()) return e.texture;
  SDL_Surface* s = texture->surface();
  if (!s) return nullptr;
  if (e.texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(e.texture, nullptr, nullptr, &w, &h);
    if (w == s->w && h == s->h) {
      SDL_UpdateTexture(e.texture, nullptr, s->pixels, s->pitch);
      e.version = texture->version();
      if (release_pixels_) texture->release_pixels();
      return e.texture;
    }
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
  }
  e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
  if (e.texture) {
    SDL_UpdateTexture(e.texture, nullptr, s->pixels, s->pitch);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    if (release_pixels_) texture->release_pixels();
  }
  e.source = texture;
  e.version = texture->version();
  return e.texture;
}

size_t SdlTextureCache::make_pixels(const DrawList& list) {
  to_make_.clear();
  for (const DrawCommand& c : list.commands) {
    Texture* t = c.texture.get();
    // Only pictures to be made are looked up: a steady frame's pictures have
    // pixels or were uploaded at their version, and cost no search.
    if (c.index_count == 0 || !t || !t->needs_pixels()) continue;
    auto it = entries_.find(t->id());
    if (it != entries_.end() && it->second.texture && it->second.version == t->version()) continue;
    if (std::find(to_make_.begin(), to_make_.end(), t) == to_make_.end()) to_make_.push_back(t);
  }
  size_t made = 0;
  // One picture alone is made on this thread, unless it is big enough to be
  // shared out in bands: Texture::make_pixels decides.
  if (!to_make_.empty()) {
    Texture::make_pixels(to_make_);
    for (const Texture* t : to_make_) made += t->has_pixels() ? 1 : 0;
  }
  to_make_.clear();
  return made;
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

namespace {

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  auto mix8 = [&](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::lround(std::clamp(mix(x, y), 0.0f, 255.0f)));
  };
  Vertex v;
  v.position = {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
  v.color = {mix8(a.color.r, b.color.r), mix8(a.color.g, b.color.g), mix8(a.color.b, b.color.b),
             mix8(a.color.a, b.color.a)};
  v.uv = {mix(a.uv.x, b.uv.x), mix(a.uv.y, b.uv.y)};
  return v;
}

// One Sutherland-Hodgman pass against the half-plane sign * (coord - edge) >= 0.
void clip_pass(std::vector<Vertex>& poly, bool x_axis, float edge, float sign) {
  std::vector<Vertex> out;
  out.reserve(poly.size() + 2);
  auto inside = [&](const Vertex& v) { return sign * ((x_axis ? v.position.x : v.position.y) - edge) >= 0.0f; };
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vertex& cur = poly[i];
    const Vertex& next = poly[(i + 1) % poly.size()];
    bool in_cur = inside(cur), in_next = inside(next);
    if (in_cur) out.push_back(cur);
    if (in_cur != in_next) {
      // From the same end whichever way round the edge is walked: the two
      // triangles that share it then cut it at the very same point.
      const bool flip = next.position.x < cur.position.x ||
                        (next.position.x == cur.position.x && next.position.y < cur.position.y);
      const Vertex& from = flip ? next : cur;
      const Vertex& to = flip ? cur : next;
      float c = x_axis ? from.position.x : from.position.y;
      float n = x_axis ? to.position.x : to.position.y;
      Vertex cut = lerp(from, to, (edge - c) / (n - c));
      // Exactly on the edge: the interpolation can land a hair short, and the
      // software renderer truncates positions, which would leave the last
      // pixel column before the edge empty.
      (x_axis ? cut.position.x : cut.position.y) = edge;
      out.push_back(cut);
    }
  }
  poly.swap(out);
}

}  // namespace

namespace {

void clip_to_rect(const Vertex& a, const Vertex& b, const Vertex& c, float x0, float y0, float x1, float y1,
                  std::vector<Vertex>& out) {
  std::vector<Vertex> poly{a, b, c};
  clip_pass(poly, true, x0, 1.0f);
  if (!poly.empty()) clip_pass(poly, true, x1, -1.0f);
  if (!poly.empty()) clip_pass(poly, false, y0, 1.0f);
  if (!poly.empty()) clip_pass(poly, false, y1, -1.0f);
  // Rounding can leave a cut point a hair outside; degenerate slivers draw nothing.
  for (Vertex& v : poly) {
    v.position.x = std::clamp(v.position.x, x0, x1);
    v.position.y = std::clamp(v.position.y, y0, y1);
  }
  // A four-sided piece (a whole tile, or a tile's band of a picture seen at a
  // slant) drawn as two triangles loses its last pixel row in SDL's software
  // renderer; fanned from its centre it draws whole.
  if (poly.size() == 4) {
    Vertex centre = lerp(lerp(poly[0], poly[1], 0.5f), lerp(poly[2], poly[3], 0.5f), 0.5f);
    for (size_t i = 0; i < 4; ++i) out.insert(out.end(), {centre, poly[i], poly[(i + 1) % 4]});
    return;
  }
  for (size_t i = 1; i + 1 < poly.size(); ++i) {
    const Vec2 p = poly[0].position, q = poly[i].position, r = poly[i + 1].position;
    float area2 = (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
    if (std::abs(area2) < 1e-3f) continue;
    out.insert(out.end(), {poly[0], poly[i], poly[i + 1]});
  }
}

}  // namespace

// The software rasteriser's fixed-point set-up overflows on triangles that
// cover a large area, so big triangles are also cut into tiles.
void clip_triangle(const Vertex& a, const Vertex& b, const Vertex& c, float width, float height,
                   std::vector<Vertex>& out) {
  constexpr float kTile = 128.0f;
  float min_x = std::max(0.0f, std::min({a.position.x, b.position.x, c.position.x}));
  float max_x = std::min(width, std::max({a.position.x, b.position.x, c.position.x}));
  float min_y = std::max(0.0f, std::min({a.position.y, b.position.y, c.position.y}));
  float max_y = std::min(height, std::max({a.position.y, b.position.y, c.position.y}));
  if (min_x >= max_x || min_y >= max_y) return;
  for (float ty = std::floor(min_y / kTile) * kTile; ty < max_y; ty += kTile)
    for (float tx = std::floor(min_x / kTile) * kTile; tx < max_x; tx += kTile)
      clip_to_rect(a, b, c, tx, ty, std::min(tx + kTile, width), std::min(ty + kTile, height), out);
}

namespace {

// Whether indices (a, b, c, a, c, d) make an axis-aligned rectangle of one
// colour, the form the draw list gives every unturned quad.
bool is_flat_rect(const Vertex* v, const int* idx) {
  if (idx[3] != idx[0] || idx[4] != idx[2]) return false;
  const Vertex &a = v[idx[0]], &b = v[idx[1]], &c = v[idx[2]], &d = v[idx[5]];
  if (!(a.color == b.color && a.color == c.color && a.color == d.color)) return false;
  const bool upright = a.position.x == b.position.x && c.position.x == d.position.x && b.position.y == c.position.y &&
                       a.position.y == d.position.y;
  const bool turned = a.position.y == b.position.y && c.position.y == d.position.y && b.position.x == c.position.x &&
                      a.position.x == d.position.x;
  return (upright || turned) && a.position.x != c.position.x && a.position.y != c.position.y;
}

// The rectangle cut to [0, width] x [0, height], as two triangles sharing
// their diagonal; texture coordinates follow the cut exactly (they are affine
// over a rectangle).
void clip_rect(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, float width, float height,
               std::vector<Vertex>& out) {
  const Vertex* corners[4] = {&a, &b, &c, &d};
  float x0 = a.position.x, x1 = a.position.x, y0 = a.position.y, y1 = a.position.y;
  for (const Vertex* v : corners) {
    x0 = std::min(x0, v->position.x), x1 = std::max(x1, v->position.x);
    y0 = std::min(y0, v->position.y), y1 = std::max(y1, v->position.y);
  }
  if (x0 >= 0.0f && y0 >= 0.0f && x1 <= width && y1 <= height) {
    out.insert(out.end(), {a, b, c, a, c, d});
    return;
  }
  const float cx0 = std::max(x0, 0.0f), cx1 = std::min(x1, width);
  const float cy0 = std::max(y0, 0.0f), cy1 = std::min(y1, height);
  if (cx0 >= cx1 || cy0 >= cy1) return;
  // The corner at (left or right, top or bottom).
  auto corner = [&](bool right, bool bottom) -> const Vertex& {
    for (const Vertex* v : corners)
      if ((v->position.x == x1) == right && (v->position.y == y1) == bottom) return *v;
    return a;
  };
  const Vertex &tl = corner(false, false), &tr = corner(true, false), &bl = corner(false, true);
  auto at = [&](float x, float y) {
    Vertex v = tl;
    const float s = (x - x0) / (x1 - x0), t = (y - y0) / (y1 - y0);
    v.position = {x, y};
    v.uv = {tl.uv.x + (tr.uv.x - tl.uv.x) * s + (bl.uv.x - tl.uv.x) * t,
            tl.uv.y + (tr.uv.y - tl.uv.y) * s + (bl.uv.y - tl.uv.y) * t};
    return v;
  };
  const Vertex p0 = at(cx0, cy1), p1 = at(cx0, cy0), p2 = at(cx1, cy0), p3 = at(cx1, cy1);
  out.insert(out.end(), {p0, p1, p2, p0, p2, p3});
}

// Whether the software renderer can draw the triangle whole: inside the
// target, and, when textured, small enough that its fixed-point set-up
// (twice the area in half pixels, times a texel coordinate, in 32 bits) does
// not overflow.
bool drawable_whole(const Vertex& a, const Vertex& b, const Vertex& c, float width, float height, int texture_side) {
  for (const Vertex* v : {&a, &b, &c})
    if (v->position.x < 0.0f || v->position.y < 0.0f || v->position.x > width || v->position.y > height) return false;
  if (texture_side <= 0) return true;
  const double area2 = std::fabs(static_cast<double>(b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                 static_cast<double>(c.position.x - a.position.x) * (b.position.y - a.position.y));
  constexpr double kLimit = static_cast<double>(1u << 30);  // half of what 32 bits hold
  return area2 * 4.0 * static_cast<double>(texture_side) < kLimit;
}

}  // namespace

void draw_with_sdl(SDL_Renderer* renderer, const DrawList& list, SdlTextureCache& cache, bool clip_to_target) {
  // The pictures first, in parallel; uploads stay here, in drawing order.
  cache.make_pixels(list);
  int target_w = 0, target_h = 0;
  if (clip_to_target) SDL_GetRendererOutputSize(renderer, &target_w, &target_h);
  std::vector<Vertex> clipped_vertices, rect_vertices;
  Rgba8 clear = to_rgba8(list.clear_color);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer);
  bool clipped = false;
  ClipRect current;
  for (const DrawCommand& c : list.commands) {
    if (c.index_count == 0) continue;
    // Every command is clipped (to the column at least); the rectangle is set
    // only when it changes.
    if (c.clip) {
      if (!clipped || !(current == *c.clip)) {
        SDL_Rect r{c.clip->x, c.clip->y, c.clip->width, c.clip->height};
        SDL_RenderSetClipRect(renderer, &r);
        current = *c.clip;
        clipped = true;
      }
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
    const Vertex* vertices = list.vertices.data() + c.first_vertex;
    const int* indices = list.indices.data() + c.first_index;
    if (clip_to_target) {
      clipped_vertices.clear();
      const float tw = static_cast<float>(target_w), th = static_cast<float>(target_h);
      const int side = c.texture ? std::max(c.texture->pixel_width(), c.texture->pixel_height()) : 0;
      // Triangles go whole where they can: a cut puts texture coordinates
      // between texels, which the software renderer truncates, so a glyph cut
      // in two shows a seam. Only what reaches outside the target, or is too
      // big for the renderer, is cut into tiles.
      auto add = [&](const Vertex& a, const Vertex& b, const Vertex& v) {
        if (drawable_whole(a, b, v, tw, th, side)) {
          clipped_vertices.insert(clipped_vertices.end(), {a, b, v});
        } else {
          clip_triangle(a, b, v, tw, th, clipped_vertices);
        }
      };
      for (uint32_t i = 0; i + 2 < c.index_count;) {
        // A flat rectangle that reaches outside is first cut to the target
        // along its own sides, which keeps it two triangles.
        if (i + 5 < c.index_count && is_flat_rect(vertices, indices + i)) {
          rect_vertices.clear();
          clip_rect(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]],
                    vertices[indices[i + 5]], tw, th, rect_vertices);
          for (size_t k = 0; k + 2 < rect_vertices.size(); k += 3)
            add(rect_vertices[k], rect_vertices[k + 1], rect_vertices[k + 2]);
          i += 6;
          continue;
        }
        add(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
        i += 3;
      }
      if (clipped_vertices.empty()) continue;
      SDL_RenderGeometry(renderer, tex, reinterpret_cast<const SDL_Vertex*>(clipped_vertices.data()),
                         static_cast<int>(clipped_vertices.size()), nullptr, 0);
      continue;
    }
    SDL_RenderGeometry(renderer, tex, reinterpret_cast<const SDL_Vertex*>(vertices),
                       static_cast<int>(c.vertex_count), indices, static_cast<int>(c.index_count));
  }
  if (clipped) SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace engine
