// One frame of motion under load: 2,000 concurrent tweens and 20 particle
// systems of 200 live particles each.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"

#include "engine/engine.h"
#include "engine/particles.h"

namespace {

using Fixture = bench::World;

// Each tween gets its own object, and i % 4 spreads the kinds evenly: 2,000 tweens are 500 of
// each.
void add_tweens(engine::Engine& e, int n) {
  for (int i = 0; i < n; ++i) {
    engine::Object* o = e.create_object("t");
    // Endless, so the count stays the same frame after frame; a mix of kinds and curves.
    switch (i % 4) {
      case 0:
        e.tweens().move_local_to(*o, {1, 2, 3}, 1.0f).ease(engine::Ease::sine_in_out).loop(engine::LoopMode::ping_pong);
        break;
      case 1:
        e.tweens().scale_to(*o, {2, 2, 2}, 0.7f).ease(engine::Ease::back_out).loop(engine::LoopMode::restart);
        break;
      case 2:
        e.tweens().rotate_by(*o, {0, 0, 360}, 1.0f).loop(engine::LoopMode::restart);
        break;
      default:
        // The setter is empty, so this kind costs the tween's own evaluation and the call, with no
        // transform to write.
        e.tweens().value_to(o, 0, 1, 2.0f, [](float) {}).ease(engine::Ease::elastic_out).loop(engine::LoopMode::ping_pong);
        break;
    }
  }
}

void add_particles(engine::Engine& e, int systems) {
  engine::ParticleSettings s;
  // 200 births a second with a mean lifetime of 1 second hold about 200 particles alive, which is
  // also the cap.
  s.rate_over_time = 200.0f;
  s.start_lifetime = engine::MinMax::between(0.9f, 1.1f);
  s.start_speed = engine::MinMax::between(1.0f, 2.0f);
  s.gravity_modifier = 0.3f;
  s.max_particles = 200;
  for (int i = 0; i < systems; ++i) {
    auto* ps = e.create_object("p")->add_component<engine::ParticleSystem>();
    ps->set_settings(s);
    // Two seconds is longer than the longest lifetime of 1.1, so particles are already dying and
    // being replaced when timing starts.
    ps->simulate(2.0f);  // warm: 200 live particles
    ps->play();
  }
}

void BM_MotionFrame(benchmark::State& state) {
  Fixture f;
  add_tweens(f.engine, 2000);
  add_particles(f.engine, 20);
  // Frames run before the loop keep first-frame work out of the measurement.
  f.Frame();
  f.Frame();
  for (auto _ : state) f.Frame();
  // Counted after the loop, so tweens that had ended along the way would show as a figure below
  // 2,000.
  state.counters["tweens"] = static_cast<double>(f.engine.tweens().count());
}
BENCHMARK(BM_MotionFrame)->Unit(benchmark::kMicrosecond);

void BM_TweensOnly(benchmark::State& state) {
  Fixture f;
  add_tweens(f.engine, 2000);
  f.Frame();
  for (auto _ : state) f.Frame();
}
BENCHMARK(BM_TweensOnly)->Unit(benchmark::kMicrosecond);

void BM_ParticlesOnly(benchmark::State& state) {
  Fixture f;
  add_particles(f.engine, 20);
  f.Frame();
  for (auto _ : state) f.Frame();
}
BENCHMARK(BM_ParticlesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
