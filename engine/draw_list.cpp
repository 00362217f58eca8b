/*
 * Converts colours between floats and bytes, and empties, searches and measures a frame's draw
 * list; area_of builds on items_of and vertex_at, so it relies on items, indices and commands that
 * agree.
 */
#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rgba8 to_rgba8(Color c) {
  auto ch = [](float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Adding a half rounds to the nearest step: 0.5 becomes 128.
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
  };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Color to_color(Rgba8 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

void DrawList::clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
  items.clear();
}

// Needs commands sorted by first_index, with one covering the position. For starts 0, 6 and 12,
// position 7 finds 12 and steps back to 6.
const Vertex& DrawList::vertex_at(uint32_t index_position) const {
  auto it = std::upper_bound(commands.begin(), commands.end(), index_position,
                             [](uint32_t pos, const DrawCommand& c) { return pos < c.first_index; });
  const DrawCommand& c = *(it - 1);
  return vertices[c.first_vertex + static_cast<uint32_t>(indices[index_position])];
}

std::vector<const DrawItem*> DrawList::items_of(const Object* object) const {
  std::vector<const DrawItem*> out;
  for (const DrawItem& i : items)
    if (i.object == object) out.push_back(&i);
  return out;
}

float DrawList::area_of(const Object* object) const {
  double area = 0.0;
  for (const DrawItem* item : items_of(object)) {
    for (uint32_t i = item->first_index; i + 2 < item->first_index + item->index_count + 0; i += 3) {
      Vec2 a = vertex_at(i).position, b = vertex_at(i + 1).position, c = vertex_at(i + 2).position;
      // Half the cross product; fabs makes the winding irrelevant.
      area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
  }
  return static_cast<float>(area);
}

}  // namespace engine
