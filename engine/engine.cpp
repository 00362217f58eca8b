/*
 * Runs the world's life cycle: objects and components are made, woken, stepped once a frame and
 * destroyed. A new behaviour passes through register_component, wake and refresh_live into
 * pending_start_; run_starts then calls its start, and run_updates steps it from there on.
 * Destroying works in two parts: the marks are set at once, while memory goes in flush_destroys.
 * Hooks may change the lists being walked, so loops work on copies made of Refs or on slots that
 * become null instead of moving. Scene and template builds share one stack of records, which holds
 * back hooks until the outermost build ends.
 */
#include "engine/engine.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <vector>

#include "platform/log.h"
#include "platform/services.h"

namespace engine {
namespace {

// Live engines, the newest last. Never freed: an engine torn down by a static
// destructor still finds it.
std::vector<Engine*>& engine_stack() {
  static auto* stack = new std::vector<Engine*>;
  return *stack;
}
// Advanced by each constructor and not lowered by a destructor: after engine 1 is gone, the next
// one still gets 2.
uint64_t g_next_serial = 1;

// Every hook runs guarded: an exception is logged and the frame goes on.
template <class F>
void guarded(const char* hook, Component& c, F&& f) {
  try {
    f();
  } catch (const std::exception& ex) {
    platform::log_error(std::string("exception in ") + hook + " of '" + c.object().name() + "': " + ex.what());
  } catch (...) {
    platform::log_error(std::string("unknown exception in ") + hook + " of '" + c.object().name() + "'");
  }
}

}  // namespace

// Each service pointer ends up as the caller's object or as a default held by the matching owned_
// member, so the other methods use the raw pointer without a null check.
Engine::Engine(EngineConfig config) : config_(config), serial_(g_next_serial++) {
  backend_ = config.backend;
  if (!backend_) {
    owned_backend_ = std::make_unique<HeadlessBackend>();
    backend_ = owned_backend_.get();
  }
  real_clock_ = config.real_clock;
  if (!real_clock_) {
    owned_real_clock_ = std::make_unique<platform::SystemMonotonicClock>();
    real_clock_ = owned_real_clock_.get();
  }
  wall_clock_ = config.wall_clock;
  if (!wall_clock_) {
    owned_wall_clock_ = std::make_unique<platform::SystemWallClock>();
    wall_clock_ = owned_wall_clock_.get();
  }
  random_ = config.random;
  if (!random_) {
    owned_random_ = std::make_unique<platform::Random>();
    random_ = owned_random_.get();
  }
  // Both start from one reading, so the first frame's delta counts from construction and not from
  // the clock's own zero.
  clock_start_ = last_real_ = real_clock_->now();
  audio_.attach(*this);

  // This scene must take index 0. The first scene built then sits at scenes_[1], which
  // unload_scene_async and advance_loads rely on.
  scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", 0));
  keep_alive_scene_ = scenes_.back().get();
  keep_alive_scene_->loaded_ = true;

  engine_stack().push_back(this);
}

Engine::~Engine() {
  // After quit_now the scenes are already empty. Otherwise they go in reverse order with the
  // keep-alive scene last, because roots that hooks create fall back to it once the active scene
  // is unloading.
  if (!has_quit_) {
    // Tear down like an unload: hooks run, routines end.
    for (size_t i = scenes_.size(); i-- > 0;) unload_now(*scenes_[i]);
    flush_destroys();
  }
  routines_.clear();
  tweens_.clear();
  events_.clear();
  audio_.clear();
  objects_.clear();
  type_states_.clear();
  auto& stack = engine_stack();
  // next(it).base() turns the reverse iterator into a forward one on the same element. For [A, B,
  // C] and B, it.base() is index 2 and next(it).base() is index 1, so B is erased.
  if (auto it = std::find(stack.rbegin(), stack.rend(), this); it != stack.rend()) stack.erase(std::next(it).base());
}

Engine& Engine::current() {
  Engine* e = current_or_null();
  if (!e) {
    platform::log_error("no engine instance");
    std::terminate();
  }
  return *e;
}

Engine* Engine::current_or_null() {
  const auto& stack = engine_stack();
  return stack.empty() ? nullptr : stack.back();
}

// Null goes back to the engine's own source. One made earlier is used again, so its sequence goes
// on and does not restart.
void Engine::set_random(platform::Random* random) {
  if (random) {
    random_ = random;
  } else {
    if (!owned_random_) owned_random_ = std::make_unique<platform::Random>();
    random_ = owned_random_.get();
  }
}

// ----- objects -----

Object* Engine::create_object(std::string name, Object* parent) {
  Scene* scene = parent ? parent->scene() : building_scene_ ? building_scene_ : active_scene_;
  // This fallback matters for roots only. A child is constructed with a null scene and takes its
  // parent's below, even when that scene is unloading.
  if (!scene || scene->unloading_) scene = keep_alive_scene_;
  auto object = std::make_unique<Object>(*this, std::move(name), parent ? nullptr : scene);
  Object* raw = object.get();
  // The size before the push is the slot the object will take: with 5 objects present, the new one
  // records 5. destroy_now needs this entry to find the owner without a search.
  object_index_[raw] = objects_.size();
  objects_.push_back(std::move(object));
  if (!builds_.empty()) builds_.back().objects.emplace_back(raw);
  if (parent) {
    raw->scene_ = parent->scene();
    raw->parent_ = parent;
    parent->children_.push_back(raw);
    // refresh_live reads this state to decide on awake, so it has to be right before a behaviour
    // is added to the object.
    raw->update_active_in_hierarchy(parent->active_in_hierarchy());
  }
  return raw;
}

// Files the component for type lookup at once. A behaviour also gets an update slot and then wakes
// here or, inside a build, waits for end_build; other components have no hooks to run and stop at
// the early return.
void Engine::register_component(Component* component, std::type_index type) {
  by_type_[type].push_back(component);
  if (!builds_.empty()) builds_.back().components.emplace_back(component);
  auto* b = dynamic_cast<Behaviour*>(component);
  if (!b) return;
  // The slot number lets retire and destroy_now blank the entry directly. It must be renumbered
  // whenever behaviours_ is compacted.
  b->update_index_ = behaviours_.size();
  behaviours_.push_back(b);
  if (!builds_.empty()) {
    // Waking is held back so that awake sees the finished tree, and so that a build that throws
    // can be undone before a hook has run.
    component->pending_wake_ = true;
    pending_wake_.push_back(component);
  } else {
    refresh_live(*b);
  }
}

void Engine::wake(Component* component) {
  // Clear the flag first: refresh_live returns at once while it is set.
  component->pending_wake_ = false;
  if (auto* b = dynamic_cast<Behaviour*>(component)) refresh_live(*b);
}

// Brings a behaviour in line with its enabled flag and its object's state. It acts on the
// difference between wanted and current state, so a repeated call with nothing changed runs no
// hook.
void Engine::refresh_live(Behaviour& b) {
  if (b.pending_wake_ || b.destroying_) return;
  Object& o = b.object();
  // awake depends on the object being active, not on the behaviour being enabled, and runs once.
  // The flag is set before the call so that a nested refresh cannot run it again.
  if (!b.awoken_ && o.active_in_hierarchy() && !o.destroying()) {
    b.awoken_ = true;
    guarded("awake", b, [&] { b.awake(); });
  }
  // awake may have hidden or destroyed the object: read the state again.
  bool should = b.awoken_ && b.enabled_ && o.active_in_hierarchy() && !o.destroying();
  if (should && !b.live_) {
    b.live_ = true;
    // Enabling, disabling and enabling again before the next run_starts leaves one queue entry,
    // since start_queued_ stays set through the disable.
    if (!b.started_ && !b.start_queued_) {
      b.start_queued_ = true;
      pending_start_.push_back(&b);
    }
    guarded("on_enable", b, [&] { b.on_enable(); });
  } else if (!should && b.live_) {
    b.live_ = false;
    guarded("on_disable", b, [&] { b.on_disable(); });
    // Stopping comes after on_disable, so routines started by that hook end as well.
    routines_.stop_all(b);
  }
}

// Lists a parent before its children. destroy_now walks the result backwards to free children
// first.
void Engine::collect_subtree(Object& root, std::vector<Object*>& out) {
  out.push_back(&root);
  for (Object* child : root.children_) collect_subtree(*child, out);
}

void Engine::notify_active_changed(Object& root) {
  std::vector<Object*> subtree;
  collect_subtree(root, subtree);
  // All affected behaviours are gathered before the first hook runs, because a hook may add or
  // remove children. A Ref reads null once its behaviour is gone.
  std::vector<Ref<Behaviour>> affected;
  for (Object* o : subtree) {
    if (!o->active_in_hierarchy()) tweens_.on_object_disabled(*o);
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) affected.emplace_back(b);
  }
  for (auto& ref : affected)
    if (Behaviour* b = ref.get()) refresh_live(*b);
}

