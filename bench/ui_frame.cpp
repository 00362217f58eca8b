// One frame of the game screen with the game panel raised: the headless frame
// (updates, routines, tweens and the draw-list build), and the same frame
// drawn at 750 x 1334 through SDL's accelerated renderer in a hidden window
// (run under Xvfb: xvfb-run -a).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/sdl_backend.h"
#include "game/combat/GameManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "scenes/scenes.h"

namespace {

struct Game {
  platform::ManualMonotonicClock real;
  platform::ManualWallClock wall;
  platform::Random random{11};
  std::unique_ptr<engine::Engine> e;

  explicit Game(engine::Backend* backend) {
    engine::EngineConfig config;
    config.backend = backend;
    config.real_clock = &real;
    config.wall_clock = &wall;
    config.random = &random;
    e = std::make_unique<engine::Engine>(config);
    scenes::register_all(*e);
    e->load_scene("Game");
    Step(3);
    GameManager::Instance();
    GUIManager::Instance()->Init();
    NavigationManager::Instance()->GamePanelToggle();
    Step(40);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      real.advance(1.0 / 30.0);
      wall.advance(1.0 / 30.0);
      e->frame();
    }
  }
};

void BM_GameScreenRaisedHeadless(benchmark::State& state) {
  engine::HeadlessBackend backend(750, 1334);
  Game g(&backend);
  for (auto _ : state) {
    g.Step();
    benchmark::DoNotOptimize(backend.draw_list().vertices.size());
  }
  state.counters["vertices"] = static_cast<double>(backend.draw_list().vertices.size());
}
BENCHMARK(BM_GameScreenRaisedHeadless)->Unit(benchmark::kMicrosecond);

void BM_GameScreenRaisedSdl(benchmark::State& state) {
  engine::SdlBackend backend;
  if (!backend.open("ui_frame", 750, 1334, true)) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  Game g(&backend);
  for (auto _ : state) g.Step();
}
BENCHMARK(BM_GameScreenRaisedSdl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
