// Scene objects and their components.
//
// An Object has a name, an active flag, a parent and ordered children, a
// transform and components. A Behaviour is a component with lifecycle hooks;
// the engine calls them in a fixed order (see engine.h for the frame):
//   awake       once, when the object is first active (after the whole scene
//               or template it belongs to is built)
//   on_enable   each time it becomes active and enabled
//   start       once, before its first update, in the frame after it is enabled
//   update      every frame while active and enabled
//   on_disable  each time it stops being active and enabled (ends its routines)
//   on_destroy  once, when it is destroyed (deferred to the end of the update phase)
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/transform.h"

namespace engine {

class Engine;
class Scene;
class Component;
class Behaviour;

class Object final : public Referable {
 public:
  Object(Engine& engine, std::string name, Scene* scene);
  ~Object() override;

  Engine& engine() const { return *engine_; }
  Scene* scene() const { return scene_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  // Marked for destruction this frame (it no longer updates) or already gone.
  bool destroying() const { return destroying_; }

  Object* parent() const { return parent_; }
  // Appends to the new parent's children; nullptr makes a root of the same scene.
  void set_parent(Object* parent);
  const std::vector<Object*>& children() const { return children_; }
  int sibling_index() const;
  // Removes and reinserts at `index`, clamped to the ends.
  void set_sibling_index(int index);
  void set_as_last_sibling() { set_sibling_index(static_cast<int>(siblings().size())); }
  void set_as_first_sibling() { set_sibling_index(0); }

  // A direct child by name, or a path of names separated by '/'.
  Object* find(std::string_view path) const;
  // Depth-first search of the whole subtree (this object excluded).
  Object* find_descendant(std::string_view name) const;
  // True when `ancestor` is this object or one of its parents.
  bool is_child_of(const Object* ancestor) const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  int layer = 0;
  std::string tag;

  template <class T, class... Args>
  T* add_component(Args&&... args);

  // The first component of type T (or derived from it) on this object.
  template <class T>
  T* get_component() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // This object and its descendants, depth first.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const;
  template <class T>
  T* get_component_in_parent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* t = o->get_component<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  std::vector<Object*>& siblings() const;
  void update_active_in_hierarchy(bool parent_active);
  Component* attach(std::unique_ptr<Component> component, std::type_index type);

  Engine* engine_;
  Scene* scene_;
  std::string name_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroying_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Referable {
 public:
  ~Component() override = default;

  Object& object() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Engine& engine() const { return object_->engine(); }
  const std::string& name() const { return object_->name(); }
  std::type_index type() const { return type_; }
  // Destroyed on its own and waiting for the frame's destroy step to free it;
  // it has already left the update list and the type lookup.
  bool destroying() const { return destroying_; }

 private:
  friend class Object;
  friend class Engine;
  Object* object_ = nullptr;
  std::type_index type_ = typeid(void);
  bool pending_wake_ = false;  // added while a scene or template is being built
  bool destroying_ = false;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  bool is_active_and_enabled() const;

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_app_pause(bool /*paused*/) {}
  virtual void on_app_focus(bool /*focused*/) {}
  virtual void on_app_quit() {}

  // Runs `routine` at once up to its first wait, then from the frame. Refused
  // (with a log line and an empty handle) while this behaviour is inactive.
  RoutineHandle start_routine(Routine routine);
  RoutineHandle start_routine(std::string name, Routine routine);
  // A finished, stale or empty handle is a no-op.
  void stop_routine(RoutineHandle handle);
  // Every routine of that name on this behaviour.
  void stop_routines(std::string_view name);
  void stop_all_routines();
  bool is_running(RoutineHandle handle) const;

 private:
  friend class Engine;
  friend class RoutineScheduler;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;          // on_enable delivered and not yet matched by on_disable
  bool start_queued_ = false;
  bool destroyed_hook_ = false;
  size_t update_index_ = 0;
  int routine_count_ = 0;
};

// ----- templates -----

template <class T, class... Args>
T* Object::add_component(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  attach(std::move(component), typeid(T));
  return raw;
}

template <class T>
T* Object::get_component_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (T* t = get_component<T>()) return t;
  for (Object* child : children_)
    if (T* t = child->get_component_in_children<T>(include_inactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::get_components_in_children(bool include_inactive) const {
  std::vector<T*> out;
  auto visit = [&](auto&& self, const Object* o) -> void {
    if (!include_inactive && !o->active_in_hierarchy_) return;
    for (const auto& c : o->components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Object* child : o->children_) self(self, child);
  };
  visit(visit, this);
  return out;
}

}  // namespace engine