void Engine::notify_enabled_changed(Behaviour& b) { refresh_live(b); }

// Marks the whole subtree and stops its routines now; on_disable and on_destroy wait for
// destroy_now. After destroying a parent, a call for its child returns at once. In the other order
// both are queued, and the child is gone from the subtree when the parent's turn comes.
void Engine::destroy(Object* object) {
  if (!object || object->destroying_) return;
  std::vector<Object*> subtree;
  collect_subtree(*object, subtree);
  for (Object* o : subtree) {
    o->destroying_ = true;
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) routines_.stop_all(*b);
  }
  destroy_queue_.emplace_back(object);
}

void Engine::destroy(Component* component) {
  if (!component || component->destroying_) return;
  Object& o = component->object();
  // Only a component still in its object's list is accepted, as free_component removes it from
  // there later.
  if (std::none_of(o.components_.begin(), o.components_.end(), [&](const auto& c) { return c.get() == component; }))
    return;
  // The caller may be the component itself (its update, a hook, its routine):
  // it leaves every list now, its memory goes in step 6.
  component->destroying_ = true;
  retire(*component);
  component_destroy_queue_.emplace_back(component);
}

// Takes a component out of every engine list and runs its closing hooks, but leaves its memory in
// place. free_component must follow at some point.
void Engine::retire(Component& component) {
  std::erase(by_type_[component.type_], &component);
  if (component.pending_wake_) {
    component.pending_wake_ = false;
    std::erase(pending_wake_, &component);
  }
  auto* b = dynamic_cast<Behaviour*>(&component);
  if (!b) return;
  if (b->update_index_ < behaviours_.size() && behaviours_[b->update_index_] == b) {
    // The slot becomes null and is not erased: run_updates may be walking the list by index, and
    // shifting entries would make it skip one.
    behaviours_[b->update_index_] = nullptr;
    behaviours_dirty_ = true;
  }
  std::erase(pending_start_, b);
  b->start_queued_ = false;
  // A hook may tear down the whole world (quit_now): check before each step.
  Ref<Behaviour> ref(b);
  if (b->live_) {
    b->live_ = false;
    guarded("on_disable", *b, [&] { b->on_disable(); });
  }
  if (!ref) return;
  routines_.stop_all(*b);
  if (b->awoken_ && !b->destroyed_hook_) {
    // A behaviour that was not woken gets no on_destroy. The flag also stops destroy_now from
    // running the hook again when the whole object goes before this component is freed.
    b->destroyed_hook_ = true;
    guarded("on_destroy", *b, [&] { b->on_destroy(); });
  }
}

