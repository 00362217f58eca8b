/*
 * Steps a pool of particles and draws them as quads. Each frame `update` hands the frame's delta
 * to `advance`, which ages and moves what is alive and, while playing, works out how many to add
 * and calls `spawn`; `simulate` drives the same `advance` in fixed slices. `restart` seeds the
 * random source and rewinds the cycle, and must run before the first `spawn`, so `emit` and
 * `simulate` check `seeded_`. Play, pause, stop and clear reach child systems through `for_each`.
 * The drawing `emit` only reads the pool.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <SDL.h>

#include "engine/engine.h"
#include "platform/log.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

// Automatic seeds are handed out per engine in creation order, so a run with
// the same scenes gives the same particles.
struct SeedCounter {
  uint32_t next = 0x2545F491u;
};

Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 mul(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalized(Vec3 v) {
  float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector has no direction, so it becomes +y instead of dividing by zero.
  return len > 0.0f ? mul(v, 1.0f / len) : Vec3{0.0f, 1.0f, 0.0f};
}

// Only NaN counts as bad; infinities pass.
bool bad(float v) { return std::isnan(v); }
bool bad(const MinMax& m) { return bad(m.min) || bad(m.max); }
bool bad(const Color& c) { return bad(c.r) || bad(c.g) || bad(c.b) || bad(c.a); }
bool bad(const Vec3& v) { return bad(v.x) || bad(v.y) || bad(v.z); }

// The first field that is NaN (or otherwise unusable), or nullptr.
const char* invalid_field(const ParticleSettings& s) {
  if (bad(s.duration) || s.duration <= 0.0f) return "duration";
  if (bad(s.start_lifetime)) return "start_lifetime";
  if (bad(s.start_speed)) return "start_speed";
  if (bad(s.start_size)) return "start_size";
  if (bad(s.start_color.min) || bad(s.start_color.max)) return "start_color";
  if (bad(s.gravity_modifier)) return "gravity_modifier";
  if (bad(s.rate_over_time) || s.rate_over_time < 0.0f) return "rate_over_time";
  for (const ParticleBurst& b : s.bursts)
    if (bad(b.time)) return "bursts";
  if (bad(s.direction)) return "direction";
  if (bad(s.spread_angle)) return "spread_angle";
  if (bad(s.radius)) return "radius";
  if (s.max_particles < 0) return "max_particles";
  return nullptr;
}

}  // namespace

Color MinMaxColor::sample(platform::Random& random) const {
  // Equal ends use up no draw, so turning a constant into a range shifts every later draw from the
  // same seed.
  if (min == max) return min;
  // One draw serves all four channels, which keeps the result on the line between the two colours.
  float t = random.value();
  return {min.r + (max.r - min.r) * t, min.g + (max.g - min.g) * t, min.b + (max.b - min.b) * t,
          min.a + (max.a - min.a) * t};
}

bool ParticleSystem::set_settings(const ParticleSettings& settings) {
  if (const char* field = invalid_field(settings)) {
    platform::log_error("particle system '" + name() + "': bad " + field + "; settings refused");
    return false;
  }
  // `advance` indexes `burst_done_` by burst, so the two sizes must match. With an unchanged count
  // the marks stay, and bursts already fired in this cycle do not repeat.
  bool bursts_changed = settings.bursts.size() != settings_.bursts.size();
  settings_ = settings;
  if (bursts_changed) burst_done_.assign(settings_.bursts.size(), false);
  return true;
}

void ParticleSystem::set_start_color(MinMaxColor color) {
  if (bad(color.min) || bad(color.max)) {
    platform::log_error("particle system '" + name() + "': bad start_color; refused");
    return;
  }
  settings_.start_color = color;
}

template <class F>
void ParticleSystem::for_each(bool with_children, F&& f) {
  // This system is handled even when its object is inactive; inactive descendants are skipped. The
  // search also returns this system, hence the test below.
  f(*this);
  if (!with_children) return;
  for (ParticleSystem* ps : object().get_components_in_children<ParticleSystem>(false))
    if (ps != this) f(*ps);
}

// Leaves live particles alone: a system stopped and played again keeps the old ones until they
// expire.
void ParticleSystem::restart() {
  uint32_t seed = settings_.random_seed;
  if (settings_.auto_random_seed) {
    auto& counter = engine().type_state<SeedCounter>(typeid(ParticleSystem));
    seed = counter.next;
    counter.next += 0x9E3779B9u;  // golden-ratio steps keep neighbouring seeds apart
  }
  random_.seed(seed);
  seeded_ = true;
  time_ = 0.0f;
  emit_accumulator_ = 0.0f;
  emitting_ = true;
  burst_done_.assign(settings_.bursts.size(), false);
}

void ParticleSystem::play(bool with_children) {
  for_each(with_children, [](ParticleSystem& ps) {
    // Calling play repeatedly does not rewind the cycle, even when a non-looping system has
    // finished emitting and is waiting for its last particles.
    if (ps.state_ == State::playing) return;
    if (ps.state_ == State::stopped) ps.restart();
    ps.state_ = State::playing;
  });
}

void ParticleSystem::pause(bool with_children) {
  for_each(with_children, [](ParticleSystem& ps) { ps.state_ = State::paused; });
}

void ParticleSystem::stop(bool with_children, ParticleStop how) {
  for_each(with_children, [how](ParticleSystem& ps) {
    ps.state_ = State::stopped;
    // Particles that are kept go on moving, because `update` skips a stopped system only once it
    // is empty.
    ps.emitting_ = false;
    if (how == ParticleStop::stop_emitting_and_clear) ps.particles_.clear();
  });
}

void ParticleSystem::clear(bool with_children) {
  for_each(with_children, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::emit(int count) {
  // The state stays as it was; a stopped system still advances these particles since its pool is
  // no longer empty.
  if (!seeded_) restart();
  if (count > 0) spawn(count);
}

void ParticleSystem::simulate(float t, bool with_children, bool restart_first) {
  if (std::isnan(t)) {
    platform::log_error("particle system '" + name() + "': NaN simulation time refused");
    return;
  }
  for_each(with_children, [t, restart_first](ParticleSystem& ps) {
    if (restart_first) {
      ps.particles_.clear();
      ps.restart();
    } else if (!ps.seeded_) {
      ps.restart();
    }
    // A stopped system lets its particles run out; a paused or playing one emits as well.
    State run = ps.state_ == State::stopped && !restart_first ? State::stopped : State::playing;
    // `advance` emits only in the playing state, so the state is set for the run and replaced by
    // paused afterwards.
    ps.state_ = run;
    if (t > 0.0f) {
      // The small margin absorbs rounding: 0.1 s is 3 steps even if the division gives slightly
      // more than 3, and 0.05 s becomes 2 steps of 0.025. A tiny `t` can give 0 steps, so the
      // divisor below is at least 1.
      int steps = static_cast<int>(std::ceil(t / kSimulationStep - 1e-4f));
      float dt = t / static_cast<float>(std::max(steps, 1));
      for (int i = 0; i < steps; ++i) ps.advance(dt);
    }
    ps.state_ = State::paused;
  });
}

void ParticleSystem::spawn(int count) {
  const ParticleSettings& s = settings_;
  // Requests above the free room are cut, not queued: with 990 alive and a maximum of 1000, asking
  // for 25 adds 10.
  count = std::min(count, s.max_particles - particle_count());
  if (count <= 0) return;
  const Vec3 axis = normalized(s.direction);
  // The helper must not be parallel to the axis or the cross product vanishes. The default
  // direction +y therefore takes x, giving bx = +z and by = +x.
  const Vec3 helper = std::fabs(axis.y) < 0.99f ? Vec3{0.0f, 1.0f, 0.0f} : Vec3{1.0f, 0.0f, 0.0f};
  const Vec3 bx = normalized(cross(helper, axis));
  const Vec3 by = cross(axis, bx);
  const float spread = std::clamp(s.spread_angle, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f;
  // Drawing the cosine evenly, not the angle, avoids crowding near the axis. At 90 degrees this is
  // 0, and a draw of 0.5 gives cos_t 0.5, or 60 degrees off the axis; at 180 it is -1 and covers
  // the whole sphere.
  const float cos_spread = std::cos(spread);
  for (int i = 0; i < count; ++i) {
    Particle p;
    // The draws always come in this order, whatever the settings.
    p.lifetime = s.start_lifetime.sample(random_);
    float speed = s.start_speed.sample(random_);
    p.size = s.start_size.sample(random_);
    p.color = s.start_color.sample(random_);
    // Uniform over the cap of directions within the spread.
    float cos_t = 1.0f - random_.value() * (1.0f - cos_spread);
    float phi = random_.range(0.0f, 2.0f * std::numbers::pi_v<float>);
    float reach = random_.value() * s.radius;
    // Rounding can push the difference just below zero, where the square root would be NaN.
    float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
    Vec3 dir = add(add(mul(bx, sin_t * std::cos(phi)), mul(by, sin_t * std::sin(phi))), mul(axis, cos_t));
    p.position = mul(dir, reach);
    p.velocity = mul(dir, speed);
    particles_.push_back(p);
  }
}

void ParticleSystem::advance(float dt) {
  if (dt <= 0.0f) return;
  // Existing particles age and move first; those born in this step start at age 0.
  for (Particle& p : particles_) p.age += dt;
  // Expiry comes before movement. A particle with zero lifetime survives the step that spawned it
  // and goes in the next.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  const float fall = -kGravity * settings_.gravity_modifier * dt;
  for (Particle& p : particles_) {
    // Velocity changes first, so this step's movement already includes this step's gravity.
    p.velocity.y += fall;
    p.position = add(p.position, mul(p.velocity, dt));
  }

  if (state_ != State::playing) return;
  const ParticleSettings& s = settings_;
  float remaining = dt;
  // A step that crosses the cycle's end is split there. With duration 1, time 0.9 and dt 0.3, the
  // first pass covers 0.1 and a looping system spends the other 0.2 in the new cycle.
  while (remaining > 0.0f && emitting_) {
    float to_end = s.duration - time_;
    bool reaches_end = remaining >= to_end;
    float span = reaches_end ? to_end : remaining;
    // Using the duration itself, not a rounded sum, lets a burst timed exactly at the end fire.
    float end = reaches_end ? s.duration : time_ + span;
    if (s.emission_enabled) {
      // Fractions carry over between steps: at rate 10, steps of 0.04 s bring the total to 0.4,
      // 0.8, then 1.2, which spawns 1 and keeps 0.2.
      emit_accumulator_ += s.rate_over_time * span;
      int n = static_cast<int>(emit_accumulator_);
      emit_accumulator_ -= static_cast<float>(n);
      spawn(n);
      for (size_t i = 0; i < s.bursts.size(); ++i) {
        if (burst_done_[i] || s.bursts[i].time > end) continue;
        // Marked before spawning, so a burst cut short by max_particles is not retried in this
        // cycle.
        burst_done_[i] = true;
        spawn(s.bursts[i].count);
      }
    }
    time_ = end;
    remaining -= span;
    if (reaches_end) {
      if (s.looping) {
        time_ = 0.0f;
        burst_done_.assign(s.bursts.size(), false);
      } else {
        emitting_ = false;
      }
    }
  }
  // A finished cycle of a system that does not loop ends when its last particle does.
  if (!emitting_ && particles_.empty()) state_ = State::stopped;
}

void ParticleSystem::on_enable() {
  if (settings_.play_on_enable) {
    // Forcing stopped makes `play` begin a new cycle even if `simulate` had left the system
    // paused. Children are left out because their own hooks start them.
    state_ = State::stopped;
    play(false);
  }
}

void ParticleSystem::on_disable() { stop(false, ParticleStop::stop_emitting_and_clear); }

void ParticleSystem::update() {
  if (state_ == State::paused || (state_ == State::stopped && particles_.empty())) return;
  const Time& t = engine().time();
  advance(settings_.use_unscaled_time ? t.unscaled_delta_time : t.delta_time);
}

const std::shared_ptr<Texture>& ParticleSystem::default_texture() {
  // Built on the first call and shared by all systems; a failed creation is kept too, not retried.
  static const std::shared_ptr<Texture> disc = [] {
    constexpr int kSize = 32;
    std::shared_ptr<Texture> t = Texture::create(kSize, kSize, "particle");
    if (!t || !t->surface()) return t;
    SDL_Surface* s = t->surface();
    for (int y = 0; y < kSize; ++y) {
      auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < kSize; ++x) {
        // Samples pixel centres, mapping the 32 columns to -0.96875 through 0.96875. The four
        // middle pixels get alpha 233, and those at distance 1 or more get 0.
        float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
        float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
        float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        uint8_t* px = row + x * 4;
        px[0] = px[1] = px[2] = 255;
        px[3] = static_cast<uint8_t>(std::lrintf(falloff * falloff * 255.0f));
      }
    }
    t->mark_changed();
    return t;
  }();
  return disc;
}

void ParticleSystem::emit(DrawListBuilder& out) {
  if (particles_.empty()) return;
  DrawParams params;
  params.texture = texture ? texture : default_texture();
  params.blend_mode = blend_mode;
  // Applied last, so whatever the material writes replaces the texture and blend mode set above.
  if (const MaterialPtr& m = material.shared_material()) m->apply(params);
  // Particles live in the system's space; their squares face the camera in world space.
  const Mat4 m = out.matrix();
  // One factor serves both directions, so particles stay square under uneven scaling.
  const float scale = Vec3{m.m[0], m.m[1], m.m[2]}.length();
  const Vec3 right = out.view().rotation * Vec3::right();
  const Vec3 up = out.view().rotation * Vec3::up();
  // The corners below are already in world space; the object's matrix would transform them twice.
  // It is put back after the loop.
  out.set_matrix(Mat4::identity());
  static const Vec2 uvs[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
  for (const Particle& p : particles_) {
    const Vec3 c = m.transform_point_affine(p.position);
    const float h = p.size * scale * 0.5f;
    const Vec3 r = right * h, u = up * h;
    const Vec3 corners[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
    const Color colors[4] = {p.color, p.color, p.color, p.color};
    out.quad(params, corners, uvs, colors);
  }
  out.set_matrix(m);
}

}  // namespace engine
