#include "engine/texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <thread>

namespace engine {
namespace {
std::atomic<uint64_t> g_next_texture_id{1};
std::atomic<int64_t> g_live_pixel_bytes{0};

constexpr float kScaleStep = 0.25f;
constexpr float kMinScale = 0.5f;
constexpr float kMaxSide = 2048.0f;
constexpr size_t kMaxPixelThreads = 8;
// Pictures of at least this many pixels (full-window backdrops) are made in
// bands of about kBandPixels. The rasteriser steps each edge from the first
// row it draws, so a band's edges can land a fraction of a pixel from where
// the whole picture's would: kept to the pictures whose time it is worth.
constexpr int64_t kBandMinPixels = 1024 * 1024;
constexpr int64_t kBandPixels = 128 * 1024;

SDL_Surface* to_rgba(SDL_Surface* surface) {
  if (!surface) return nullptr;
  if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  return rgba;
}

// Every pixel the same colour.
bool is_uniform(const SDL_Surface* s) {
  const auto* first = static_cast<const uint32_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (row[x] != *first) return false;
  }
  return true;
}

int64_t bytes_of(const SDL_Surface* s) { return s ? static_cast<int64_t>(s->pitch) * s->h : 0; }
}  // namespace

void Texture::adopt(SDL_Surface* rgba) const {
  SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
  surface_ = rgba;
  g_live_pixel_bytes += bytes_of(rgba);
}

void Texture::drop() const {
  if (!surface_) return;
  g_live_pixel_bytes -= bytes_of(surface_);
  SDL_FreeSurface(surface_);
  surface_ = nullptr;
}

std::shared_ptr<Texture> Texture::from_surface(SDL_Surface* surface, std::string name) {
  SDL_Surface* rgba = to_rgba(surface);
  if (!rgba) return nullptr;
  std::shared_ptr<Texture> t(new Texture());
  t->adopt(rgba);
  t->width_ = rgba->w;
  t->height_ = rgba->h;
  t->name_ = std::move(name);
  t->id_ = g_next_texture_id++;
  return t;
}

std::shared_ptr<Texture> Texture::create(int width, int height, std::string name) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  return from_surface(s, std::move(name));
}

std::shared_ptr<Texture> Texture::from_rasterizer(int width, int height, Rasterizer rasterizer, std::string name) {
  if (width <= 0 || height <= 0 || !rasterizer) return nullptr;
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = width;
  t->height_ = height;
  t->rasterizer_ = std::move(rasterizer);
  t->name_ = std::move(name);
  t->id_ = g_next_texture_id++;
  return t;
}

Texture::~Texture() { drop(); }

int Texture::pixel_width() const {
  if (!rasterizer_) return width_;
  return std::max(1, static_cast<int>(std::lrintf(static_cast<float>(width_) * (uniform_ ? kMinScale : scale()))));
}

int Texture::pixel_height() const {
  if (!rasterizer_) return height_;
  return std::max(1, static_cast<int>(std::lrintf(static_cast<float>(height_) * (uniform_ ? kMinScale : scale()))));
}

SDL_Surface* Texture::surface() const {
  if (surface_ || !rasterizer_ || failed_) return surface_;
  // Drawn bigger than its grid (a flat fill or a bar stretched over the
  // window, say): a picture of one colour looks the same at any size, so it
  // is tried small first and kept small when that is what it is.
  if (!uniform_ && !probed_ && scale() > 1.0f) {
    const int w = std::max(1, static_cast<int>(std::lrintf(static_cast<float>(width_) * kMinScale)));
    const int h = std::max(1, static_cast<int>(std::lrintf(static_cast<float>(height_) * kMinScale)));
    SDL_Surface* small = to_rgba(rasterizer_(w, h));
    if (!small) {
      failed_ = true;
      return nullptr;
    }
    if (is_uniform(small)) {
      uniform_ = true;
      adopt(small);
      surface_scale_ = kMinScale;
      return surface_;
    }
    SDL_FreeSurface(small);
    probed_ = true;
  }
  const float s = uniform_ ? kMinScale : scale();
  const int w = std::max(1, static_cast<int>(std::lrintf(static_cast<float>(width_) * s)));
  const int h = std::max(1, static_cast<int>(std::lrintf(static_cast<float>(height_) * s)));
  if (SDL_Surface* rgba = to_rgba(rasterizer_(w, h))) {
    adopt(rgba);
    surface_scale_ = s;
  } else {
    failed_ = true;
  }
  return surface_;
}

