// Pictures in memory: an RGBA pixel surface with an identity and a version,
// shared by sprites, glyph atlases and draw commands. Backends upload a
// texture once per version and drop their copy when the texture is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

class Texture {
 public:
  // Takes ownership of `surface`; it is converted to 32-bit RGBA. Null: nothing.
  static std::shared_ptr<Texture> from_surface(SDL_Surface* surface, std::string name);
  // A transparent texture of the given size.
  static std::shared_ptr<Texture> create(int width, int height, std::string name);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  // Unique in the process; never reused.
  uint64_t id() const { return id_; }
  // Moves on whenever the pixels change (glyph atlases grow into their space).
  uint64_t version() const { return version_; }
  void mark_changed() { ++version_; }
  SDL_Surface* surface() const { return surface_; }
  // The colour of one pixel (tests, hit masks); out of range gives transparent.
  uint32_t pixel_rgba(int x, int y) const;

 private:
  Texture() = default;
  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  std::string name_;
  uint64_t id_ = 0;
  uint64_t version_ = 1;
};

}  // namespace engine
