// The engine instance: objects, scenes, time, routines, tweens and the frame.
//
// One frame, always in this order:
//   1. platform events (input, focus, background/foreground, quit)
//   2. scene loading steps and activations; start() of behaviours not yet started
//   3. update() of active behaviours, in creation order
//   4. routines whose wait has ended
//   5. tweens
//   6. deferred destroys
//   7. draw
//   8. end-of-frame waits
// Whatever a step adds (a behaviour, a routine, a tween) joins the next pass of
// its list; whatever it removes leaves at once. A scene switch happens after
// the tick and before drawing, so nothing draws half a scene.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"
#include "engine/backend.h"
#include "engine/event_system.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/routine_scheduler.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace engine {

struct EngineConfig {
  // Each is owned by the caller and must outlive the engine; nullptr picks the
  // system clocks, an unseeded-by-flag random source and the headless backend.
  Backend* backend = nullptr;
  platform::MonotonicClock* real_clock = nullptr;
  platform::WallClock* wall_clock = nullptr;
  platform::Random* random = nullptr;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process: the most recently created one still alive.
  // Engines form a stack; destroying one anywhere in it removes it from there.
  // current() with no engine alive logs and terminates.
  static Engine& current();
  static Engine* current_or_null();

  // ----- time -----
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  platform::MonotonicClock& real_clock() { return *real_clock_; }
  platform::WallClock& wall_clock() { return *wall_clock_; }
  // The local wall-clock date-time now, in seconds since 1970 (local).
  double local_now() { return wall_clock_->now_local(); }
  platform::Random& random() { return *random_; }
  void set_random(platform::Random* random);

  // ----- objects -----
  // A new active object under `parent`, or a root of the scene being built (or
  // of the active scene).
  Object* create_object(std::string name, Object* parent = nullptr);
  // Deferred to step 6; the object stops updating at once.
  void destroy(Object* object);
  // A lone component: its on_disable and on_destroy run at once and it leaves
  // the update list and the type lookup at once; its memory is freed in step 6,
  // so a behaviour may destroy itself from its own update or routine.
  void destroy(Component* component);
  // Builds a template; its behaviours are woken when it is complete, and the
  // caller may set fields before their start runs in a later frame. When the
  // template throws, everything it built so far is destroyed and the
  // exception goes on to the caller.
  Object* instantiate(const Template& tmpl, Object* parent = nullptr);
  // The object (a root) survives every scene load and unload.
  void keep_alive(Object* object);

