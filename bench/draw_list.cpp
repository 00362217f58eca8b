// Building the frame's draw list: 2,000 sprites and 500 text labels.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

// A still scene with its draw list. The engine keeps pointers to the clocks and the backend, so
// they are declared before it, and a Scene must stay where it was built.
struct Scene {
  platform::ManualMonotonicClock real;
  platform::ManualWallClock wall;
  engine::HeadlessBackend backend{750, 1334};
  engine::Engine engine;
  engine::DrawList list;
  engine::ScreenInfo screen = engine::compute_screen(750, 1334);

  // Static and given the pointer because it runs while the engine member is still being
  // constructed; it may touch only the members declared above the engine.
  static engine::EngineConfig config(Scene* s) {
    engine::EngineConfig c;
    c.real_clock = &s->real;
    c.wall_clock = &s->wall;
    c.backend = &s->backend;
    return c;
  }

  Scene(bool interface_sprites) : engine(config(this)) {
    backend.set_draw_enabled(false);
    platform::Random rng(7);
    auto sprite = engine::make_sprite(engine::Texture::create(128, 128, "sprite"), "sprite");
    auto* cam = engine.create_object("camera")->add_component<engine::Camera>();
    cam->transform().local_position = {0, 0, -10};
    auto* canvas = engine::create_canvas(engine, "Canvas");
    for (int i = 0; i < 2000; ++i) {
      float x = rng.range(-300.0f, 300.0f), y = rng.range(-600.0f, 600.0f);
      // Picks what the 2,000 sprites are: 64 x 64 images on the canvas, or world sprites at a
      // hundredth of the coordinates, so x of 300 becomes 3. The labels are on the canvas either
      // way.
      if (interface_sprites) {
        auto* o = engine::create_ui_object(engine, "s", &canvas->object());
        engine::rect_of(*o).set_size_delta({64, 64});
        engine::rect_of(*o).set_anchored_position({x, y});
        o->add_component<engine::Image>()->sprite = sprite;
      } else {
        auto* o = engine.create_object("s");
        o->transform().local_position = {x / 100.0f, y / 100.0f, rng.range(0.0f, 5.0f)};
        auto* r = o->add_component<engine::SpriteRenderer>();
        r->sprite = sprite;
        // Orders 0, 1 and 2 take turns and depth is random, so creation order matches neither.
        r->sorting_order = i % 3;
      }
    }
    for (int i = 0; i < 500; ++i) {
      auto* o = engine::create_ui_object(engine, "label", &canvas->object());
      engine::rect_of(*o).set_size_delta({200, 40});
      engine::rect_of(*o).set_anchored_position({rng.range(-300.0f, 300.0f), rng.range(-600.0f, 600.0f)});
      auto* t = o->add_component<engine::Text>();
      t->text = "Dust " + std::to_string(i * 37);
      t->font_size = 28;
    }
    real.advance(1.0 / 30.0);
    engine.frame();  // wake everything; lay the texts out once
    // A first build outside the timing, so the measured loops refill a list that has already been
    // used.
    engine::build_draw_list(engine, screen, list);
  }
};

// Rebuilds the list from an unchanged scene, with no engine frame between builds. DoNotOptimize
// keeps the result from being discarded, and the triangle count is taken from the last build.
void BM_DrawList_2000WorldSprites_500Labels(benchmark::State& state) {
  Scene s(false);
  for (auto _ : state) {
    engine::build_draw_list(s.engine, s.screen, s.list);
    benchmark::DoNotOptimize(s.list.vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(s.list.triangle_count());
}
BENCHMARK(BM_DrawList_2000WorldSprites_500Labels)->Unit(benchmark::kMillisecond);

// The same measurement with the sprites as canvas images, so the two figures compare the interface
// path with the world path.
void BM_DrawList_2000InterfaceImages_500Labels(benchmark::State& state) {
  Scene s(true);
  for (auto _ : state) {
    engine::build_draw_list(s.engine, s.screen, s.list);
    benchmark::DoNotOptimize(s.list.vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(s.list.triangle_count());
}
BENCHMARK(BM_DrawList_2000InterfaceImages_500Labels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
