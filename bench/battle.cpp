// The battle's per-kill and per-start paths: a weighted drop draw (every kill
// and urn), filling the seven tables with the mark estimate (every start-up),
// the offline dust with its split (every return to the app), and a frame of
// the walk in.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "engine/engine.h"
#include "engine/sprite_renderer.h"
#include "game/character/RPGSystem.h"
#include "game/combat/BackgroundSystem.h"
#include "game/combat/DropChanceLogic.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"

namespace {

using bench::World;

void BM_GetDrop(benchmark::State& state) {
  World w;
  DropChanceLogic logic;
  logic.Init();
  int sum = 0;
  for (auto _ : state) {
    sum += logic.drop_lists[1].GetDrop() + logic.drop_lists[2].GetDrop();
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_GetDrop);

void BM_GenerateChances(benchmark::State& state) {
  World w;
  RPGSystem::Instance();
  GameManager::Instance()->cur_stage = 40;
  DropChanceLogic logic;
  logic.Init();
  for (auto _ : state) {
    logic.GenerateChances();
    benchmark::DoNotOptimize(logic.drop_mark_chance);
  }
}
BENCHMARK(BM_GenerateChances);

void BM_OfflineDustSplit(benchmark::State& state) {
  World w;
  RPGSystem* rpg = RPGSystem::Instance();
  const RPG::MegaInt hp = rpg->PeekEnemyHP(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const RPG::MegaInt dust = GameFlowManager::WaitDustFor(30000.0, static_cast<int>(state.range(0)), hp);
    benchmark::DoNotOptimize(GameFlowManager::SplitDust(dust, 25));
  }
}
BENCHMARK(BM_OfflineDustSplit)->Arg(26)->Arg(500);

void BM_WalkFrame(benchmark::State& state) {
  World w;
  engine::Object* o = w.engine.create_object("walk");
  BackgroundSystem* bg = o->add_component<BackgroundSystem>();
  for (int i = 0; i < 9; ++i) bg->sprites.push_back(nullptr);
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 4; ++i) {
      engine::Object* s = w.engine.create_object("scenery", o);
      auto* r = s->add_component<engine::SpriteRenderer>();
      (side ? bg->anim_objs2 : bg->anim_objs).push_back(s);
      (side ? bg->anim_materials2 : bg->anim_materials).push_back(r);
    }
  // A walk that never ends: one frame of it per iteration.
  bg->StartMovement(1 << 30);
  for (auto _ : state) {
    w.Frame();
  }
}
BENCHMARK(BM_WalkFrame);

}  // namespace

BENCHMARK_MAIN();
