// Cold start, headless: a fresh engine boots "Main" with --test-scene and
// steps frames until the first frame in which "Game" is loaded. Reports the
// peak resident memory of the process as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "scenes/boot.h"
#include "scenes/scenes.h"

namespace {

std::string TempDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "spiritwalk-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

void BM_ColdStartToFirstGameFrame(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string dir = TempDataDir();
  platform::set_data_dir(dir);
  int frames = 0;
  for (auto _ : state) {
    platform::ManualMonotonicClock real;
    platform::ManualWallClock wall;
    platform::Random random(1);
    engine::EngineConfig config;
    config.real_clock = &real;
    config.wall_clock = &wall;
    config.random = &random;
    auto owned = std::make_unique<engine::Engine>(config);
    engine::Engine& engine = *owned;
    scenes::register_all(engine);
    scenes::boot_options(engine).test_scene = true;
    engine.load_scene("Main");
    frames = 0;
    while (!engine.is_scene_loaded("Game") && frames < 300) {
      real.advance(1.0 / 30.0);
      wall.advance(1.0 / 30.0);
      engine.frame();
      ++frames;
    }
    // The first frame of "Game": its behaviours start and update.
    real.advance(1.0 / 30.0);
    engine.frame();
    benchmark::DoNotOptimize(engine.object_count());
    // Tearing the engine down is not part of the start.
    state.PauseTiming();
    owned.reset();
    state.ResumeTiming();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["frames"] = frames + 1;
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  platform::set_data_dir("");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ColdStartToFirstGameFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
