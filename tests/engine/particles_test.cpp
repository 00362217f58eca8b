/*
 * Runs particle systems in a test engine and checks their counts, motion, seeds, playback state
 * and drawn geometry. The fixture builds a system from given settings; the tests then start it
 * with play, emit or simulate, or let it start on enable, and advance time. Several tests use a
 * lifetime of 100 s, so that the live count equals the number emitted. Steps last 1/30 s, which
 * the expected counts and the gravity sum depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

namespace {

using engine::MinMax;
using engine::ParticleSettings;
using engine::ParticleSystem;

class ParticlesTest : public ::testing::Test {
 protected:
  // Built as a template, so the settings are in place before the system wakes.
  ParticleSystem* make(const ParticleSettings& s, engine::Object* parent = nullptr) {
    ParticleSystem* ps = nullptr;
    te_->instantiate(
        [&](engine::Engine& e, engine::Object* p) {
          engine::Object* o = e.create_object("ps", p);
          ps = o->add_component<ParticleSystem>();
          EXPECT_TRUE(ps->set_settings(s));
          return o;
        },
        parent);
    return ps;
  }
  // Random lifetimes, speeds and sizes, a fixed seed, a burst and a rate.
  static ParticleSettings busy() {
    // One second of this passes the end of a cycle at 0.8 s, fires the burst once at 0.3 s (the
    // next is due at 1.1 s) and emits about 40 by rate. Lifetimes of at most 0.6 s mean that early
    // particles are dead by then, so a comparison covers both births and deaths.
    ParticleSettings s;
    s.play_on_enable = false;
    s.duration = 0.8f;
    s.rate_over_time = 40.0f;
    s.bursts = {{0.3f, 12}};
    s.start_lifetime = MinMax::between(0.2f, 0.6f);
    s.start_speed = MinMax::between(1.0f, 3.0f);
    s.start_size = MinMax::between(0.5f, 1.0f);
    s.gravity_modifier = 0.5f;
    s.spread_angle = 60.0f;
    s.auto_random_seed = false;
    s.random_seed = 77;
    return s;
  }
  testing_support::TestEngine te_;
};

TEST_F(ParticlesTest, SimulateOneSecondMatchesOneSecondOfPlayAndLeavesItPaused) {
  ParticleSystem* played = make(busy());
  ParticleSystem* played_child = make(busy(), &played->object());
  ParticleSystem* simulated = make(busy());
  ParticleSystem* simulated_child = make(busy(), &simulated->object());

  played->play();  // with its child
  // simulate covers its second at once and then pauses, and run_for brings only the played pair to
  // the same age. Without the pause the simulated pair would end a second ahead.
  simulated->simulate(1.0f, true, true);
  te_.run_for(1.0);

  ASSERT_GT(played->particle_count(), 10);
  EXPECT_EQ(simulated->particle_count(), played->particle_count());
  EXPECT_EQ(simulated_child->particle_count(), played_child->particle_count());
  for (int i = 0; i < played->particle_count(); ++i) {
    // Positions may differ by rounding, but lifetimes have to be equal, which needs both systems
    // to draw the same random values.
    EXPECT_NEAR(simulated->particles()[i].position.y, played->particles()[i].position.y, 1e-4f);
    EXPECT_EQ(simulated->particles()[i].lifetime, played->particles()[i].lifetime);
  }
  EXPECT_TRUE(simulated->is_paused());
  EXPECT_TRUE(simulated_child->is_paused());
  EXPECT_TRUE(played->is_playing());

  // Paused means frozen; play goes on from there instead of starting over.
  int frozen = simulated->particle_count();
  float t = simulated->time();
  te_.step(5);
  EXPECT_EQ(simulated->particle_count(), frozen);
  simulated->play(false);
  te_.step();
  // Starting over would leave the time at a single step, 1/30 s, which is below t.
  EXPECT_GT(simulated->time(), t);
}

TEST_F(ParticlesTest, BurstsRepeatEachCycleAndEmitAddsAtOnceUpToTheCap) {
  ParticleSettings s;
  s.play_on_enable = false;
  s.rate_over_time = 0.0f;
  s.duration = 1.0f;
  s.start_lifetime = MinMax::constant(100.0f);
  s.bursts = {{0.0f, 5}, {0.5f, 3}};
  s.max_particles = 20;
  ParticleSystem* ps = make(s);
  ps->play();
  struct Row {
    double until;
    int count;
  };
  // The rows hold absolute times, so run_for gets the difference from the clock. The second cycle
  // starts at 1 s and repeats both bursts: 5, then 5 + 3 = 8, 8 + 5 = 13 and 13 + 3 = 16.
  for (Row r : {Row{0.1, 5}, Row{0.6, 8}, Row{1.1, 13}, Row{1.6, 16}}) {
    te_.run_for(r.until - te_->time().time);
    EXPECT_EQ(ps->particle_count(), r.count) << "at " << r.until;
  }
  ps->emit(3);
  EXPECT_EQ(ps->particle_count(), 19);
  // Only one place is left under the cap of 20, so four of these five are dropped.
  ps->emit(5);
  EXPECT_EQ(ps->particle_count(), 20);
}

TEST_F(ParticlesTest, RateEmitsItsNumberPerSecond) {
  ParticleSettings s;
  s.play_on_enable = false;
  // 12 per second is 0.4 of a particle per step, so the fraction has to carry over from step to
  // step. The second reading, at 24, shows that the error does not add up.
  s.rate_over_time = 12.0f;
  s.start_lifetime = MinMax::constant(100.0f);
  ParticleSystem* ps = make(s);
  ps->play();
  te_.run_for(1.0);
  EXPECT_NEAR(ps->particle_count(), 12, 1);
  te_.run_for(1.0);
  EXPECT_NEAR(ps->particle_count(), 24, 1);
}

TEST_F(ParticlesTest, StopAndTheEndOfACycle) {
  ParticleSettings s;
  s.play_on_enable = false;
  s.rate_over_time = 30.0f;
  s.start_lifetime = MinMax::constant(0.3f);
  s.looping = false;
  s.duration = 0.5f;
  ParticleSystem* once = make(s);
  once->play();
  // Emission is over at 0.5 s, but particles born in the last 0.3 s are still alive, so the system
  // counts as playing. The last of them die at about 0.8 s, and by 0.9 s it has stopped by itself.
  te_.run_for(0.5);
  EXPECT_TRUE(once->is_playing());
  EXPECT_FALSE(once->is_emitting());  // its only cycle is over
  te_.run_for(0.4);
  EXPECT_EQ(once->particle_count(), 0);
  EXPECT_TRUE(once->is_stopped());

  s.looping = true;
  ParticleSystem* stopped = make(s);
  ParticleSystem* cleared = make(s);
  stopped->play();
  cleared->play();
  te_.run_for(0.5);
  // A plain stop ends playing at once though particles remain; the clearing stop also removes them
  // within the call, with no step needed.
  stopped->stop();
  cleared->stop(true, engine::ParticleStop::stop_emitting_and_clear);
  EXPECT_FALSE(stopped->is_playing());
  EXPECT_GT(stopped->particle_count(), 0);
  EXPECT_EQ(cleared->particle_count(), 0);
  te_.run_for(0.4);
  EXPECT_EQ(stopped->particle_count(), 0);  // what was there ran out
}

TEST_F(ParticlesTest, GameTimeStandsWhilePausedUnscaledTimeRuns) {
  ParticleSettings s;
  s.play_on_enable = false;
  s.start_lifetime = MinMax::constant(100.0f);
  s.rate_over_time = 30.0f;
  ParticleSystem* game = make(s);
  s.use_unscaled_time = true;
  ParticleSystem* real = make(s);
  game->play();
  real->play();
  // A scale of zero halts game time while run_for still advances real time, so only the unscaled
  // system emits its 30.
  te_->time().time_scale = 0.0f;
  te_.run_for(1.0);
  EXPECT_EQ(game->particle_count(), 0);
  EXPECT_NEAR(real->particle_count(), 30, 1);
}

TEST_F(ParticlesTest, GravityAndStartValues) {
  ParticleSettings s;
  s.play_on_enable = false;
  s.rate_over_time = 0.0f;
  s.start_speed = MinMax::constant(0.0f);
  s.start_lifetime = MinMax::constant(10.0f);
  s.gravity_modifier = 1.0f;
  s.start_size = MinMax::between(2.0f, 4.0f);
  s.start_color = engine::MinMaxColor::between({1, 0, 0, 1}, {0, 0, 1, 1});
  ParticleSystem* ps = make(s);
  ps->play();
  ps->emit(50);
  te_.run_for(1.0);
  for (const engine::Particle& p : ps->particles()) {
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    // Velocity is updated before position, so the fall is (1 + 2 + … + 30) = 465 times 9.81 / 900,
    // a little more than the exact half of 9.81. The particles were emitted before the first step,
    // so they share all 30.
    EXPECT_NEAR(p.position.y, -9.81f * 465.0f / 900.0f, 1e-3f);  // 30 steps of 1/30 s
    EXPECT_GE(p.size, 2.0f);
    EXPECT_LE(p.size, 4.0f);
    // One random factor has to serve all channels: at 0.3, red is 0.7 and blue 0.3. A factor for
    // each channel would break the sum.
    EXPECT_NEAR(p.color.r + p.color.b, 1.0f, 1e-5f);  // on the line between the two colours
  }
}

TEST_F(ParticlesTest, SameSeedSameParticlesAndAutomaticSeedsDiffer) {
  ParticleSettings s = busy();
  ParticleSystem* a = make(s);
  ParticleSystem* b = make(s);
  // random_seed is still 77 in both, so automatic seeding has to override it for c and d to
  // differ.
  s.auto_random_seed = true;
  ParticleSystem* c = make(s);
  ParticleSystem* d = make(s);
  for (ParticleSystem* ps : {a, b, c, d}) ps->simulate(0.5f);
  ASSERT_EQ(a->particle_count(), b->particle_count());
  EXPECT_EQ(a->particles()[0].position.x, b->particles()[0].position.x);
  EXPECT_NE(c->particles()[0].position.x, d->particles()[0].position.x);
  // A fixed seed replays on restart.
  float first = a->particles()[0].lifetime;
  // Called with the time alone, simulate starts over and does not go on to 1 s.
  a->simulate(0.5f);
  EXPECT_EQ(a->particles()[0].lifetime, first);
}

TEST_F(ParticlesTest, PlaysOnEnableAndHidingClearsIt) {
  ParticleSettings s;
  s.rate_over_time = 30.0f;
  ParticleSystem* ps = make(s);
  EXPECT_TRUE(ps->is_playing());
  te_.run_for(0.5);
  EXPECT_GT(ps->particle_count(), 0);
  // Hiding acts within the call, with no step between, and showing the object again starts from
  // time 0.
  ps->object().set_active(false);
  EXPECT_EQ(ps->particle_count(), 0);
  EXPECT_TRUE(ps->is_stopped());
  ps->object().set_active(true);
  EXPECT_TRUE(ps->is_playing());
  EXPECT_EQ(ps->time(), 0.0f);
}

TEST_F(ParticlesTest, NaNParametersAreRefusedWithALogLine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ParticleSystem* ps = make(ParticleSettings{});
  struct Case {
    const char* field;
    void (*spoil)(ParticleSettings&, float);
  };
  const Case cases[] = {
      {"start_speed", [](ParticleSettings& s, float v) { s.start_speed.max = v; }},
      {"start_lifetime", [](ParticleSettings& s, float v) { s.start_lifetime = MinMax::constant(v); }},
      {"start_color", [](ParticleSettings& s, float v) { s.start_color.min.a = v; }},
      {"gravity_modifier", [](ParticleSettings& s, float v) { s.gravity_modifier = v; }},
      {"rate_over_time", [](ParticleSettings& s, float v) { s.rate_over_time = v; }},
      {"duration", [](ParticleSettings& s, float v) { s.duration = v; }},
      {"bursts", [](ParticleSettings& s, float v) { s.bursts = {{v, 3}}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // A fresh capture for each case, so the single line counted belongs to this field.
    platform::LogCapture log;
    ParticleSettings s;
    c.spoil(s, nan);
    EXPECT_FALSE(ps->set_settings(s));
    EXPECT_TRUE(log.contains(c.field));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(std::isnan(ps->settings().gravity_modifier));
  }
  platform::LogCapture log;
  ps->simulate(nan);
  EXPECT_TRUE(log.contains("NaN"));
}

TEST_F(ParticlesTest, EachParticleDrawsACameraFacingSquareInSortingOrder) {
  engine::Object* cam = te_->create_object("camera");
  cam->transform().local_position = {0, 0, -10};
  auto* camera = cam->add_component<engine::Camera>();
  ParticleSettings s;
  s.play_on_enable = false;
  s.rate_over_time = 0.0f;
  s.start_speed = MinMax::constant(0.0f);
  s.start_size = MinMax::constant(2.0f);
  s.start_color = engine::MinMaxColor::constant({0, 1, 0, 1});
  ParticleSystem* front = make(s);
  ParticleSystem* back = make(s);
  // front is made first but has the higher order, so drawing in order of creation would fail the
  // index check below.
  front->sorting_order = 5;
  back->sorting_order = 1;
  front->object().transform().local_scale = {0.5f, 0.5f, 0.5f};
  front->emit(3);
  back->emit(2);
  te_.step();
  const engine::DrawList& list = te_->backend().draw_list();
  auto front_items = list.items_of(&front->object());
  auto back_items = list.items_of(&back->object());
  ASSERT_EQ(front_items.size(), 1u);
  ASSERT_EQ(back_items.size(), 1u);
  EXPECT_EQ(front_items[0]->index_count, 3u * 6u);
  EXPECT_EQ(back_items[0]->index_count, 2u * 6u);
  EXPECT_GT(front_items[0]->first_index, back_items[0]->first_index);  // the higher order draws later
  EXPECT_EQ(list.commands[front_items[0]->command].texture, ParticleSystem::default_texture());
  // 2 units times the object's scale of 0.5: one unit across on screen.
  float ppu = camera->view().pixels_per_unit_at(10.0f);
  float xmin = 1e9f, xmax = -1e9f;
  // The first six indices are the two triangles of one particle, so the extremes measure a single
  // square and not the whole group.
  for (uint32_t i = 0; i < 6; ++i) {
    const engine::Vertex& v = list.vertex_at(front_items[0]->first_index + i);
    xmin = std::min(xmin, v.position.x);
    xmax = std::max(xmax, v.position.x);
    EXPECT_EQ(v.color, (engine::Rgba8{0, 255, 0, 255}));
  }
  EXPECT_NEAR(xmax - xmin, ppu, 0.01f);
}

}  // namespace