void Engine::free_component(Component& component) {
  // Call retire first. by_type_ and behaviours_ hold raw pointers that would otherwise dangle
  // after this.
  std::erase_if(component.object().components_, [&](const auto& c) { return c.get() == &component; });
}

// Runs the closing hooks of a whole subtree and frees it at once. The object must not be null.
// Every on_disable comes before the first on_destroy, so on_destroy meets a subtree that is
// already switched off.
void Engine::destroy_now(Object* object) {
  std::vector<Object*> subtree;
  collect_subtree(*object, subtree);
  std::vector<Ref<Behaviour>> behaviours;
  for (Object* o : subtree) {
    o->destroying_ = true;
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
  }
  for (auto& ref : behaviours) {
    Behaviour* b = ref.get();
    if (b && b->live_) {
      b->live_ = false;
      guarded("on_disable", *b, [&] { b->on_disable(); });
    }
  }
  for (auto& ref : behaviours) {
    Behaviour* b = ref.get();
    if (!b) continue;
    routines_.stop_all(*b);
    if (b->awoken_ && !b->destroyed_hook_) {
      b->destroyed_hook_ = true;
      guarded("on_destroy", *b, [&] { b->on_destroy(); });
    }
  }
  // Hooks may have added children; take the subtree again before freeing it.
  subtree.clear();
  collect_subtree(*object, subtree);
  for (Object* o : subtree) {
    tweens_.on_object_destroyed(*o);
    for (auto& c : o->components_) {
      // The raw pointers kept by the engine must go before the memory does. Entries in
      // pending_wake_ occur when a build is discarded or an object dies during one.
      std::erase(by_type_[c->type_], c.get());
      if (c->pending_wake_) std::erase(pending_wake_, c.get());
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        routines_.stop_all(*b);
        // A component destroyed on its own has already left the list.
        if (b->update_index_ < behaviours_.size() && behaviours_[b->update_index_] == b) {
          behaviours_[b->update_index_] = nullptr;
          behaviours_dirty_ = true;
        }
        if (b->start_queued_) std::erase(pending_start_, b);
      }
    }
  }
  auto& siblings = object->siblings();
  // Leaving the sibling list is what lets unload_now finish: its loop runs until the scene has no
  // roots.
  std::erase(siblings, object);
  object->parent_ = nullptr;
  // Children first, so that no object outlives its parent's memory.
  for (size_t i = subtree.size(); i-- > 0;) {
    Object* o = subtree[i];
    auto it = object_index_.find(o);
    if (it == object_index_.end()) continue;
    size_t index = it->second;
    object_index_.erase(it);
    // The last object moves into the freed slot. Removing index 1 of 5 swaps in number 4 and
    // records 1 for it; removing number 4 needs no swap. objects_ is therefore not in creation
    // order.
    if (index != objects_.size() - 1) {
      std::swap(objects_[index], objects_.back());
      object_index_[objects_[index].get()] = index;
    }
    objects_.pop_back();
  }
}

