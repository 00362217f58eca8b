// Tweens: moves, turns, scales, colours and values over time (frame step 5).
//
//   auto& tw = engine.tweens();
//   tw.move_to(card, target, 0.7f).ease(Ease::sine_in_out).on_complete(this, &CardView::TakeDamage);
//   tw.color_to(*glow, white, 1.0f).loop(LoopMode::ping_pong);
//   tw.move_to(icon, {0, 0, 0}, 0.3f).realtime();
//
// Rules every tween follows:
// - Timing: a tween counts from the frame time at which it was started, on
//   game time (scaled; frozen at time scale 0) or on real time. After its
//   delay it takes the current value as its start and reaches its end after
//   `duration` (1 s when none is given); a duration of 0 or less completes at
//   the first pass. A tween started before step 5 joins that frame's pass; one
//   started from a tween callback joins the next frame's.
// - Keys: move, rotate, scale and colour tweens are keyed by (object, kind). A
//   new one replaces the running one of its kind on that object, starting from
//   the current value; the old one ends without completion (its on_cut hook
//   hears TweenCut::replaced). Value tweens are never replaced.
// - Ends without completion: stop_all / stop / Tween::stop, hiding or
//   destroying the object. on_cut runs at once with the reason; a completion
//   never runs for a cut tween.
// - Completion runs once, after the last leg; it is skipped when its target
//   (the tween's object, or the target given to on_complete) is gone.
// - A NaN or an infinity in a target, duration, delay or path point refuses the tween with a
//   log line and gives an empty handle, on which every setter is a no-op.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/color.h"
#include "engine/easing.h"
#include "engine/material.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace engine {

class Engine;
class Object;
class Component;
struct Time;

enum class TweenKind : uint8_t { move, rotate, scale, color, value };
enum class LoopMode : uint8_t { none, ping_pong, restart };
enum class TimeBase : uint8_t { game, real };
// Why a tween ended without completing.
enum class TweenCut : uint8_t { replaced, stopped, disabled, destroyed };
// Which position a move writes: the world position, the local position, or the
// anchored position of a rect transform (with z).
enum class MoveSpace : uint8_t { world, local, anchored };

class TweenSystem;

namespace detail {
struct TweenEntry;
}

// A handle to a started tween. Copyable; it stays valid (and inert) after the
// tween ends. Must not outlive the engine that made it.
class Tween {
 public:
  Tween() = default;

  Tween& delay(float seconds);
  Tween& ease(Ease ease);
  // `legs` counts the legs played in all (a ping-pong round trip is two);
  // -1 loops without end, and such a tween never completes.
  Tween& loop(LoopMode mode, int legs = -1);
  Tween& time_base(TimeBase base);
  Tween& realtime() { return time_base(TimeBase::real); }
  // Gated by the tween's own object.
  Tween& on_complete(std::function<void()> callback);
  // Gated by `target`: skipped when it is gone by then.
  Tween& on_complete(Referable* target, std::function<void()> callback);
  template <class T>
  Tween& on_complete(T* target, void (T::*method)()) {
    return on_complete(static_cast<Referable*>(target), [target, method] { (target->*method)(); });
  }
  Tween& on_cut(std::function<void(TweenCut)> callback);
  // Paths only: turn the object to face its direction of travel.
  Tween& orient_to_path(bool orient = true);

  // Ends the tween without completion (on_cut hears TweenCut::stopped).
  void stop();
  bool running() const;
  uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  friend class TweenSystem;
  Tween(TweenSystem* system, uint64_t id) : system_(system), id_(id) {}
  detail::TweenEntry* entry() const;

  TweenSystem* system_ = nullptr;
  uint64_t id_ = 0;
};

class TweenSystem {
 public:
  static constexpr float kDefaultDuration = 1.0f;

