// Drawing a frame like the game screen through SDL's accelerated renderer in
// a hidden 750 × 1334 window: three full-screen layers, 150 sprites of 48 to
// 256 px and 80 labels, with alpha. Compared with raw SDL drawing the same
// picture in the fewest calls. Needs a display: run under `xvfb-run -a`.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/raw_sdl.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/sdl_backend.h"
#include "engine/sdl_draw.h"
#include "engine/text.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

// Fills a square texture pixel by pixel: red grows with x, green with y, blue is the tint. Rows
// are stepped by pitch, since a surface row may be longer than size * 4 bytes.
std::shared_ptr<engine::Texture> gradient(int size, uint8_t tint) {
  auto t = engine::Texture::create(size, size, "gradient");
  SDL_Surface* s = t->surface();
  for (int y = 0; y < size; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < size; ++x) {
      row[x * 4 + 0] = static_cast<uint8_t>(x * 255 / size);
      row[x * 4 + 1] = static_cast<uint8_t>(y * 255 / size);
      row[x * 4 + 2] = tint;
      // Alpha grows along the diagonal and is never zero: for size 64 it runs from 128 at the
      // first pixel to 128 + 126 * 127 / 128 = 253 at the last.
      row[x * 4 + 3] = static_cast<uint8_t>(128 + (x + y) * 127 / (2 * size));
    }
  }
  return t;
}

// The scene both frame benchmarks draw. The clocks and the backend are declared before the engine,
// which holds pointers to them, so the engine is destroyed first. If the window cannot be opened,
// ok stays false and engine stays null, so callers must test ok before using either.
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
    // A fixed seed gives the same layout on each run, which keeps results comparable.
    platform::Random rng(11);
    auto* canvas = engine::create_canvas(*engine, "Canvas");
    for (int i = 0; i < 3; ++i) {
      auto* o = engine::create_ui_object(*engine, "layer", &canvas->object());
      engine::rect_of(*o).stretch_to_parent();
      auto* img = o->add_component<engine::Image>();
      // Tints 0, 80 and 160; the first layer keeps its texture's alpha and the two above it are
      // scaled to 0.6.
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
      // The three textures take turns, so neighbouring sprites in creation order never share one
      // and each serves 50 of the 150.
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
    // One full frame before any timing; the benchmarks then render this still scene without
    // running engine frames.
    real.advance(1.0 / 30.0);
    engine->frame();
    ok = true;
  }
};

// Built on the first call and kept until the process exits, so repeated benchmark runs do not pay
// for the set-up again.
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
    // Times render alone; no engine update is part of the figure.
    g.backend.render(*g.engine);
  }
  state.counters["triangles"] = static_cast<double>(g.backend.draw_list().triangle_count());
  state.counters["commands"] = static_cast<double>(g.backend.draw_list().commands.size());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same picture by hand in the fewest calls (bench/raw_sdl.h).
void BM_RawSdlFrame(benchmark::State& state) {
  Game& g = game();
  if (!g.ok) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  // Fills the draw list the picture is made from, so this benchmark also works when a filter
  // leaves BM_EngineFrame out.
  g.backend.render(*g.engine);
  bench::RawSdlPicture picture(g.backend.renderer(), g.backend.draw_list());
  for (auto _ : state) {
    picture.draw();
    SDL_RenderPresent(g.backend.renderer());
  }
  state.counters["calls"] = static_cast<double>(picture.calls());
  state.counters["triangles"] = static_cast<double>(picture.triangles());
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Raw SDL alone, as the memory yardstick of a windowed run: the same hidden
// 750 × 1334 window and accelerated renderer, three full-screen layers and 150
// sprites drawn for 3,000 frames, no engine. Run it alone in its process
// (--benchmark_filter=^BM_RawSdlAlone/): its peak resident memory is what SDL and
// the graphics driver cost before the game adds anything.
void BM_RawSdlAlone(benchmark::State& state) {
  // Opens its own backend instead of calling game(), which would create an engine and add it to
  // the memory measured.
  engine::SdlBackend backend;
  if (!backend.open("bench", 750, 1334, true)) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  SDL_Renderer* r = backend.renderer();
  std::vector<std::shared_ptr<engine::Texture>> sources;
  // Index 0 is the layer texture; 1 to 3 belong to the sprite groups, hence the i + 1 when
  // drawing.
  for (int size : {256, 64, 128, 256}) sources.push_back(gradient(size, 200));
  engine::SdlTextureCache cache(r);
  std::vector<SDL_Texture*> textures;
  for (auto& t : sources) textures.push_back(cache.get(t));
  platform::Random rng(11);
  std::vector<SDL_Vertex> layer, sprites[3];
  // Appends a rectangle, given by its top left corner, as two triangles (0, 1, 2 and 0, 2, 3). Six
  // whole vertices are stored because the draw calls pass no index list.
  auto quad = [](std::vector<SDL_Vertex>& out, float x, float y, float w, float h, uint8_t a) {
    const SDL_Color c{255, 255, 255, a};
    const SDL_Vertex v[4] = {{{x, y + h}, c, {0, 1}}, {{x, y}, c, {0, 0}}, {{x + w, y}, c, {1, 0}}, {{x + w, y + h}, c, {1, 1}}};
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(v[i]);
  };
  quad(layer, 0, 0, 750, 1334, 255);
  for (int i = 0; i < 150; ++i) {
    const float px = rng.range(48.0f, 256.0f);
    // Grouped by texture, 50 sprites or 300 vertices each, so a frame needs three calls for the
    // layers and three for the sprites.
    quad(sprites[i % 3], rng.range(75.0f, 675.0f), rng.range(67.0f, 1267.0f), px, px,
         static_cast<uint8_t>(rng.range(128.0f, 255.0f)));
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < 3; ++i) SDL_RenderGeometry(r, textures[0], layer.data(), static_cast<int>(layer.size()), nullptr, 0);
    for (int i = 0; i < 3; ++i)
      SDL_RenderGeometry(r, textures[static_cast<size_t>(i) + 1], sprites[i].data(), static_cast<int>(sprites[i].size()),
                         nullptr, 0);
    SDL_RenderPresent(r);
  }
  // The peak covers the whole process and never falls, so anything run earlier in it counts too.
  // Linux reports it in KiB: 204800 becomes 200 MiB.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RawSdlAlone)->Iterations(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