void Engine::flush_destroys() {
  // Freeing runs no hooks, but destroying an object does, and a hook may queue more.
  while (!destroy_queue_.empty() || !component_destroy_queue_.empty()) {
    std::vector<Ref<Object>> batch;
    // Swapping empties the queue before hooks run, so whatever they destroy is collected for the
    // next pass of the loop.
    batch.swap(destroy_queue_);
    for (auto& ref : batch)
      if (Object* o = ref.get()) destroy_now(o);
    // Components come after objects: one whose object was just freed has a null Ref and is passed
    // over.
    std::vector<Ref<Component>> components;
    components.swap(component_destroy_queue_);
    for (auto& ref : components)
      if (Component* c = ref.get()) free_component(*c);
  }
  if (behaviours_dirty_) {
    // Compacting keeps creation order but shifts slots, so each index is written anew: [A, null,
    // C] becomes [A, C], and C goes from 2 to 1.
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->update_index_ = i;
    behaviours_dirty_ = false;
  }
}

// Builds nest. Each call needs one matching end_build or discard_build, also when the builder
// throws.
void Engine::begin_build() { builds_.emplace_back(); }

// Only the outermost build wakes anything. A template instantiated inside a scene builder
// therefore comes back before its awake has run.
void Engine::end_build() {
  BuildRecord done = std::move(builds_.back());
  builds_.pop_back();
  if (!builds_.empty()) {
    // An outer build that fails later takes this one's work back too.
    BuildRecord& outer = builds_.back();
    outer.objects.insert(outer.objects.end(), done.objects.begin(), done.objects.end());
    outer.components.insert(outer.components.end(), done.components.begin(), done.components.end());
    return;
  }
  // The list is copied and cleared first, since an awake may start another build that fills it
  // again or destroy a component still waiting here.
  std::vector<Ref<Component>> batch(pending_wake_.begin(), pending_wake_.end());
  pending_wake_.clear();
  for (auto& ref : batch)
    if (Component* c = ref.get()) wake(c);
}