// The work of one make_pixels call: whole pictures, and the bands of the big
// ones, shared out one at a time to whichever thread is free.
struct PixelWork {
  struct Banded {
    Texture* texture;
    SDL_Surface* target;  // the whole picture, its rows filled by the bands
    float scale;
    std::atomic<bool> failed{false};
  };
  struct Item {
    Texture* texture;  // a whole picture, or
    Banded* banded;    // a band of a big one
    int first_row = 0, rows = 0;
    int64_t pixels = 0;
  };
  std::vector<Item> items;
  std::vector<std::unique_ptr<Banded>> banded;
  std::atomic<size_t> next{0};

  void run() {
    for (size_t i = next++; i < items.size(); i = next++) {
      // What fails here is left without pixels; the caller's own surface()
      // call meets it again on its thread.
      try {
        if (items[i].banded) {
          band(items[i]);
        } else {
          items[i].texture->surface();
        }
      } catch (...) {
        if (items[i].banded) items[i].banded->failed = true;
      }
    }
  }

  static void band(const Item& item) {
    Banded& b = *item.banded;
    if (b.failed) return;
    SDL_Surface* part = to_rgba(b.texture->bands_.rows(b.texture->pixel_width(), b.texture->pixel_height(),
                                                      item.first_row, item.rows));
    if (!part || part->w != b.target->w || part->h < item.rows) {
      b.failed = true;
    } else {
      const size_t bytes = static_cast<size_t>(part->w) * 4;
      for (int r = 0; r < item.rows; ++r)
        std::memcpy(static_cast<uint8_t*>(b.target->pixels) + static_cast<ptrdiff_t>(item.first_row + r) * b.target->pitch,
                    static_cast<const uint8_t*>(part->pixels) + static_cast<ptrdiff_t>(r) * part->pitch, bytes);
    }
    if (part) SDL_FreeSurface(part);
  }

  // After the threads: a picture whose bands all came keeps them; one whose
  // band failed is left to be made whole. One of a single colour is kept small.
  static void settle(Banded& b) {
    Texture& t = *b.texture;
    if (b.failed) {
      SDL_FreeSurface(b.target);
      return;
    }
    if (is_uniform(b.target)) {
      const int w = std::max(1, static_cast<int>(std::lrintf(static_cast<float>(t.width_) * kMinScale)));
      const int h = std::max(1, static_cast<int>(std::lrintf(static_cast<float>(t.height_) * kMinScale)));
      if (SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        const uint32_t colour = *static_cast<const uint32_t*>(b.target->pixels);
        for (int y = 0; y < h; ++y) {
          auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(small->pixels) + y * small->pitch);
          std::fill(row, row + w, colour);
        }
        SDL_FreeSurface(b.target);
        t.uniform_ = true;
        t.adopt(small);
        t.surface_scale_ = kMinScale;
        return;
      }
    }
    t.probed_ = true;
    t.adopt(b.target);
    t.surface_scale_ = b.scale;
  }

  static int SDLCALL run_on_thread(void* work) {
    static_cast<PixelWork*>(work)->run();
    return 0;
  }
};

