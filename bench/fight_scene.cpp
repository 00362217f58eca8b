// The real scene "Game" in a steady fight: automatic blows at the tap cap with
// their damage texts, burn and poison on the enemy, the enemy striking back,
// wisps always in the air. One frame (update and draw list) per iteration,
// headless; the same frame drawn at 750 × 1334 through SDL's accelerated
// renderer in a hidden window (run under xvfb-run -a). Each reports the
// median frame in microseconds over its frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

namespace {

constexpr int kFrames = 3000;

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
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    scene.Step(i++);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::nth_element(us.begin(), us.begin() + static_cast<long>(us.size() / 2), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["draw_commands"] = static_cast<double>(scene.backend->draw_list().commands.size());
  state.counters["wisps"] = WispManager::Instance() ? static_cast<double>(WispManager::Instance()->pool.size()) : 0.0;
}

void BM_FightSceneHeadless(benchmark::State& state) { Run(state, false); }
void BM_FightSceneSdl(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_FightSceneHeadless)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FightSceneSdl)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