void Engine::discard_build() {
  BuildRecord record = std::move(builds_.back());
  builds_.pop_back();
  // Nothing it made has woken yet, so no hook runs. Parents come before their
  // children in creation order: destroying one takes its subtree with it.
  for (auto& ref : record.objects)
    if (Object* o = ref.get()) destroy_now(o);
  // What is left went onto objects that were there before the build.
  for (auto& ref : record.components) {
    Component* c = ref.get();
    if (!c) continue;
    // These components skip the destroy queue and are freed right here, so the mark that destroy
    // would set is set by hand.
    c->destroying_ = true;
    retire(*c);
    if ((c = ref.get())) free_component(*c);
  }
}

Object* Engine::instantiate(const Template& tmpl, Object* parent) {
  if (!tmpl) {
    platform::log_error("instantiate: empty template");
    return nullptr;
  }
  begin_build();
  Object* root = nullptr;
  try {
    root = tmpl(*this, parent);
  } catch (...) {
    discard_build();
    throw;
  }
  // Hooks run by end_build may free the new root. The Ref then gives null, so callers must be
  // ready for a null result even from a valid template.
  Ref<Object> ref(root);
  end_build();
  return ref.get();
}

void Engine::keep_alive(Object* object) {
  if (!object) return;
  if (object->parent()) {
    platform::log_warning("keep_alive only works for root objects: '" + object->name() + "'");
    return;
  }
  if (object->scene_ == keep_alive_scene_) return;
  // Leaving the old scene's root list is what saves the object, since unload_now destroys whatever
  // that list holds.
  if (object->scene_) std::erase(object->scene_->roots_, object);
  auto move = [&](auto&& self, Object* o) -> void {
    // The whole subtree changes scene, because create_object copies the scene of the parent to
    // each new child.
    o->scene_ = keep_alive_scene_;
    for (Object* c : o->children_) self(self, c);
  };
  move(move, object);
  keep_alive_scene_->roots_.push_back(object);
}

// Searches depth first, the keep-alive scene before the others. An inactive object ends the search
// of its branch, so its children are not found either.
Object* Engine::find_object(std::string_view name) const {
  auto visit = [&](auto&& self, Object* o) -> Object* {
    if (!o->active_in_hierarchy()) return nullptr;
    if (o->name() == name) return o;
    for (Object* c : o->children_)
      if (Object* f = self(self, c)) return f;
    return nullptr;
  };
  for (const auto& scene : scenes_)
    for (Object* root : scene->roots_)
      if (Object* f = visit(visit, root)) return f;
  return nullptr;
}

// ----- scenes -----

void Engine::register_scene(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool Engine::has_scene(std::string_view name) const { return builders_.count(std::string(name)) > 0; }

// Runs a registered builder with the scene as the target for new roots. Loading one name twice
// makes two scenes with different handles; find_scene returns the earlier one.
Scene* Engine::build_scene(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    platform::log_error("scene '" + name + "' is not registered; nothing loaded");
    return nullptr;
  }
  scenes_.push_back(std::make_unique<Scene>(name, next_scene_handle_++));
  Scene* scene = scenes_.back().get();
  // Both pointers are saved because a builder may load another scene or make this one active, and
  // a failed build has to put them back.
  Scene* previous = building_scene_;
  Scene* previous_active = active_scene_;
  building_scene_ = scene;
  begin_build();
  try {
    it->second(*this, *scene);
  } catch (...) {
    building_scene_ = previous;
    if (active_scene_ == scene) active_scene_ = previous_active;
    scene->unloading_ = true;
    // The record takes back what the build made, then unload_now clears any roots left. The scene
    // itself must go last, as its objects point to it.
    discard_build();
    unload_now(*scene);
    std::erase_if(scenes_, [&](const auto& s) { return s.get() == scene; });
    throw;
  }
  scene->loaded_ = true;
  // Restored before end_build wakes the behaviours: once no build is open, a root created in awake
  // goes to the active scene.
  building_scene_ = previous;
  // The first scene built becomes active, and does so before the awake hooks run.
  if (!active_scene_) active_scene_ = scene;
  end_build();
  return scene;
}

