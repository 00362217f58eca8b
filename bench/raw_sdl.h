// The yardstick of the drawing benchmarks: a frame's picture drawn by hand
// through raw SDL in the fewest calls. The indexed triangles are prepared
// once, one SDL_RenderGeometry per run of one texture and blend mode (what
// painter's order allows), with no per-frame work but the blend mode.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/draw_list.h"
#include "engine/sdl_draw.h"

namespace bench {

class RawSdlPicture {
 public:
  RawSdlPicture(SDL_Renderer* renderer, const engine::DrawList& list) : renderer_(renderer), cache_(renderer) {
    const engine::Rgba8 c = engine::to_rgba8(list.clear_color);
    clear_ = {c.r, c.g, c.b, 255};
    for (const auto& cmd : list.commands) {
      SDL_Texture* tex = cache_.get(cmd.texture);
      const SDL_BlendMode blend = cmd.blend == engine::BlendMode::additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
      if (runs_.empty() || runs_.back().texture != tex || runs_.back().blend != blend)
        runs_.push_back({tex, blend, {}, {}});
      Run& run = runs_.back();
      const int base = static_cast<int>(run.vertices.size());
      for (uint32_t i = 0; i < cmd.vertex_count; ++i) {
        const engine::Vertex& v = list.vertices[cmd.first_vertex + i];
        run.vertices.push_back(
            {{v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv.x, v.uv.y}});
      }
      for (uint32_t i = 0; i < cmd.index_count; ++i) run.indices.push_back(base + list.indices[cmd.first_index + i]);
      triangles_ += cmd.index_count / 3;
    }
    for (Run& run : runs_)
      if (run.texture) SDL_SetTextureBlendMode(run.texture, run.blend);
  }

  void draw() {
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderClear(renderer_);
    for (const Run& run : runs_) {
      if (!run.texture) SDL_SetRenderDrawBlendMode(renderer_, run.blend);
      SDL_RenderGeometry(renderer_, run.texture, run.vertices.data(), static_cast<int>(run.vertices.size()),
                         run.indices.data(), static_cast<int>(run.indices.size()));
    }
  }

  size_t calls() const { return runs_.size(); }
  size_t triangles() const { return triangles_; }

 private:
  struct Run {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  SDL_Renderer* renderer_;
  engine::SdlTextureCache cache_;
  SDL_Color clear_{};
  std::vector<Run> runs_;
  size_t triangles_ = 0;
};

}  // namespace bench
