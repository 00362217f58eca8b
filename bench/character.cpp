// The character sheet's hot paths: main-characteristic purchases (a held buy
// button repeats one every 0.2 s, each runs the whole recipe and three sign
// recomputations) and the balance simulator's full run.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "game/character/BalanceFindSystem.h"
#include "game/character/CharacterContext.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/character/SoulInfo.h"
#include "game/core/UserInfo.h"
#include "platform/random.h"

namespace {

class BenchContext : public CharacterContext {
 public:
  UserInfo user;
  SoulInfo soul;
  UserInfo& User() override { return user; }
  SoulInfo& Soul() override { return soul; }
  bool SaveExists() override { return false; }
  // Past the teaching states: prices grow by 1.05 a purchase.
  int FlowState() override { return 30; }
};

// Purchases from a fresh character; every 250 the character starts again so
// the amounts stay in range of a real game.
void BM_UpSpiritParam(benchmark::State& state) {
  platform::Random random(7);
  engine::EngineConfig config;
  config.random = &random;
  engine::Engine engine(config);
  BenchContext context;
  CharacterContext::Install(&context);
  RPGSystem* rpg = RPGSystem::Instance();
  RPGSignManager* signs = RPGSignManager::Instance();
  auto reset = [&] {
    context.user = UserInfo();
    context.user.dust = RPG::MegaInt{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};  // 10^30
    rpg->UpdateParamsCache(false);
    signs->FillCache();
  };
  reset();
  int bought = 0;
  for (auto _ : state) {
    if (bought == 250) {
      state.PauseTiming();
      reset();
      bought = 0;
      state.ResumeTiming();
    }
    rpg->UpSpiritParam(bought % 3, 1);
    ++bought;
  }
  state.SetItemsProcessed(state.iterations());
  CharacterContext::Install(nullptr);
}
BENCHMARK(BM_UpSpiritParam)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_BalanceSimulatorFullRun(benchmark::State& state) {
  platform::Random random(1);
  engine::EngineConfig config;
  config.random = &random;
  engine::Engine engine(config);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "spiritwalk_bench_balance";
  std::filesystem::create_directories(dir);
  auto* sim = engine.create_object("BalanceFindSystem")->add_component<BalanceFindSystem>();
  sim->output_dir = dir.string();
  for (auto _ : state) {
    sim->GenerateDifficultyGraphic();
    RPGSystem::TestTTT(dir.string());
    sim->cache_enemy_hp.clear();
    sim->ExportData();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BalanceSimulatorFullRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