Scene* Engine::load_scene(const std::string& name) { return build_scene(name); }

std::shared_ptr<AsyncOperation> Engine::load_scene_async(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene = name;
  if (!has_scene(name)) {
    platform::log_error("scene '" + name + "' is not registered; nothing loaded");
    op->is_done = true;
    op->failed = true;
    op->error = "the scene '" + name + "' is not registered";
    return op;
  }
  loads_.push_back({op, 0});
  return op;
}

std::shared_ptr<AsyncOperation> Engine::unload_scene_async(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene = name;
  op->unload = true;
  Scene* scene = find_scene(name);
  if (!scene) {
    platform::log_error("scene '" + name + "' is not loaded; nothing unloaded");
    op->is_done = op->failed = true;
    return op;
  }
  // Keeping scenes_[1] in place gives advance_loads a scene to make active when the active one is
  // unloaded.
  if (scene == keep_alive_scene_ || (scenes_.size() > 1 && scene == scenes_[1].get())) {
    platform::log_error("the boot scene '" + name + "' is never unloaded");
    op->is_done = op->failed = true;
    return op;
  }
  // The operation holds the name, not the scene pointer. If the scene is gone by the time it runs,
  // it simply completes.
  loads_.push_back({op, 0});
  return op;
}

Scene* Engine::find_scene(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s->name() == name && s->loaded_ && s.get() != keep_alive_scene_) return s.get();
  return nullptr;
}

bool Engine::is_scene_loaded(std::string_view name) const { return find_scene(name) != nullptr; }

void Engine::unload_now(Scene& scene) {
  scene.unloading_ = true;
  // Hooks may create objects; they go elsewhere while the scene is unloading.
  while (!scene.roots_.empty()) {
    std::vector<Ref<Object>> roots(scene.roots_.begin(), scene.roots_.end());
    for (auto& ref : roots)
      if (Object* o = ref.get()) destroy_now(o);
  }
  scene.loaded_ = false;
}

void Engine::advance_loads() {
  if (loads_.empty()) return;
  std::vector<PendingLoad> batch;
  // Loads requested by hooks during this pass go to the emptied list and take their first step
  // next frame.
  batch.swap(loads_);
  for (auto& load : batch) {
    AsyncOperation& op = *load.op;
    if (op.unload) {
      if (Scene* scene = find_scene(op.scene)) {
        unload_now(*scene);
        // The active pointer moves off the scene before the scene is freed.
        if (active_scene_ == scene) active_scene_ = scenes_.size() > 1 ? scenes_[1].get() : nullptr;
        std::erase_if(scenes_, [&](const auto& s) { return s.get() == scene; });
      }
      op.progress = 1.0f;
      op.is_done = true;
      continue;
    }
    ++load.steps;
    // With kLoadSteps at 3, progress reads 0.3, 0.6 and 0.9 on the first three passes, and the
    // builder runs on the fourth. Without allow_scene_activation it stays at 0.9 and is asked
    // again each frame.
    op.progress = std::min(0.9f, 0.9f * static_cast<float>(load.steps) / kLoadSteps);
    if (load.steps > kLoadSteps && op.allow_scene_activation) {
      try {
        build_scene(op.scene);
        op.progress = 1.0f;
      } catch (const std::exception& ex) {
        platform::log_error("exception while building scene '" + op.scene + "'; nothing loaded: " + ex.what());
        op.failed = true;
        op.error = ex.what();
      } catch (...) {
        platform::log_error("unknown exception while building scene '" + op.scene + "'; nothing loaded");
        op.failed = true;
        op.error = "an unknown exception";
      }
      op.is_done = true;
      continue;
    }
    loads_.push_back(std::move(load));
  }
}

