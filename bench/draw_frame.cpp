// Drawing a frame like the game screen through SDL's accelerated renderer in
// a hidden 750 × 1334 window: three full-screen layers, 150 sprites of 48 to
// 256 px and 80 labels, with alpha. Compared with raw SDL calls drawing the
// same quads (one SDL_RenderCopyF each). Needs a display: run under
// `xvfb-run -a`.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/sdl_backend.h"
#include "engine/sdl_draw.h"
#include "engine/text.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

std::shared_ptr<engine::Texture> gradient(int size, uint8_t tint) {
  auto t = engine::Texture::create(size, size, "gradient");
  SDL_Surface* s = t->surface();
  for (int y = 0; y < size; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < size; ++x) {
      row[x * 4 + 0] = static_cast<uint8_t>(x * 255 / size);
      row[x * 4 + 1] = static_cast<uint8_t>(y * 255 / size);
      row[x * 4 + 2] = tint;
      row[x * 4 + 3] = static_cast<uint8_t>(128 + (x + y) * 127 / (2 * size));
    }
  }
  return t;
}

struct Game {
  platform::ManualMonotonicClock real;
  platform::ManualWallClock wall;
  engine::SdlBackend backend;
  std::unique_ptr<engine::Engine> engine;
  bool ok = false;

  Game() {
    if (!backend.open("bench", 750, 1334, true)) return;
    engine::EngineConfig c;
    c.real_clock = &real;
    c.wall_clock = &wall;
    c.backend = &backend;
    engine = std::make_unique<engine::Engine>(c);
    platform::Random rng(11);
    auto* canvas = engine::create_canvas(*engine, "Canvas");
    for (int i = 0; i < 3; ++i) {
      auto* o = engine::create_ui_object(*engine, "layer", &canvas->object());
      engine::rect_of(*o).stretch_to_parent();
      auto* img = o->add_component<engine::Image>();
      img->sprite = engine::make_sprite(gradient(256, static_cast<uint8_t>(80 * i)), "layer");
      img->color = {1, 1, 1, i == 0 ? 1.0f : 0.6f};
    }
    std::vector<engine::SpritePtr> sprites;
    for (int size : {64, 128, 256}) sprites.push_back(engine::make_sprite(gradient(size, 200), "sprite"));
    for (int i = 0; i < 150; ++i) {
      auto* o = engine::create_ui_object(*engine, "sprite", &canvas->object());
      float px = rng.range(48.0f, 256.0f);
      engine::rect_of(*o).set_size_delta({px, px});
      engine::rect_of(*o).set_anchored_position({rng.range(-300.0f, 300.0f), rng.range(-600.0f, 600.0f)});
      auto* img = o->add_component<engine::Image>();
      img->sprite = sprites[static_cast<size_t>(i) % sprites.size()];
      img->color = {1, 1, 1, rng.range(0.5f, 1.0f)};
    }
    for (int i = 0; i < 80; ++i) {
      auto* o = engine::create_ui_object(*engine, "label", &canvas->object());
      engine::rect_of(*o).set_size_delta({300, 50});
      engine::rect_of(*o).set_anchored_position({rng.range(-200.0f, 200.0f), rng.range(-600.0f, 600.0f)});
      auto* t = o->add_component<engine::Text>();
      t->text = "Essence " + std::to_string(i * 1234);
      t->color = {0.91f, 0.93f, 0.97f, 0.9f};
    }
    real.advance(1.0 / 30.0);
    engine->frame();
    ok = true;
  }
};

Game& game() {
  static Game g;
  return g;
}

void BM_EngineFrame(benchmark::State& state) {
  Game& g = game();
  if (!g.ok) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  for (auto _ : state) {
    g.backend.render(*g.engine);
  }
  state.counters["triangles"] = static_cast<double>(g.backend.draw_list().triangle_count());
  state.counters["commands"] = static_cast<double>(g.backend.draw_list().commands.size());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same quads by hand: one copy call per quad, its colour as colour and alpha mods.
void BM_RawSdlFrame(benchmark::State& state) {
  Game& g = game();
  if (!g.ok) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  g.backend.render(*g.engine);
  const engine::DrawList& list = g.backend.draw_list();
  SDL_Renderer* r = g.backend.renderer();
  engine::SdlTextureCache cache(r);
  struct Copy {
    SDL_Texture* texture;
    SDL_Rect src;
    SDL_FRect dst;
    engine::Rgba8 color;
  };
  std::vector<Copy> copies;
  for (const auto& c : list.commands) {
    SDL_Texture* tex = cache.get(c.texture);
    for (uint32_t i = 0; i + 5 < c.index_count; i += 6) {
      const engine::Vertex* v = &list.vertices[c.first_vertex + static_cast<uint32_t>(list.indices[c.first_index + i])];
      float x0 = v[0].position.x, y0 = v[1].position.y, x1 = v[2].position.x, y1 = v[0].position.y;
      int tw = c.texture ? c.texture->width() : 1, th = c.texture ? c.texture->height() : 1;
      SDL_Rect src{static_cast<int>(v[1].uv.x * tw), static_cast<int>(v[1].uv.y * th),
                   static_cast<int>((v[2].uv.x - v[1].uv.x) * tw), static_cast<int>((v[0].uv.y - v[1].uv.y) * th)};
      copies.push_back({tex, src, {x0, y0, x1 - x0, y1 - y0}, v[0].color});
    }
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const Copy& c : copies) {
      if (!c.texture) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(r, &c.dst);
        continue;
      }
      SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      SDL_RenderCopyF(r, c.texture, &c.src, &c.dst);
    }
    SDL_RenderPresent(r);
  }
  state.counters["quads"] = static_cast<double>(copies.size());
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
