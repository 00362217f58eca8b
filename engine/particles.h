// A small CPU particle system.
//
// Each system emits particles by rate and bursts over a cycle of `duration`
// seconds (repeating when looping), moves them by their start velocity and
// gravity, and forgets them when their lifetime is over. Particles live in the
// system's local space. It advances in its update on game time, or on real
// time with `use_unscaled_time`. Every random draw comes from the system's own
// seeded source, never from the game's, so particles cannot disturb the
// game's sequence of draws and the same seed gives the same particles.
//
// States: stopped -> play() -> playing -> stop() -> stopped (live particles
// still run out) ; simulate() and pause() leave it paused; play() on a paused
// system goes on from where it stands, on a stopped one starts a new cycle.
//
// Drawing: each particle is a square facing the camera, `size` world units
// wide (times the object's scale), in its colour, with `texture` (a soft disc
// when none is given) and the renderer's material. Systems sort among world
// renderers by sorting_order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/color.h"
#include "engine/material.h"
#include "engine/renderer.h"
#include "platform/random.h"

namespace engine {

// A constant, or a value drawn uniformly between two constants.
struct MinMax {
  float min = 0.0f;
  float max = 0.0f;
  static MinMax constant(float v) { return {v, v}; }
  static MinMax between(float a, float b) { return {a, b}; }
  float sample(platform::Random& random) const { return min == max ? min : random.range(min, max); }
};

// A constant colour, or one drawn on the line between two colours.
struct MinMaxColor {
  Color min;
  Color max;
  static MinMaxColor constant(Color c) { return {c, c}; }
  static MinMaxColor between(Color a, Color b) { return {a, b}; }
  Color sample(platform::Random& random) const;
};

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 0;
};

struct ParticleSettings {
  float duration = 5.0f;  // one cycle
  bool looping = true;
  MinMax start_lifetime = MinMax::constant(5.0f);
  MinMax start_speed = MinMax::constant(5.0f);
  MinMax start_size = MinMax::constant(1.0f);
  MinMaxColor start_color = MinMaxColor::constant({1, 1, 1, 1});
  // Times the standard gravity (9.81 downwards, along -y).
  float gravity_modifier = 0.0f;
  int max_particles = 1000;
  bool play_on_enable = true;
  bool use_unscaled_time = false;

  bool emission_enabled = true;
  float rate_over_time = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;

  // Shape: particles start within `radius` of the origin along their
  // direction, which lies within `spread_angle` degrees of `direction`
  // (180 emits all round).
  Vec3 direction{0.0f, 1.0f, 0.0f};
  float spread_angle = 25.0f;
  float radius = 0.0f;

  // A fixed seed replays the same particles on every restart; the automatic
  // seed takes a new (deterministic) one at each restart.
  bool auto_random_seed = true;
  uint32_t random_seed = 0;
};

struct Particle {
  Vec3 position;  // local to the system
  Vec3 velocity;
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  Color color;
};

enum class ParticleStop : uint8_t { stop_emitting, stop_emitting_and_clear };

class ParticleSystem : public Renderer {
 public:
  // simulate() advances in steps no longer than the game's frame, so it gives
  // the same particles as playing frame by frame at 30 frames a second.
  static constexpr float kSimulationStep = 1.0f / 30.0f;

  const ParticleSettings& settings() const { return settings_; }
  // Refused as a whole, with a log line naming the field, when any number in
  // it is NaN (or the duration is not above zero).
  bool set_settings(const ParticleSettings& settings);
  void set_start_color(MinMaxColor color);
  void set_emission_enabled(bool enabled) { settings_.emission_enabled = enabled; }

  std::shared_ptr<Texture> texture;
  BlendMode blend_mode = BlendMode::alpha;
  MaterialSlot material;

  void play(bool with_children = true);
  void pause(bool with_children = true);
  void stop(bool with_children = true, ParticleStop how = ParticleStop::stop_emitting);
  void clear(bool with_children = true);
  // Emits `count` particles now, whatever the state.
  void emit(int count);
  // Advances by `t` seconds now (from a new cycle when `restart`) and leaves
  // the system paused.
  void simulate(float t, bool with_children = true, bool restart = true);

  bool is_playing() const { return state_ == State::playing; }
  bool is_paused() const { return state_ == State::paused; }
  bool is_stopped() const { return state_ == State::stopped; }
  bool is_emitting() const { return state_ == State::playing && emitting_; }
  int particle_count() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle.
  float time() const { return time_; }

  void on_enable() override;
  void on_disable() override;
  void update() override;
  void emit(DrawListBuilder& out) override;

  // The soft disc drawn when no texture is given.
  static const std::shared_ptr<Texture>& default_texture();

 private:
  enum class State : uint8_t { stopped, playing, paused };
  template <class F>
  void for_each(bool with_children, F&& f);
  void restart();
  void advance(float dt);
  void spawn(int count);

  ParticleSettings settings_;
  State state_ = State::stopped;
  bool emitting_ = true;
  float time_ = 0.0f;
  float emit_accumulator_ = 0.0f;
  std::vector<bool> burst_done_;
  std::vector<Particle> particles_;
  platform::Random random_;
  bool seeded_ = false;
};

}  // namespace engine
