/*
 * Runs timed changes of an object's position, rotation, scale or colour, or of a free number. A
 * starter checks its arguments, registers an entry through start() and hands back a light handle
 * holding only the system and an id. Each advance() steps the live entries: step() turns the clock
 * into a place within a leg, begin() reads the start values on the first step that is due, and
 * apply() writes the blend. Every ending goes through unlink(), which takes the entry out of the
 * lookups but leaves its memory to the sweep at the end of advance(), or to clear().
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "platform/log.h"

namespace engine {

namespace detail {

// What a tween writes.
enum class Channel : uint8_t { position, path, rotation, scale, color_source, color_custom, value };

// One running tween. order_ owns it through a unique_ptr, so the plain pointers in by_id_ and
// by_object_ stay good when order_ grows.
struct TweenEntry {
  uint64_t id = 0;
  TweenKind kind = TweenKind::value;
  Channel channel = Channel::value;
  MoveSpace space = MoveSpace::world;
  Object* object = nullptr;  // the key in by_object_; compared only, never followed after unlinking
  Ref<Object> object_ref;
  Ref<Component> component;  // Channel::color_source
  std::function<Color()> get_color;
  std::function<void(Color)> set_color;
  std::function<void(float)> setter;
  // Start and end values; for a rotation `to` is the per-axis turn, and
  // `target` keeps the exact end angles of a rotate_to.
  float from[4] = {};
  float to[4] = {};
  float target[3] = {};
  bool rotate_to = false;
  std::vector<Vec3> path;
  std::vector<float> lengths;  // cumulative, lengths[0] = 0
  bool orient = false;

  float duration = TweenSystem::kDefaultDuration;
  float delay = 0.0f;
  Ease ease = Ease::linear;
  LoopMode loop = LoopMode::none;
  // -1 repeats without end; not read when the loop mode is none.
  int legs = -1;
  TimeBase base = TimeBase::game;
  // Both clocks are noted at the start, so time_base() can switch between them afterwards.
  double start_game = 0.0;
  double start_real = 0.0;
  // Set on the first step after the delay, when the start values are read from the object.
  bool begun = false;
  bool alive = true;

  std::function<void()> complete_fn;
  Ref<Referable> complete_target;
  // Tells a callback with no target from one whose target has died; the reference is empty in both
  // cases.
  bool complete_has_target = false;
  std::function<void(TweenCut)> cut_fn;
};

}  // namespace detail

namespace {

constexpr double kTimeEpsilon = 1e-6;

bool finite(float v) { return std::isfinite(v); }
bool finite(Vec3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }
bool finite(Color c) { return finite(c.r) && finite(c.g) && finite(c.b) && finite(c.a); }

// Exact at both ends, unlike a + (b - a) * k.
float lerp(float a, float b, float k) { return a * (1.0f - k) + b * k; }

// The turn from `from` to `to` degrees by the shorter way, in [-180, 180].
float shortest_turn(float from, float to) {
  // From 350 to 10 the difference is -340, which is under -180, so 360 is added and the turn is 20
  // degrees forward.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

std::string describe(const Object* object) { return object ? "'" + object->name() + "'" : "a free value"; }

template <class F>
void guarded(const char* what, const Object* object, F&& f) {
  // Callbacks are foreign code; an exception is logged and goes no further, so one bad tween does
  // not stop the others in the same pass.
  try {
    f();
  } catch (const std::exception& ex) {
    platform::log_error(std::string("exception in tween ") + what + " of " + describe(object) + ": " + ex.what());
  } catch (...) {
    platform::log_error(std::string("unknown exception in tween ") + what + " of " + describe(object));
  }
}

// ----- what tweens read and write -----

Vec3 read_position(Object& o, MoveSpace space) {
  Transform& t = o.transform();
  switch (space) {
    case MoveSpace::world: return t.position();
    case MoveSpace::local: return t.local_position;
    case MoveSpace::anchored:
      // Without a rect transform the anchored position is the local one.
      if (RectTransform* r = t.rect_transform()) return r->anchored_position_3d();
      return t.local_position;
  }
  return {};
}

void write_position(Object& o, MoveSpace space, Vec3 p) {
  Transform& t = o.transform();
  switch (space) {
    case MoveSpace::world: t.set_position(p); break;
    case MoveSpace::local: t.local_position = p; break;
    case MoveSpace::anchored:
      if (RectTransform* r = t.rect_transform())
        r->set_anchored_position_3d(p);
      else
        t.local_position = p;
      break;
  }
}

Vec3 read_euler(Object& o) { return o.transform().local_euler_angles(); }
void write_euler(Object& o, Vec3 degrees) { o.transform().set_local_euler_angles(degrees); }

// Turns the object's forward (+z) along `dir`, given in the space of the path.
void face_direction(Object& o, MoveSpace space, Vec3 dir) {
  // A world path sets the world rotation; local and anchored paths lie in the parent's space, so
  // there the local rotation is written.
  Quat q = Quat::look_rotation(dir);
  if (space == MoveSpace::world)
    o.transform().set_rotation(q);
  else
    o.transform().local_rotation = q;
}

}  // namespace

// ----- Tween -----

detail::TweenEntry* Tween::entry() const { return system_ && id_ ? system_->find(id_) : nullptr; }

// A negative delay becomes 0, and a NaN or infinite one leaves the earlier delay in place. Like
// the other setters, this does nothing once the tween has ended, because entry() then finds no id.
Tween& Tween::delay(float seconds) {
  if (auto* e = entry()) {
    if (!finite(seconds))
      platform::log_error("tween of " + describe(e->object) + ": " + (std::isnan(seconds) ? "NaN" : "infinite") +
                          " delay refused");
    else
      e->delay = std::max(0.0f, seconds);
  }
  return *this;
}

Tween& Tween::ease(Ease ease) {
  if (auto* e = entry()) e->ease = ease;
  return *this;
}

Tween& Tween::loop(LoopMode mode, int legs) {
  if (auto* e = entry()) {
    e->loop = mode;
    // Zero or any negative count means endless.
    e->legs = legs > 0 ? legs : -1;
  }
  return *this;
}

Tween& Tween::time_base(TimeBase base) {
  if (auto* e = entry()) e->base = base;
  return *this;
}

// Replaces any earlier callback and its target. The callback then depends only on the tween's own
// object, if it has one, still being alive.
Tween& Tween::on_complete(std::function<void()> callback) {
  if (auto* e = entry()) {
    e->complete_fn = std::move(callback);
    e->complete_has_target = false;
    e->complete_target.reset();
  }
  return *this;
}

// The callback is dropped if `target` has died by the time the tween completes, so it may capture
// things that live as long as the target.
Tween& Tween::on_complete(Referable* target, std::function<void()> callback) {
  if (auto* e = entry()) {
    e->complete_fn = std::move(callback);
    e->complete_has_target = true;
    e->complete_target = Ref<Referable>(target);
  }
  return *this;
}

Tween& Tween::on_cut(std::function<void(TweenCut)> callback) {
  if (auto* e = entry()) e->cut_fn = std::move(callback);
  return *this;
}

Tween& Tween::orient_to_path(bool orient) {
  if (auto* e = entry()) e->orient = orient;
  return *this;
}

// The object stays where the last step left it; the cut hook runs and the completion callback does
// not.
void Tween::stop() {
  if (auto* e = entry()) system_->cut(*e, TweenCut::stopped);
}

bool Tween::running() const { return entry() != nullptr; }

// ----- TweenSystem -----

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

// unlink() erases the id at once, so a finished or cut tween is not found even while its entry
// still waits in order_ for the sweep.
TweenSystem::Entry* TweenSystem::find(uint64_t id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

// Registers a new entry with its clocks set; the calling starter fills in the channel and values
// afterwards. Returns null when refused, before anything is registered or replaced, so a refused
// tween leaves a running one alone. Zero and negative durations are accepted and finish on the
// first due step.
TweenSystem::Entry* TweenSystem::start(Object* object, TweenKind kind, float duration, const char* what) {
  if (!finite(duration)) {
    platform::log_error(std::string("tween ") + what + " of " + describe(object) + " refused: " +
                        (std::isnan(duration) ? "NaN" : "infinite") + " duration");
    return nullptr;
  }
  if (object && (!object->active_in_hierarchy() || object->destroying())) {
    platform::log_warning(std::string("tween ") + what + " of " + describe(object) +
                          " refused: the object is inactive");
    return nullptr;
  }
  auto entry = std::make_unique<Entry>();
  Entry* e = entry.get();
  e->id = next_id_++;
  e->kind = kind;
  e->object = object;
  e->object_ref = object;
  e->duration = duration;
  // A tween without an object has no engine to ask, so it uses the clock seen by the latest
  // advance(). With no clock yet, its start times stay 0.
  const Time* time = object ? &object->engine().time() : last_time_;
  if (time) {
    e->start_game = time->time;
    e->start_real = time->realtime_since_startup;
  }

  // An object has one tween of each kind at a time, except value tweens, which run side by side.
  // The old one is only noted here and cut below.
  Entry* replaced = nullptr;
  if (object) {
    auto& list = by_object_[object];
    if (kind != TweenKind::value)
      for (Entry* other : list)
        if (other->kind == kind) replaced = other;
    list.push_back(e);
  }
  by_id_[e->id] = e;
  order_.push_back(std::move(entry));
  // After the new tween is in place, so a cut hook that starts another tween
  // of this kind replaces the new one, as it would have any later.
  if (replaced) cut(*replaced, TweenCut::replaced);
  return e;
}

// Safe to call twice. The entry is not freed, since advance() may be in the middle of stepping it;
// dirty_ asks for the sweep. An object's list is removed when it empties, because is_tweening()
// takes the presence of a list as its answer.
void TweenSystem::unlink(Entry& e) {
  if (!e.alive) return;
  e.alive = false;
  dirty_ = true;
  by_id_.erase(e.id);
  if (e.object) {
    auto it = by_object_.find(e.object);
    if (it != by_object_.end()) {
      std::erase(it->second, &e);
      if (it->second.empty()) by_object_.erase(it);
    }
  }
}

void TweenSystem::cut(Entry& e, TweenCut reason) {
  if (!e.alive) return;
  // Unlinked before the hook runs, so a hook that stops the same tween or object finds nothing
  // left to cut and cannot call itself again.
  unlink(e);
  if (e.cut_fn) {
    // Moved to a local so the function outlives the entry should the hook call clear().
    auto fn = std::move(e.cut_fn);
    guarded("on_cut", e.object_ref.get(), [&] { fn(reason); });
  }
}

void TweenSystem::complete(Entry& e) {
  if (!e.alive) return;
  // Unlinked first, so the callback can start a follow-up of the same kind without cutting this
  // one, and is_tweening() no longer counts it.
  unlink(e);
  if (!e.complete_fn) return;
  // With a target, only the target's life matters. Without one, the tween's object must be alive,
  // and a tween of a free value has nothing to check.
  bool target_alive = e.complete_has_target ? static_cast<bool>(e.complete_target)
                                            : (!e.object || static_cast<bool>(e.object_ref));
  if (!target_alive) return;
  auto fn = std::move(e.complete_fn);
  guarded("completion", e.object_ref.get(), [&] { fn(); });
}

void TweenSystem::cut_object(Object& object, TweenCut reason, bool only_kind, TweenKind kind) {
  auto it = by_object_.find(&object);
  if (it == by_object_.end()) return;
  // A cut hook may start or stop tweens: work on a snapshot of ids.
  std::vector<uint64_t> ids;
  for (Entry* e : it->second)
    if (!only_kind || e->kind == kind) ids.push_back(e->id);
  // Each id is looked up again, since an earlier hook may have ended that tween. Tweens the hooks
  // start are not in the snapshot and keep running.
  for (uint64_t id : ids)
    if (Entry* e = find(id)) cut(*e, reason);
}

void TweenSystem::stop_all(Object& object) { cut_object(object, TweenCut::stopped, false, TweenKind::value); }
void TweenSystem::stop(Object& object, TweenKind kind) { cut_object(object, TweenCut::stopped, true, kind); }
void TweenSystem::on_object_disabled(Object& object) { cut_object(object, TweenCut::disabled, false, TweenKind::value); }
void TweenSystem::on_object_destroyed(Object& object) {
  cut_object(object, TweenCut::destroyed, false, TweenKind::value);
}

bool TweenSystem::is_tweening(const Object& object) const { return by_object_.count(&object) > 0; }

bool TweenSystem::is_tweening(const Object& object, TweenKind kind) const {
  auto it = by_object_.find(&object);
  if (it == by_object_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](const Entry* e) { return e->kind == kind; });
}

// Drops every tween without calling cut hooks or completion callbacks.
void TweenSystem::clear() {
  order_.clear();
  by_id_.clear();
  by_object_.clear();
  dirty_ = false;
}

// ----- starters -----

Tween TweenSystem::move_to(Object& object, Vec3 to, float duration, MoveSpace space) {
  if (!finite(to)) {
    platform::log_error("move of " + describe(&object) + " refused: NaN or infinity in the target");
    return {};
  }
  // The start position is not read here but in begin(), so a delayed move sets off from wherever
  // the object is when the delay ends.
  Entry* e = start(&object, TweenKind::move, duration, "move");
  if (!e) return {};
  e->channel = detail::Channel::position;
  e->space = space;
  e->to[0] = to.x, e->to[1] = to.y, e->to[2] = to.z;
  return Tween(this, e->id);
}

Tween TweenSystem::move_from(Object& object, Vec3 from, float duration, MoveSpace space) {
  if (!finite(from)) {
    platform::log_error("move of " + describe(&object) + " refused: NaN or infinity in the start");
    return {};
  }
  // The present position becomes the goal, so it must be read before the object is put at `from`.
  // The jump happens only if the tween was accepted; a refused one leaves the object in place. The
  // object then waits at `from` through any delay.
  Vec3 back = read_position(object, space);
  Tween t = move_to(object, back, duration, space);
  if (t) write_position(object, space, from);
  return t;
}

Tween TweenSystem::move_path(Object& object, std::vector<Vec3> points, float duration, MoveSpace space) {
  if (points.empty()) {
    platform::log_error("path of " + describe(&object) + " refused: no points");
    return {};
  }
  for (const Vec3& p : points)
    if (!finite(p)) {
      platform::log_error("path of " + describe(&object) + " refused: NaN or infinity in a point");
      return {};
    }
  // All points are checked before this call, because start() cuts the move already running.
  Entry* e = start(&object, TweenKind::move, duration, "path");
  if (!e) return {};
  e->channel = detail::Channel::path;
  e->space = space;
  e->path = std::move(points);
  return Tween(this, e->id);
}

Tween TweenSystem::rotate_to(Object& object, Vec3 euler, float duration) {
  if (!finite(euler)) {
    platform::log_error("turn of " + describe(&object) + " refused: NaN or infinity in the target");
    return {};
  }
  Entry* e = start(&object, TweenKind::rotate, duration, "turn");
  if (!e) return {};
  e->channel = detail::Channel::rotation;
  e->rotate_to = true;
  // Only the goal is kept; the turn per axis depends on the angles at the first step, so begin()
  // works it out.
  e->target[0] = euler.x, e->target[1] = euler.y, e->target[2] = euler.z;
  return Tween(this, e->id);
}

Tween TweenSystem::rotate_from(Object& object, Vec3 euler, float duration) {
  if (!finite(euler)) {
    platform::log_error("turn of " + describe(&object) + " refused: NaN or infinity in the start");
    return {};
  }
  // Same order as move_from(): read the goal, start, and only then turn the object to its starting
  // angles.
  Tween t = rotate_to(object, read_euler(object), duration);
  if (t) write_euler(object, euler);
  return t;
}

Tween TweenSystem::rotate_by(Object& object, Vec3 degrees, float duration) {
  if (!finite(degrees)) {
    platform::log_error("turn of " + describe(&object) + " refused: NaN or infinity in the angles");
    return {};
  }
  Entry* e = start(&object, TweenKind::rotate, duration, "turn");
  if (!e) return {};
  e->channel = detail::Channel::rotation;
  // `to` holds the turn itself and is not shortened, so 720 degrees makes two full rounds.
  e->to[0] = degrees.x, e->to[1] = degrees.y, e->to[2] = degrees.z;
  return Tween(this, e->id);
}

Tween TweenSystem::scale_to(Object& object, Vec3 scale, float duration) {
  if (!finite(scale)) {
    platform::log_error("scale of " + describe(&object) + " refused: NaN or infinity in the target");
    return {};
  }
  Entry* e = start(&object, TweenKind::scale, duration, "scale");
  if (!e) return {};
  e->channel = detail::Channel::scale;
  e->to[0] = scale.x, e->to[1] = scale.y, e->to[2] = scale.z;
  return Tween(this, e->id);
}

Tween TweenSystem::color_to(Component& source, Color to, float duration) {
  // begin() and apply() use the result of this same cast without testing it, so a component that
  // fails it must be refused here.
  if (!dynamic_cast<ColorSource*>(&source)) {
    platform::log_error("colour tween of " + describe(&source.object()) + " refused: the component has no colour");
    return {};
  }
  if (!finite(to)) {
    platform::log_error("colour tween of " + describe(&source.object()) + " refused: NaN or infinity in the colour");
    return {};
  }
  Entry* e = start(&source.object(), TweenKind::color, duration, "colour");
  if (!e) return {};
  e->channel = detail::Channel::color_source;
  e->component = &source;
  e->to[0] = to.r, e->to[1] = to.g, e->to[2] = to.b, e->to[3] = to.a;
  return Tween(this, e->id);
}

Tween TweenSystem::color_to(Object& key, std::function<Color()> get, std::function<void(Color)> set, Color to,
                            float duration) {
  if (!get || !set) {
    platform::log_error("colour tween of " + describe(&key) + " refused: no accessors");
    return {};
  }
  if (!finite(to)) {
    platform::log_error("colour tween of " + describe(&key) + " refused: NaN or infinity in the colour");
    return {};
  }
  // `key` only ties the tween to an object: it decides which colour tween is replaced and when
  // this one is cut. The colour itself goes through the two accessors.
  Entry* e = start(&key, TweenKind::color, duration, "colour");
  if (!e) return {};
  e->channel = detail::Channel::color_custom;
  e->get_color = std::move(get);
  e->set_color = std::move(set);
  e->to[0] = to.r, e->to[1] = to.g, e->to[2] = to.b, e->to[3] = to.a;
  return Tween(this, e->id);
}

Tween TweenSystem::color_to(Object& key, const MaterialPtr& material, Color to, float duration,
                            std::string_view property) {
  if (!material) {
    platform::log_error("colour tween of " + describe(&key) + " refused: no material");
    return {};
  }
  std::weak_ptr<Material> weak = material;
  std::string name(property);
  // Held weakly: a material let go while the tween runs is simply no longer written.
  auto get = [weak, name] {
    auto m = weak.lock();
    return m ? m->get_color(name) : Color{};
  };
  auto set = [weak, name](Color c) {
    if (auto m = weak.lock()) m->set_color(name, c);
  };
  // The tween still runs its full time and completes if the material goes, as its life hangs on
  // `key`.
  return color_to(key, std::move(get), std::move(set), to, duration);
}

Tween TweenSystem::value_to(Object* owner, float from, float to, float duration, std::function<void(float)> setter) {
  if (!setter) {
    platform::log_error("value tween of " + describe(owner) + " refused: no setter");
    return {};
  }
  if (!finite(from) || !finite(to)) {
    platform::log_error("value tween of " + describe(owner) + " refused: NaN or infinity in the values");
    return {};
  }
  // `owner` may be null. Such a tween is in no object's list, so stop_all() and the object events
  // do not reach it; its handle or clear() ends it early.
  Entry* e = start(owner, TweenKind::value, duration, "value");
  if (!e) return {};
  e->channel = detail::Channel::value;
  e->setter = std::move(setter);
  // The start value is given by the caller, so begin() has nothing to read for this channel.
  e->from[0] = from;
  e->to[0] = to;
  return Tween(this, e->id);
}

// ----- advancing -----

void TweenSystem::begin(Entry& e) {
  e.begun = true;
  // step() has checked that the object is alive. It can be null only for a value tween without an
  // owner, whose case does not touch it.
  Object* o = e.object_ref.get();
  switch (e.channel) {
    case detail::Channel::position: {
      Vec3 p = read_position(*o, e.space);
      e.from[0] = p.x, e.from[1] = p.y, e.from[2] = p.z;
      break;
    }
    case detail::Channel::path: {
      Vec3 p = read_position(*o, e.space);
      const Vec3& first = e.path.front();
      // The path has to start where the object stands, or the first step would jump. A first point
      // equal to that position is not doubled, which would add an empty segment.
      if (p.x != first.x || p.y != first.y || p.z != first.z) e.path.insert(e.path.begin(), p);
      // Running distances: for (0,0,0), (3,4,0), (3,4,5) they are 0, 5, 10. apply() finds its
      // segment in them, so speed along the path does not depend on how the points are spaced.
      e.lengths.assign(1, 0.0f);
      for (size_t i = 1; i < e.path.size(); ++i) {
        Vec3 a = e.path[i - 1], b = e.path[i];
        float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        e.lengths.push_back(e.lengths.back() + std::sqrt(dx * dx + dy * dy + dz * dz));
      }
      break;
    }
    case detail::Channel::rotation: {
      Vec3 r = read_euler(*o);
      e.from[0] = r.x, e.from[1] = r.y, e.from[2] = r.z;
      // From 350 to a target of 10 the stored turn is 20, so the halfway angle is 360 and not 180.
      if (e.rotate_to)
        for (int i = 0; i < 3; ++i) e.to[i] = shortest_turn(e.from[i], e.target[i]);
      break;
    }
    case detail::Channel::scale: {
      Vec3 s = o->transform().local_scale;
      e.from[0] = s.x, e.from[1] = s.y, e.from[2] = s.z;
      break;
    }
    case detail::Channel::color_source: {
      Color c = dynamic_cast<ColorSource*>(e.component.get())->get_color();
      e.from[0] = c.r, e.from[1] = c.g, e.from[2] = c.b, e.from[3] = c.a;
      break;
    }
    case detail::Channel::color_custom: {
      Color c = e.get_color();
      e.from[0] = c.r, e.from[1] = c.g, e.from[2] = c.b, e.from[3] = c.a;
      break;
    }
    case detail::Channel::value: break;
  }
}

// Writes the value for blend `k`, where 0 is the start and 1 the goal. `reversed` means the leg
// runs backwards, with `k` already turned round by step(); `at_end` marks the final write. begin()
// must have run.
void TweenSystem::apply(Entry& e, float k, bool reversed, bool at_end) {
  Object* o = e.object_ref.get();
  auto v3 = [&] { return Vec3{lerp(e.from[0], e.to[0], k), lerp(e.from[1], e.to[1], k), lerp(e.from[2], e.to[2], k)}; };
  auto color = [&] {
    return Color{lerp(e.from[0], e.to[0], k), lerp(e.from[1], e.to[1], k), lerp(e.from[2], e.to[2], k),
                 lerp(e.from[3], e.to[3], k)};
  };
  switch (e.channel) {
    case detail::Channel::position: write_position(*o, e.space, v3()); break;
    case detail::Channel::path: {
      const float total = e.lengths.back();
      const size_t last = e.path.size() - 1;
      size_t seg = 0;
      Vec3 p = e.path.front();
      // A path of one point, already under the object, has no segment to search; the point itself
      // is written.
      if (last > 0) {
        // With lengths 0, 5, 10 and k = 0.5, s is 5; the first length above it has index 2, so seg
        // becomes 1 and f is 0, the start of the second segment. `k` is clamped because there is
        // no path beyond the ends.
        float s = std::clamp(k, 0.0f, 1.0f) * total;
        // The segment holding s; zero-length segments are stepped over.
        seg = static_cast<size_t>(std::upper_bound(e.lengths.begin(), e.lengths.end(), s) - e.lengths.begin());
        // At the full length the search runs off the end, and the clamp brings it back to the last
        // segment.
        seg = std::clamp<size_t>(seg, 1, last) - 1;
        float len = e.lengths[seg + 1] - e.lengths[seg];
        float f = len > 0.0f ? (s - e.lengths[seg]) / len : 1.0f;
        Vec3 a = e.path[seg], b = e.path[seg + 1];
        // The final write takes the stored point itself, free of rounding from the blend.
        p = at_end && !reversed ? e.path[last]
            : at_end            ? e.path.front()
                                : Vec3{lerp(a.x, b.x, f), lerp(a.y, b.y, f), lerp(a.z, b.z, f)};
      }
      write_position(*o, e.space, p);
      if (e.orient && last > 0) {
        // Face the travel direction of the segment, skipping zero-length ones.
        size_t i = seg;
        while (i < last && e.lengths[i + 1] == e.lengths[i]) ++i;
        // Only empty segments lie ahead, so the search turns back to the last one with a length.
        if (i == last) i = seg;
        while (i > 0 && e.lengths[i + 1] == e.lengths[i]) --i;
        Vec3 a = e.path[i], b = e.path[i + 1];
        Vec3 dir{b.x - a.x, b.y - a.y, b.z - a.z};
        if (reversed) dir = Vec3{-dir.x, -dir.y, -dir.z};
        // If every segment is empty there is no direction, and the object keeps its rotation.
        if (dir.x != 0.0f || dir.y != 0.0f || dir.z != 0.0f) face_direction(*o, e.space, dir);
      }
      break;
    }
    case detail::Channel::rotation: {
      // Ends on the angles asked for and not on start plus turn: 350 turning to 10 is written as
      // 10, not 370.
      if (at_end && e.rotate_to && !reversed)
        write_euler(*o, Vec3{e.target[0], e.target[1], e.target[2]});
      else
        write_euler(*o, Vec3{e.from[0] + e.to[0] * k, e.from[1] + e.to[1] * k, e.from[2] + e.to[2] * k});
      break;
    }
    case detail::Channel::scale: o->transform().local_scale = v3(); break;
    case detail::Channel::color_source:
      dynamic_cast<ColorSource*>(e.component.get())->set_color(color());
      break;
    case detail::Channel::color_custom: e.set_color(color()); break;
    case detail::Channel::value: e.setter(lerp(e.from[0], e.to[0], k)); break;
  }
}

void TweenSystem::step(Entry& e, const Time& time) {
  double now = e.base == TimeBase::real ? time.realtime_since_startup : time.time;
  double start = e.base == TimeBase::real ? e.start_real : e.start_game;
  double elapsed = now - start - e.delay;
  // Still in the delay: nothing has been read or written yet.
  if (elapsed + kTimeEpsilon < 0.0) return;
  if ((e.object && !e.object_ref) || (e.channel == detail::Channel::color_source && !e.component)) {
    cut(e, TweenCut::destroyed);
    return;
  }
  // The slack above can let in a time just under zero.
  elapsed = std::max(elapsed, 0.0);

  // Where in which leg the tween stands; `done` after its last leg.
  bool done = false;
  bool reversed = false;
  float t = 1.0f;
  // With no length there are no legs to count: the first due step writes the goal and completes,
  // whatever the loop mode.
  if (e.duration <= 0.0f) {
    done = true;
  } else {
    // Whole legs finished so far. With a duration of 2 and 2.5 elapsed, one leg is over and u is
    // 0.25; in a ping-pong that second leg runs backwards, so t becomes 0.75. An endless loop
    // never sets `done`.
    double legs = std::floor((elapsed + kTimeEpsilon) / e.duration);
    if (e.loop == LoopMode::none)
      done = legs >= 1.0;
    else if (e.legs > 0)
      done = legs >= e.legs;
    if (done) {
      // The end of the last leg: a ping-pong with an even count ends at its start.
      reversed = e.loop == LoopMode::ping_pong && e.legs > 0 && e.legs % 2 == 0;
      t = reversed ? 0.0f : 1.0f;
    } else {
      double u = (elapsed - legs * e.duration) / e.duration;
      // The slack can count a leg slightly early, which makes u a little negative.
      t = static_cast<float>(std::clamp(u, 0.0, 1.0));
      reversed = e.loop == LoopMode::ping_pong && std::fmod(legs, 2.0) == 1.0;
      if (reversed) t = 1.0f - t;
    }
  }

  bool ok = true;
  guarded("step", e.object, [&] {
    // guarded() swallows the exception, so this flag, raised again only on the last line, is how
    // the failure is seen outside.
    ok = false;
    if (!e.begun) begin(e);
    // The last write skips the easing curve, so it gets exactly 0 or 1.
    float k = done ? t : ease(e.ease, t);
    apply(e, k, reversed, done);
    ok = true;
  });
  if (!ok) {
    // A throwing setter or accessor ends its tween quietly.
    unlink(e);
    // Neither the cut hook nor the completion callback runs in this case.
    return;
  }
  // Comes after the final value is written, so the callback sees the finished state. If the setter
  // stopped this tween during the step, complete() finds it dead and returns.
  if (done) complete(e);
}

void TweenSystem::advance(Engine& engine) {
  const Time& time = engine.time();
  last_time_ = &time;
  // Tweens started by this pass's callbacks wait for the next pass.
  const size_t n = order_.size();
  // The size is tested again on each round because a callback may shrink the list, as clear()
  // does.
  for (size_t i = 0; i < n && i < order_.size(); ++i) {
    Entry* e = order_[i].get();
    // An earlier tween's callback in this pass may have cut this one, and it stays in the list
    // until the sweep.
    if (e->alive) step(*e, time);
  }
  // Swept only after the loop, as erasing inside it would shift the entries still to be stepped.
  if (dirty_) {
    std::erase_if(order_, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
    dirty_ = false;
  }
}

}  // namespace engine
