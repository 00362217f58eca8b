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

}  // namespace

BENCHMARK_MAIN();
