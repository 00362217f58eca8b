// Draws a DrawList with an SDL renderer (the window's or a software one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// The renderer's copies of engine textures, uploaded once per version and
// dropped when the engine texture is gone.
class SdlTextureCache {
 public:
  // `release_pixels`: a vector picture's pixels are freed once uploaded (the
  // renderer holds its copy; they are made again if ever needed).
  explicit SdlTextureCache(SDL_Renderer* renderer, bool release_pixels = false)
      : renderer_(renderer), release_pixels_(release_pixels) {}
  ~SdlTextureCache();
  SdlTextureCache(const SdlTextureCache&) = delete;
  SdlTextureCache& operator=(const SdlTextureCache&) = delete;

  SDL_Texture* get(const std::shared_ptr<Texture>& texture);
  // Makes the pixels of the list's vector pictures that get() would upload
  // and that have none, on a few threads (Texture::make_pixels), so get()
  // only uploads them. Returns how many pictures it had made.
  size_t make_pixels(const DrawList& list);
  // Frees the copies of textures that no longer exist.
  void prune();
  void clear();

 private:
  struct Entry {
    std::weak_ptr<Texture> source;
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
  };
  SDL_Renderer* renderer_;
  bool release_pixels_ = false;
  std::unordered_map<uint64_t, Entry> entries_;
  std::vector<Texture*> to_make_;  // kept, so a steady frame allocates nothing
};

// Clears with the list's clear colour and draws every command.
// `clip_to_target`: cut triangles at the target's edges first. SDL's software
// renderer can crash on triangles that reach far outside its surface.
void draw_with_sdl(SDL_Renderer* renderer, const DrawList& list, SdlTextureCache& cache,
                   bool clip_to_target = false);

// The triangle (a, b, c) cut to the rectangle [0, width] x [0, height], as a
// fan of triangles appended to `out` (position, colour and uv interpolated).
void clip_triangle(const Vertex& a, const Vertex& b, const Vertex& c, float width, float height,
                   std::vector<Vertex>& out);

}  // namespace engine
