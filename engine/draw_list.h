// The renderer-independent draw list: what one frame shows, as indexed
// triangles of textured, coloured vertices in window pixels (origin top-left,
// y down), grouped into commands by texture, blend mode and clip.
//
// Backends draw it as it is (SDL_RenderGeometry); tests read it back. Items
// record which object emitted which triangles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/color.h"
#include "engine/math.h"
#include "engine/texture.h"

namespace engine {

class Object;

struct Rgba8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Rgba8, Rgba8) = default;
};
Rgba8 to_rgba8(Color c);
Color to_color(Rgba8 c);

// Laid out like SDL_Vertex, so the list goes to SDL without copying.
struct Vertex {
  Vec2 position;  // window pixels
  Rgba8 color;
  Vec2 uv;
};

enum class BlendMode : uint8_t { alpha, additive };

// A scissor rectangle in window pixels (top-left origin).
struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

struct DrawCommand {
  std::shared_ptr<Texture> texture;  // null: untextured (vertex colours only)
  BlendMode blend = BlendMode::alpha;
  std::optional<ClipRect> clip;
  uint32_t first_vertex = 0;
  uint32_t vertex_count = 0;
  uint32_t first_index = 0;  // indices are relative to first_vertex
  uint32_t index_count = 0;
};

// One drawable's share of the list.
struct DrawItem {
  const Object* object = nullptr;
  uint32_t first_index = 0;  // into DrawList::indices
  uint32_t index_count = 0;
  uint32_t command = 0;      // the command its first triangle went to
};

struct DrawList {
  int width = 0, height = 0;  // the window, in pixels
  Color clear_color{0.0f, 0.0f, 0.0f, 1.0f};
  std::vector<Vertex> vertices;
  std::vector<int> indices;  // relative to their command's first_vertex
  std::vector<DrawCommand> commands;
  std::vector<DrawItem> items;

  void clear();
  size_t triangle_count() const { return indices.size() / 3; }
  // The vertex of an index of `indices`, resolved through its command.
  const Vertex& vertex_at(uint32_t index_position) const;
  // The items emitted by `object`, in draw order.
  std::vector<const DrawItem*> items_of(const Object* object) const;
  // The screen area (pixels²) covered by an object's triangles (overlaps counted twice).
  float area_of(const Object* object) const;
};

}  // namespace engine