  // Live components whose exact type is T, in creation order.
  template <class T>
  T* find_first_active() const;
  template <class T>
  int count_of_type(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> find_all(bool include_inactive = false) const;
  // The first active object of that name in the loaded scenes.
  Object* find_object(std::string_view name) const;
  size_t object_count() const { return objects_.size(); }

  // Per-type state kept with the engine, so a new engine starts clean.
  template <class State>
  State& type_state(std::type_index key);
  // Distinct for every engine ever created in this process (addresses repeat).
  uint64_t serial() const { return serial_; }

  // ----- scenes -----
  void register_scene(std::string name, SceneBuilder builder);
  bool has_scene(std::string_view name) const;
  // Synchronous additive load (the boot scene, tests). Unknown: logged, nullptr.
  // A builder that throws leaves nothing loaded and the exception goes on.
  Scene* load_scene(const std::string& name);
  // Additive load spread over frames; an unknown name is logged and the
  // operation is done at once with `failed` set; a builder that throws is
  // logged and fails the operation, and the frame goes on.
  std::shared_ptr<AsyncOperation> load_scene_async(const std::string& name);
  // Destroys the scene's objects (running their hooks) in step 2 of a later frame.
  std::shared_ptr<AsyncOperation> unload_scene_async(const std::string& name);
  Scene* find_scene(std::string_view name) const;
  bool is_scene_loaded(std::string_view name) const;
  Scene* active_scene() const { return active_scene_; }
  void set_active_scene(Scene* scene) { active_scene_ = scene; }
  // The scene of objects that live across loads.
  Scene& keep_alive_scene() { return *keep_alive_scene_; }
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  // Frames an asynchronous load takes before its builder runs.
  static constexpr int kLoadSteps = 3;

  // ----- the frame -----
  void frame();
  Input& input() { return input_; }
  Backend& backend() { return *backend_; }
  RoutineScheduler& routines() { return routines_; }
  TweenSystem& tweens() { return tweens_; }
  EventSystem& events() { return events_; }
  Resources& resources() { return resources_; }
  AudioSystem& audio() { return audio_; }

  // ----- the app -----
  void send_app_pause(bool paused);
  void send_app_focus(bool focused);
  // Quits at the end of this frame: on_app_quit for every behaviour, then
  // every object is destroyed.
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  bool has_quit() const { return has_quit_; }
  void quit_now();

  // ----- used by Object and Behaviour -----
  void register_component(Component* component, std::type_index type);
  void notify_active_changed(Object& root);
  void notify_enabled_changed(Behaviour& behaviour);

 private:
  struct PendingLoad {
    std::shared_ptr<AsyncOperation> op;
    int steps = 0;
  };
  // What one scene or template build has made, so that a build that throws
  // can take it all back.
  struct BuildRecord {
    std::vector<Ref<Object>> objects;
    std::vector<Ref<Component>> components;
  };

  void begin_build();
  void end_build();
  void discard_build();
  void wake(Component* component);
  void retire(Component& component);
  void free_component(Component& component);
  void refresh_live(Behaviour& behaviour);
  void collect_subtree(Object& root, std::vector<Object*>& out);
  void destroy_now(Object* object);
  void flush_destroys();
  void unload_now(Scene& scene);
  void advance_loads();
  void run_starts();
  void run_updates();
  void sample_clocks();
  Scene* build_scene(const std::string& name);

  EngineConfig config_;
  std::unique_ptr<Backend> owned_backend_;
  std::unique_ptr<platform::MonotonicClock> owned_real_clock_;
  std::unique_ptr<platform::WallClock> owned_wall_clock_;
  std::unique_ptr<platform::Random> owned_random_;
  Backend* backend_;
  platform::MonotonicClock* real_clock_;
  platform::WallClock* wall_clock_;
  platform::Random* random_;
  double clock_start_ = 0.0;
  double last_real_ = 0.0;

  Time time_;
  Input input_;
  RoutineScheduler routines_;
  TweenSystem tweens_;
  EventSystem events_;
  Resources resources_;
  AudioSystem audio_;

  std::vector<std::unique_ptr<Object>> objects_;
  std::unordered_map<const Object*, size_t> object_index_;
  std::vector<Behaviour*> behaviours_;  // update order; destroyed entries become null
  std::vector<Behaviour*> pending_start_;
  std::vector<Component*> pending_wake_;
  // Refs: an unload may destroy a queued object before the queue is flushed.
  std::vector<Ref<Object>> destroy_queue_;
  std::vector<Ref<Component>> component_destroy_queue_;
  std::vector<BuildRecord> builds_;  // innermost last
  std::unordered_map<std::type_index, std::vector<Component*>> by_type_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> type_states_;
  uint64_t serial_;
  bool behaviours_dirty_ = false;

  std::unordered_map<std::string, SceneBuilder> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* keep_alive_scene_ = nullptr;
  Scene* active_scene_ = nullptr;
  Scene* building_scene_ = nullptr;
  std::vector<PendingLoad> loads_;
  int next_scene_handle_ = 1;

  bool quit_requested_ = false;
  bool has_quit_ = false;
};

// ----- templates -----

template <class T>
T* Engine::find_first_active() const {
  auto it = by_type_.find(typeid(T));
  if (it == by_type_.end()) return nullptr;
  for (Component* c : it->second)
    if (c->object().active_in_hierarchy() && !c->object().destroying()) return static_cast<T*>(c);
  return nullptr;
}

template <class T>
int Engine::count_of_type(bool include_inactive) const {
  auto it = by_type_.find(typeid(T));
  if (it == by_type_.end()) return 0;
  int n = 0;
  for (Component* c : it->second)
    if (include_inactive || c->object().active_in_hierarchy()) ++n;
  return n;
}

template <class T>
std::vector<T*> Engine::find_all(bool include_inactive) const {
  std::vector<T*> out;
  auto it = by_type_.find(typeid(T));
  if (it == by_type_.end()) return out;
  for (Component* c : it->second)
    if (include_inactive || c->object().active_in_hierarchy()) out.push_back(static_cast<T*>(c));
  return out;
}

template <class State>
State& Engine::type_state(std::type_index key) {
  auto it = type_states_.find(key);
  if (it == type_states_.end()) it = type_states_.emplace(key, std::make_shared<State>()).first;
  return *static_cast<State*>(it->second.get());
}

}  // namespace engine
