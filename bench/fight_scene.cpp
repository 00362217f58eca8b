// The real scene "Game" in a steady fight: automatic blows at the tap cap with
// their damage texts, burn and poison on the enemy, the enemy striking back,
// wisps always in the air. One frame (update and draw list) per iteration,
// headless; the same frame drawn at 750 × 1334 through SDL's accelerated
// renderer in a hidden window (run under xvfb-run -a). Each reports the
// median frame in microseconds over its frames, the heap allocations per
// frame and the process's peak resident memory (run one per process for a
// figure of its own). The idle frame (no blows, no wisps dropped) counts the
// allocations of a steady frame, which should be none, and the blows alone
// count theirs per blow.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/raw_sdl.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/sdl_backend.h"
#include "game/combat/BalanceManager.h"
#include "game/combat/CardView.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/rewards/WispManager.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "scenes/boot.h"
#include "scenes/scenes.h"

// Every heap allocation of the process, counted. (GCC takes the malloc and
// free of a replaced operator new and delete for a mismatch.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<uint64_t> g_allocations{0};
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kFrames = 3000;

double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct FightScene {
  platform::Random random{7};
  platform::ManualMonotonicClock real;
  platform::ManualWallClock wall;
  std::unique_ptr<engine::Backend> backend;
  std::unique_ptr<engine::Engine> engine;
  std::string data;
  bool ok = false;

  explicit FightScene(bool sdl) {
    data = (std::filesystem::temp_directory_path() / ("spiritwalk-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(data);
    platform::set_data_dir(data);
    if (sdl) {
      auto b = std::make_unique<engine::SdlBackend>();
      if (!b->open("bench", 750, 1334, true)) return;
      backend = std::move(b);
    } else {
      backend = std::make_unique<engine::HeadlessBackend>(750, 1334);
    }
    engine::EngineConfig c;
    c.backend = backend.get();
    c.random = &random;
    c.real_clock = &real;
    c.wall_clock = &wall;
    engine = std::make_unique<engine::Engine>(c);
    scenes::register_all(*engine);
    scenes::boot_options(*engine).test_scene = true;
    engine->load_scene("Main");
    for (int i = 0; i < 3000 && !Ready(); ++i) Frame();
    GameManager* gm = Battle();
    if (!Ready() || !gm) return;
    BalanceManager* balance = BalanceManager::Instance();
    balance->m_MaxTapHitsPerTic = 12;
    balance->m_TicTimeForTapHits = 1.0f;
    if (GameFlowManager* flow = GameFlowManager::Instance()) flow->state = 8;
    gm->user.dmg_fire = RPG::MegaInt{5};
    gm->user.dmg_poison = RPG::MegaInt{5};
    gm->user.special_fire = 1.0f;
    gm->user.special_poison = 1.0f;
    gm->nowHoldSpecial = true;  // automatic blows pass the running window
    for (int i = 0; i < 120; ++i) Step(i);
    ok = true;
  }
  ~FightScene() {
    engine.reset();
    backend.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }

  GameManager* Battle() { return engine->find_first_active<GameManager>(); }
  bool Ready() {
    GameManager* gm = Battle();
    return gm && gm->cur_enemy_view.get() && !gm->isChangeEnemy;
  }
  void Frame() {
    real.advance(1.0 / 30.0);
    wall.advance(1.0 / 30.0);
    engine->frame();
  }
  // One frame of the steady fight: a blow, the player and the enemy kept
  // alive, a handful of wisps dropped every second.
  void Step(int i) {
    GameManager* gm = Battle();
    if (gm) {
      gm->user.cur_hp = gm->user.hp;
      gm->cur_enemy_hp = gm->enemy_hp;
      if (gm->cur_enemy_view.get() && !gm->isChangeEnemy) gm->Hit();
      if (i % 30 == 0)
        if (WispManager* wisps = WispManager::Instance()) {
          wisps->DropWhiteWisps({RPG::MegaInt{1}, RPG::MegaInt{1}, RPG::MegaInt{1}, RPG::MegaInt{1}});
          wisps->DropRedWisps({RPG::MegaInt{1}});
        }
    }
    Frame();
  }
};

void Run(benchmark::State& state, bool sdl) {
  FightScene scene(sdl);
  if (!scene.ok) {
    state.SkipWithError(sdl ? "no display (run under xvfb-run -a)" : "the fight did not start");
    return;
  }
  std::vector<double> us;
  us.reserve(kFrames);
  int i = 0;
  const uint64_t allocations = g_allocations.load();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    scene.Step(i++);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - allocations) / static_cast<double>(std::max<size_t>(us.size(), 1));
  state.counters["peak_rss_MiB"] = PeakRssMiB();
  state.counters["pixels_MiB"] = static_cast<double>(engine::Texture::live_pixel_bytes()) / (1024.0 * 1024.0);
  std::nth_element(us.begin(), us.begin() + static_cast<long>(us.size() / 2), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["draw_commands"] = static_cast<double>(scene.backend->draw_list().commands.size());
  state.counters["wisps"] = WispManager::Instance() ? static_cast<double>(WispManager::Instance()->pool.size()) : 0.0;
}

// The fight standing still: the enemy alive, no blow, nothing dropped; the
// heap allocations of such a frame.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  FightScene scene(false);
  if (!scene.ok) {
    state.SkipWithError("the fight did not start");
    return;
  }
  scene.Battle()->nowHoldSpecial = false;
  auto idle = [&] {
    if (GameManager* gm = scene.Battle()) {
      gm->user.cur_hp = gm->user.hp;
      gm->cur_enemy_hp = gm->enemy_hp;
    }
    scene.Frame();
  };
  for (int i = 0; i < 300; ++i) idle();
  const uint64_t allocations = g_allocations.load();
  int frames = 0, allocating = 0;
  for (auto _ : state) {
    const uint64_t before = g_allocations.load();
    idle();
    if (g_allocations.load() != before) ++allocating;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - allocations) / static_cast<double>(std::max(frames, 1));
  // A frame that allocates at all: the music's next track, loaded as it starts.
  state.counters["frames_allocating"] = allocating;
}

// Blows alone: the automatic blows of the steady fight with nothing dropped,
// after a warm-up; the heap allocations per blow (the damage text, the
// sound, the enemy's shake), which should stay few and bounded.
void BM_BlowAllocations(benchmark::State& state) {
  FightScene scene(false);
  if (!scene.ok) {
    state.SkipWithError("the fight did not start");
    return;
  }
  auto blow = [&] {
    GameManager* gm = scene.Battle();
    if (!gm) return 0;
    gm->user.cur_hp = gm->user.hp;
    gm->cur_enemy_hp = gm->enemy_hp;
    const int32_t before = gm->m_hitsCounter;
    if (gm->cur_enemy_view.get() && !gm->isChangeEnemy) gm->Hit();
    const int32_t after = gm->m_hitsCounter;
    scene.Frame();
    return after > before ? static_cast<int>(after - before) : 0;
  };
  for (int i = 0; i < 300; ++i) blow();
  const uint64_t allocations = g_allocations.load();
  int blows = 0;
  for (auto _ : state) blows += blow();
  state.counters["blows"] = blows;
  state.counters["allocs_per_blow"] =
      static_cast<double>(g_allocations.load() - allocations) / static_cast<double>(std::max(blows, 1));
}

void BM_FightSceneHeadless(benchmark::State& state) { Run(state, false); }

// The yardstick of BM_FightSceneSdl: the steady fight's picture (taken after
// its warm-up) drawn by raw SDL in the fewest calls on the same renderer.
void BM_FightSceneRawSdl(benchmark::State& state) {
  FightScene scene(true);
  if (!scene.ok) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  auto* sdl = static_cast<engine::SdlBackend*>(scene.backend.get());
  bench::RawSdlPicture picture(sdl->renderer(), sdl->draw_list());
  std::vector<double> us;
  us.reserve(kFrames);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    picture.draw();
    SDL_RenderPresent(sdl->renderer());
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::nth_element(us.begin(), us.begin() + static_cast<long>(us.size() / 2), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["calls"] = static_cast<double>(picture.calls());
  state.counters["triangles"] = static_cast<double>(picture.triangles());
}
void BM_FightSceneSdl(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_SteadyFrameAllocations)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlowAllocations)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FightSceneHeadless)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FightSceneSdl)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FightSceneRawSdl)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
