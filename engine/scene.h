// Scenes: named sets of root objects, built by registered builder functions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Object;
class Scene;

// Builds a scene's objects. Components added while it runs are woken together
// when it returns, so every awake of a load runs before any start.
using SceneBuilder = std::function<void(Engine&, Scene&)>;

// A template (a prefab): returns a fresh object tree under `parent`.
using Template = std::function<Object*(Engine&, Object* parent)>;

class Scene {
 public:
  Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}

  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool loaded() const { return loaded_; }
  // Root objects in creation order.
  const std::vector<Object*>& roots() const { return roots_; }

 private:
  friend class Engine;
  friend class Object;
  std::string name_;
  int handle_;
  bool loaded_ = false;
  bool unloading_ = false;
  std::vector<Object*> roots_;
};

// An asynchronous load or unload, advanced by the frame.
struct AsyncOperation {
  std::string scene;
  float progress = 0.0f;  // rises over frames; 0.9 when ready to activate, 1 when done
  bool is_done = false;
  bool failed = false;    // unknown scene name (done at once) or a builder that threw: nothing loaded
  std::string error;      // why it failed, in words (empty while it has not)
  bool allow_scene_activation = true;
  bool unload = false;
};

}  // namespace engine
