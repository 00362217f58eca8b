#include "engine/texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace engine {
namespace {
std::atomic<uint64_t> g_next_texture_id{1};
std::atomic<int64_t> g_live_pixel_bytes{0};

constexpr float kScaleStep = 0.25f;
constexpr float kMinScale = 0.5f;
constexpr float kMaxSide = 2048.0f;
constexpr size_t kMaxPixelThreads = 8;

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
  if (!uniform_ && scale() > 1.0f) {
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

namespace {

// Pictures shared out one at a time to whichever thread is free.
struct PixelJob {
  std::span<Texture*> textures;
  std::atomic<size_t> next{0};

  void run() {
    for (size_t i = next++; i < textures.size(); i = next++) {
      // What fails here is left without pixels; the caller's own surface()
      // call meets it again on its thread.
      try {
        textures[i]->surface();
      } catch (...) {
      }
    }
  }
  static int SDLCALL run_on_thread(void* job) {
    static_cast<PixelJob*>(job)->run();
    return 0;
  }
};

}  // namespace

size_t Texture::make_pixels(std::span<Texture*> textures) {
  const auto needed = std::partition(textures.begin(), textures.end(),
                                     [](const Texture* t) { return t && t->needs_pixels(); });
  const auto count = static_cast<size_t>(needed - textures.begin());
  if (count == 0) return 0;
  // The biggest first, so the last one left running is a small one.
  std::sort(textures.begin(), needed, [](const Texture* a, const Texture* b) {
    return int64_t{a->pixel_width()} * a->pixel_height() > int64_t{b->pixel_width()} * b->pixel_height();
  });
  PixelJob job{textures.first(count)};
  const size_t wanted = std::min({count, size_t{std::max(1u, std::thread::hardware_concurrency())}, kMaxPixelThreads});
  // SDL's threads, so what SDL keeps per thread (its error text) goes with them.
  SDL_Thread* workers[kMaxPixelThreads] = {};
  size_t started = 0;
  while (started + 1 < wanted) {
    SDL_Thread* t = SDL_CreateThread(&PixelJob::run_on_thread, "pictures", &job);
    if (!t) break;  // no more threads to be had: those started (and this one) share the rest
    workers[started++] = t;
  }
  job.run();
  for (size_t i = 0; i < started; ++i) SDL_WaitThread(workers[i], nullptr);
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
  if (rasterizer_) drop();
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
