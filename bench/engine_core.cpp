// One frame of the engine core under load.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"

#include "engine/engine.h"

namespace {

struct Counter : engine::Behaviour {
  int n = 0;
  void update() override { ++n; }
};

struct Waiter : engine::Behaviour {
  engine::Routine Loop() {
    while (true) co_await engine::seconds(0.1);
  }
  engine::Routine Tick() {
    while (true) co_await engine::next_frame();
  }
  engine::Routine Sleep() {
    while (true) co_await engine::seconds(3600.0);
  }
};

using Fixture = bench::World;

void BM_FrameWith10kBehaviours(benchmark::State& state) {
  Fixture f;
  for (int i = 0; i < 10000; ++i) f.engine.create_object("c")->add_component<Counter>();
  f.Frame();
  for (auto _ : state) f.Frame();
}
BENCHMARK(BM_FrameWith10kBehaviours)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kRoutines(benchmark::State& state) {
  Fixture f;
  auto* w = f.engine.create_object("w")->add_component<Waiter>();
  for (int i = 0; i < 10000; ++i) w->start_routine(w->Loop());
  f.Frame();
  for (auto _ : state) f.Frame();
}
BENCHMARK(BM_FrameWith10kRoutines)->Unit(benchmark::kMicrosecond);

// N routines waiting an hour of game time beside 100 that resume every
// frame: a frame should cost by the routines it resumes, not by those waiting.
void BM_FrameWithWaitingRoutines(benchmark::State& state) {
  Fixture f;
  auto* w = f.engine.create_object("w")->add_component<Waiter>();
  for (int64_t i = 0; i < state.range(0); ++i) w->start_routine(w->Sleep());
  for (int i = 0; i < 100; ++i) w->start_routine(w->Tick());
  f.Frame();
  for (auto _ : state) f.Frame();
  state.counters["waiting"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