  TweenSystem();
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // ----- starting -----
  Tween move_to(Object& object, Vec3 to, float duration = kDefaultDuration, MoveSpace space = MoveSpace::world);
  Tween move_local_to(Object& object, Vec3 to, float duration = kDefaultDuration) {
    return move_to(object, to, duration, MoveSpace::local);
  }
  // Puts the object at `from` at once and moves it back to where it was.
  Tween move_from(Object& object, Vec3 from, float duration = kDefaultDuration, MoveSpace space = MoveSpace::world);
  // Through `points` in order at constant speed, from the current position
  // (prepended when it is not the first point).
  Tween move_path(Object& object, std::vector<Vec3> points, float duration = kDefaultDuration,
                  MoveSpace space = MoveSpace::world);
  // Local rotation to Euler angles (degrees), each axis by its shortest way.
  Tween rotate_to(Object& object, Vec3 euler, float duration = kDefaultDuration);
  // Sets the local rotation to `euler` at once and turns back.
  Tween rotate_from(Object& object, Vec3 euler, float duration = kDefaultDuration);
  // Turns the local rotation by `degrees` per axis; whole turns are kept.
  Tween rotate_by(Object& object, Vec3 degrees, float duration = kDefaultDuration);
  Tween scale_to(Object& object, Vec3 scale, float duration = kDefaultDuration);
  // `source` is a component implementing ColorSource (sprite, image, text).
  Tween color_to(Component& source, Color to, float duration = kDefaultDuration);
  // A colour that is not a component's, such as a material's: `get` reads the
  // current colour when the tween begins, `set` writes each step. Keyed by
  // (object, colour) like any colour tween.
  Tween color_to(Object& key, std::function<Color()> get, std::function<void(Color)> set, Color to,
                 float duration = kDefaultDuration);
  // A material's colour property ("_Color", "_TintColor"), keyed by (key, colour).
  // The tween ends quietly when the material is gone.
  Tween color_to(Object& key, const MaterialPtr& material, Color to, float duration = kDefaultDuration,
                 std::string_view property = Material::kColor);
  // From `from` to `to` through `setter`. `owner` (may be null) gates the
  // completion and ends the tween when it is hidden or destroyed.
  Tween value_to(Object* owner, float from, float to, float duration, std::function<void(float)> setter);

  // ----- stopping and asking -----
  // Every tween of the object ends without completion.
  void stop_all(Object& object);
  // Only the tween of this kind (for value: all value tweens) of the object.
  void stop(Object& object, TweenKind kind);
  void stop_color(Object& object) { stop(object, TweenKind::color); }
  bool is_tweening(const Object& object) const;
  bool is_tweening(const Object& object, TweenKind kind) const;
  size_t count() const { return by_id_.size(); }

  // ----- used by the engine -----
  // Frame step 5.
  void advance(Engine& engine);
  // The object was hidden or destroyed: its tweens end without completion.
  void on_object_disabled(Object& object);
  void on_object_destroyed(Object& object);
  // Ends every tween silently (engine shutdown).
  void clear();

 private:
  friend class Tween;
  using Entry = detail::TweenEntry;

  Entry* find(uint64_t id) const;
  Entry* start(Object* object, TweenKind kind, float duration, const char* what);
  void cut(Entry& entry, TweenCut reason);
  void cut_object(Object& object, TweenCut reason, bool only_kind, TweenKind kind);
  void unlink(Entry& entry);
  void begin(Entry& entry);
  void step(Entry& entry, const Time& time);
  void apply(Entry& entry, float k, bool reversed, bool at_end);
  void complete(Entry& entry);

  uint64_t next_id_ = 1;
  const Time* last_time_ = nullptr;
  std::vector<std::unique_ptr<Entry>> order_;  // start order; ended entries are compacted after each pass
  std::unordered_map<uint64_t, Entry*> by_id_;
  std::unordered_map<const Object*, std::vector<Entry*>> by_object_;
  bool dirty_ = false;
};

}  // namespace engine
