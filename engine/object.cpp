/*
 * Keeps objects in a tree of parents, children and scene roots, and carries activity changes to
 * the engine. An object's effective activity is cached: set_active and set_parent recompute it for
 * the whole subtree, then notify the engine if the object's own value changed. Components are
 * owned by their object and registered with the engine on attachment. Behaviours pass their
 * routines to the engine's scheduler and can start them only while active and enabled.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/engine.h"
#include "platform/log.h"

namespace engine {

Object::Object(Engine& engine, std::string name, Scene* scene)
    : engine_(&engine), scene_(scene), name_(std::move(name)), transform_(*this) {
  if (scene_) scene_->roots_.push_back(this);
}

Object::~Object() = default;

// The list that holds this object: the parent's children, or the scene's roots when there is no
// parent.
std::vector<Object*>& Object::siblings() const {
  static std::vector<Object*> none;
  if (parent_) return parent_->children_;
  return scene_ ? scene_->roots_ : none;
}

void Object::update_active_in_hierarchy(bool parent_active) {
  active_in_hierarchy_ = parent_active && active_self_;
  // Children keep their own active_self_, so one switched off by itself stays off when its parent
  // comes back.
  for (Object* child : children_) child->update_active_in_hierarchy(active_in_hierarchy_);
}

void Object::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  bool was = active_in_hierarchy_;
  update_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
  // Switching on an object under an inactive parent changes only its own flag, so nothing is sent.
  // Otherwise one call names the top of the changed subtree, after the cached values are up to
  // date.
  if (was != active_in_hierarchy_) engine_->notify_active_changed(*this);
}

void Object::set_parent(Object* parent) {
  if (parent == parent_) return;
  // is_child_of counts the object itself, so this refuses self-parenting as well as cycles, before
  // any list is touched.
  if (parent && parent->is_child_of(this)) {
    platform::log_error("set_parent: '" + parent->name_ + "' is inside '" + name_ + "'; refused");
    return;
  }
  // Must come before parent_ changes, since siblings() picks the list by it.
  auto& old = siblings();
  old.erase(std::remove(old.begin(), old.end(), this), old.end());
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    if (parent_->scene_ != scene_) {
      auto move = [](auto&& self, Object* o, Scene* s) -> void {
        o->scene_ = s;
        for (Object* c : o->children_) self(self, c, s);
      };
      move(move, this, parent_->scene_);
    }
  } else if (scene_) {
    // Without a parent the object stays in its current scene, as the last root.
    scene_->roots_.push_back(this);
  }
  bool was = active_in_hierarchy_;
  update_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
  if (was != active_in_hierarchy_) engine_->notify_active_changed(*this);
}

int Object::sibling_index() const {
  const auto& s = siblings();
  auto it = std::find(s.begin(), s.end(), this);
  return it == s.end() ? 0 : static_cast<int>(it - s.begin());
}

void Object::set_sibling_index(int index) {
  auto& s = siblings();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C. Larger
  // values mean last.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

Object* Object::find(std::string_view path) const {
  const Object* node = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    // The first child with the name wins, with no return to a later namesake if the rest of the
    // path fails.
    for (Object* child : node->children_)
      if (child->name_ == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    node = next;
    // npos + 1 wraps to 0, so without this break the last part would be looked up again.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return node == this ? nullptr : const_cast<Object*>(node);
}

Object* Object::find_descendant(std::string_view name) const {
  for (Object* child : children_) {
    if (child->name_ == name) return child;
    // Depth-first: a match deep under the first child comes before a direct second child.
    if (Object* found = child->find_descendant(name)) return found;
  }
  return nullptr;
}

bool Object::is_child_of(const Object* ancestor) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

Component* Object::attach(std::unique_ptr<Component> component, std::type_index type) {
  Component* raw = component.get();
  // Owner and type are set before registration, so the engine receives a component that already
  // knows both.
  raw->object_ = this;
  raw->type_ = type;
  components_.push_back(std::move(component));
  engine_->register_component(raw, type);
  return raw;
}

// ----- Behaviour -----

void Behaviour::set_enabled(bool enabled) {
  // Unlike set_active, a change is reported even while the object is inactive.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  engine().notify_enabled_changed(*this);
}

bool Behaviour::is_active_and_enabled() const {
  return enabled_ && !destroying() && object().active_in_hierarchy() && !object().destroying();
}

RoutineHandle Behaviour::start_routine(Routine routine) { return start_routine(std::string(), std::move(routine)); }

RoutineHandle Behaviour::start_routine(std::string name, Routine routine) {
  if (!is_active_and_enabled()) {
    platform::log_warning("routine '" + name + "' couldn't be started because '" + object().name() +
                          "' is inactive");
    // The routine is dropped and the caller gets a default handle.
    return {};
  }
  return engine().routines().start(*this, std::move(name), std::move(routine));
}

void Behaviour::stop_routine(RoutineHandle handle) { engine().routines().stop(handle); }
void Behaviour::stop_routines(std::string_view name) { engine().routines().stop(*this, name); }
void Behaviour::stop_all_routines() { engine().routines().stop_all(*this); }
bool Behaviour::is_running(RoutineHandle handle) const { return engine().routines().running(handle); }

}  // namespace engine
