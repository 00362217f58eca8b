// Pictures in memory: an RGBA pixel surface with an identity and a version,
// shared by sprites, glyph atlases and draw commands. Backends upload a
// texture once per version and drop their copy when the texture is gone.
//
// A picture made from a vector source (an SVG) has a rasteriser instead of
// fixed pixels. Its width and height are the grid its sprite's rect, border
// and density are given in; its pixels are made when first needed, at the
// largest size it has been drawn at, and made again (in steps) only when it
// is drawn bigger. A backend that keeps its own copy may free them.
//
// surface() may be called for different textures on different threads at
// once (each texture's state is its own); one texture is used from one
// thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

struct SDL_Surface;

namespace engine {

class Texture {
 public:
  // Makes the pixels at `width` × `height`; null on failure. It may run on a
  // worker thread, so it touches nothing shared without a lock.
  using Rasterizer = std::function<SDL_Surface*(int width, int height)>;

  // Takes ownership of `surface`; it is converted to 32-bit RGBA. Null: nothing.
  static std::shared_ptr<Texture> from_surface(SDL_Surface* surface, std::string name);
  // A transparent texture of the given size.
  static std::shared_ptr<Texture> create(int width, int height, std::string name);
  // A picture of the given grid whose pixels `rasterizer` makes on demand.
  static std::shared_ptr<Texture> from_rasterizer(int width, int height, Rasterizer rasterizer, std::string name);
  // A vector picture that can also be made in bands of rows: `size` gives the
  // size the rasteriser's picture comes out at for a wanted width × height,
  // `rows` makes rows [first_row, first_row + count) of that picture as their
  // own surface (null on failure). A big picture is then shared out over
  // several threads instead of holding up the others on one. Both may run on
  // worker threads.
  struct Bands {
    std::function<void(int width, int height, int& out_width, int& out_height)> size;
    std::function<SDL_Surface*(int width, int height, int first_row, int count)> rows;
  };
  void set_bands(Bands bands) { bands_ = std::move(bands); }
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  // Unique in the process; never reused.
  uint64_t id() const { return id_; }
  // Moves on whenever the pixels change (glyph atlases grow into their space,
  // a vector picture is made again bigger).
  uint64_t version() const { return version_; }
  void mark_changed() { ++version_; }
  // The pixels (a vector picture's are made first when it has none now);
  // null when they cannot be had. Their size is the grid's unless scalable().
  SDL_Surface* surface() const;
  // The colour of one pixel of the grid (tests, hit masks); out of range gives transparent.
  uint32_t pixel_rgba(int x, int y) const;

  // ----- vector pictures -----
  bool scalable() const { return static_cast<bool>(rasterizer_); }
  // The whole picture is drawn `width` × `height` window pixels large: the
  // pixels are made (again) at least that big, rounded up to a step of a
  // quarter of the grid, never under half of it nor past 2048 on a side.
  // Nothing for a picture with fixed pixels, nor for one of a single colour
  // (it is kept at half its grid).
  void want_size(float width, float height);
  // The size the pixels are (or will next be) made at.
  int pixel_width() const;
  int pixel_height() const;
  // Frees the pixels of a vector picture once a backend holds its copy of
  // them; surface() makes them again.
  void release_pixels();
  // A vector picture with no pixels now, which surface() would make, and
  // whose pixels of this version no backend took. A picture whose rasteriser
  // failed is not tried again (its source does not change), so it is logged
  // once and draws nothing.
  bool needs_pixels() const { return rasterizer_ && !surface_ && !failed_ && released_version_ != version_; }
  bool has_pixels() const { return surface_ != nullptr; }
  // Makes the pixels of those of `textures` that need them, spread over up to
  // min(count, hardware threads, 8) threads, the caller's among them; no
  // thread is started for fewer than two. Each texture is listed once and
  // used by no other thread meanwhile; the list is reordered (biggest first).
  // Returns how many threads made pixels (0 when none was needed).
  static size_t make_pixels(std::span<Texture*> textures);
  // Bytes of pixels held by every texture in the process now.
  static int64_t live_pixel_bytes();

 private:
  Texture() = default;
  void adopt(SDL_Surface* rgba) const;
  void drop() const;
  float scale() const { return wanted_scale_ > 0.0f ? wanted_scale_ : 1.0f; }

  mutable SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  std::string name_;
  uint64_t id_ = 0;
  uint64_t version_ = 1;
  Rasterizer rasterizer_;
  Bands bands_;
  friend struct PixelWork;
  float wanted_scale_ = 0.0f;         // of the grid; 0 until the picture is drawn
  mutable float surface_scale_ = 0.0f;  // of the pixels held now
  mutable bool uniform_ = false;        // one colour: made small whatever the size drawn
  mutable bool failed_ = false;         // the rasteriser gave nothing
  mutable bool probed_ = false;         // known not to be of one colour
  uint64_t released_version_ = 0;       // the version whose pixels were handed to a backend
};

}  // namespace engine
