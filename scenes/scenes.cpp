#include "scenes/scenes.h"

#include "engine/engine.h"

namespace scenes {

void register_all(engine::Engine& engine) {
  // The boot scene: it holds the cross-scene managers.
  engine.register_scene("Main", [](engine::Engine&, engine::Scene&) {});
}

}  // namespace scenes