size_t Texture::make_pixels(std::span<Texture*> textures) {
  const auto needed = std::partition(textures.begin(), textures.end(),
                                     [](const Texture* t) { return t && t->needs_pixels(); });
  const auto count = static_cast<size_t>(needed - textures.begin());
  if (count == 0) return 0;
  const size_t threads = std::min(size_t{std::max(1u, std::thread::hardware_concurrency())}, kMaxPixelThreads);
  PixelWork work;
  for (Texture* t : textures.first(count)) {
    const int w = t->pixel_width(), h = t->pixel_height();
    const int64_t pixels = int64_t{w} * h;
    // Big enough to hold up the others: made in bands.
    if (threads > 1 && t->bands_.rows && t->bands_.size && !t->uniform_ && pixels >= kBandMinPixels) {
      int out_w = 0, out_h = 0;
      t->bands_.size(w, h, out_w, out_h);
      SDL_Surface* target =
          out_w > 0 && out_h > 0 ? SDL_CreateRGBSurfaceWithFormat(0, out_w, out_h, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
      if (target) {
        SDL_SetSurfaceBlendMode(target, SDL_BLENDMODE_BLEND);
        auto b = std::make_unique<PixelWork::Banded>();
        b->texture = t;
        b->target = target;
        b->scale = t->scale();
        const int rows = std::max(16, static_cast<int>(kBandPixels / std::max(out_w, 1)));
        for (int y = 0; y < out_h; y += rows) {
          const int n = std::min(rows, out_h - y);
          work.items.push_back({t, b.get(), y, n, int64_t{out_w} * n});
        }
        work.banded.push_back(std::move(b));
        continue;
      }
    }
    work.items.push_back({t, nullptr, 0, 0, pixels});
  }
  // The biggest first, so the last one left running is a small one.
  std::stable_sort(work.items.begin(), work.items.end(),
                   [](const PixelWork::Item& a, const PixelWork::Item& b) { return a.pixels > b.pixels; });
  const size_t wanted = std::min(work.items.size(), threads);
  // SDL's threads, so what SDL keeps per thread (its error text) goes with them.
  SDL_Thread* workers[kMaxPixelThreads] = {};
  size_t started = 0;
  while (started + 1 < wanted) {
    SDL_Thread* t = SDL_CreateThread(&PixelWork::run_on_thread, "pictures", &work);
    if (!t) break;  // no more threads to be had: those started (and this one) share the rest
    workers[started++] = t;
  }
  work.run();
  for (size_t i = 0; i < started; ++i) SDL_WaitThread(workers[i], nullptr);
  for (auto& b : work.banded) PixelWork::settle(*b);
  return started + 1;
}

void Texture::want_size(float width, float height) {
  if (!rasterizer_ || uniform_ || !(width > 0.0f) || !(height > 0.0f)) return;
  const float needed = std::max(width / static_cast<float>(width_), height / static_cast<float>(height_));
  const float cap = kMaxSide / static_cast<float>(std::max(width_, height_));
  const float stepped = std::ceil(needed / kScaleStep - 1e-3f) * kScaleStep;
  const float s = std::min(std::max(stepped, kMinScale), std::max(cap, kScaleStep));
  if (s <= wanted_scale_) return;
  wanted_scale_ = s;
  // Pixels made smaller than now wanted are made again; the new version
  // tells backends to upload afresh.
  if (surface_ && surface_scale_ < s) {
    drop();
    ++version_;
  } else if (!surface_ && surface_scale_ > 0.0f && surface_scale_ < s) {
    ++version_;
  }
}

void Texture::release_pixels() {
  if (!rasterizer_) return;
  if (surface_) released_version_ = version_;
  drop();
}

int64_t Texture::live_pixel_bytes() { return g_live_pixel_bytes.load(); }

uint32_t Texture::pixel_rgba(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  SDL_Surface* s = surface();
  if (!s) return 0;
  // The grid's pixel in pixels made at another size.
  const int px = std::min(s->w - 1, x * s->w / width_), py = std::min(s->h - 1, y * s->h / height_);
  const auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
  const uint8_t* p = row + px * 4;
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace engine