// ----- the frame -----

void Engine::sample_clocks() {
  double now = real_clock_->now();
  double raw = now - last_real_;
  last_real_ = now;
  // A clock that steps back gives 0, and a long stall gives kMaxDelta. The excess is dropped, not
  // carried over, though realtime_since_startup still includes it. At a time scale of 0.5, an
  // unscaled 0.02 adds 0.01 to time.
  float unscaled = static_cast<float>(std::clamp(raw, 0.0, static_cast<double>(Time::kMaxDelta)));
  time_.unscaled_delta_time = unscaled;
  time_.delta_time = unscaled * time_.time_scale;
  time_.time += time_.delta_time;
  time_.unscaled_time += unscaled;
  time_.realtime_since_startup = now - clock_start_;
  ++time_.frame_count;
}

void Engine::run_starts() {
  if (pending_start_.empty()) return;
  // Behaviours that a start hook brings to life are queued for the next frame, as this batch is
  // already fixed.
  std::vector<Ref<Behaviour>> batch(pending_start_.begin(), pending_start_.end());
  pending_start_.clear();
  for (auto& ref : batch) {
    Behaviour* b = ref.get();
    if (!b) continue;
    b->start_queued_ = false;
    if (b->started_) continue;
    if (!b->live_) continue;  // queued again when it is next enabled
    b->started_ = true;
    guarded("start", *b, [&] { b->start(); });
  }
}

void Engine::run_updates() {
  // The count is fixed up front, so behaviours added by an update wait a frame. Access is by index
  // because such an addition may reallocate the vector.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (!b || !b->live_ || !b->started_ || b->object().destroying()) continue;
    guarded("update", *b, [&] { b->update(); });
  }
}

void Engine::frame() {
  if (has_quit_) return;
  sample_clocks();
  input_.begin_frame();
  backend_->poll_events(*this);                 // 1
  platform::poll_services(time_.realtime_since_startup);
  events_.process(*this);
  advance_loads();                              // 2
  // Runs after the loads and before the updates, so a scene activated this frame gets start and
  // its first update in the same frame.
  run_starts();
  run_updates();                                // 3
  routines_.resume_ready(time_);                // 4
  tweens_.advance(*this);                       // 5
  flush_destroys();                             // 6
  backend_->render(*this);                      // 7
  audio_.update(*this);
  // This comes after the flush, so an object destroyed by one of these routines normally keeps its
  // memory until the next frame's step 6.
  routines_.resume_end_of_frame();              // 8
  // Quitting waits until here so that the frame is completed and drawn first.
  if (quit_requested_) quit_now();
}

void Engine::send_app_pause(bool paused) {
  // The copy keeps the walk steady while hooks add or destroy behaviours; blank slots become null
  // Refs.
  std::vector<Ref<Behaviour>> batch(behaviours_.begin(), behaviours_.end());
  for (auto& ref : batch)
    if (Behaviour* b = ref.get(); b && b->live_) guarded("on_app_pause", *b, [&] { b->on_app_pause(paused); });
}

void Engine::send_app_focus(bool focused) {
  std::vector<Ref<Behaviour>> batch(behaviours_.begin(), behaviours_.end());
  for (auto& ref : batch)
    if (Behaviour* b = ref.get(); b && b->live_) guarded("on_app_focus", *b, [&] { b->on_app_focus(focused); });
}

void Engine::quit_now() {
  if (has_quit_) return;
  std::vector<Ref<Behaviour>> batch(behaviours_.begin(), behaviours_.end());
  // Woken is enough here, so hidden and disabled behaviours are told as well, unlike with pause
  // and focus.
  for (auto& ref : batch)
    if (Behaviour* b = ref.get(); b && b->awoken_) guarded("on_app_quit", *b, [&] { b->on_app_quit(); });
  for (size_t i = scenes_.size(); i-- > 0;) unload_now(*scenes_[i]);
  flush_destroys();
  routines_.clear();
  tweens_.clear();
  // From here on frame does nothing and the destructor skips its own unloading.
  has_quit_ = true;
}

}  // namespace engine
