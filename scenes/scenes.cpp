/*
 * Ties each scene name to its builder; "Game" chains three.
 */
#include "scenes/scenes.h"

#include "engine/engine.h"
#include "scenes/scene_parts.h"

namespace scenes {

void register_all(engine::Engine& engine) {
  engine.register_scene("Main", build_main);
  engine.register_scene("IntroMap", build_intro_map);
  engine.register_scene("Game", [](engine::Engine& e, engine::Scene& s) {
    // Keep this order: each later call gets the scene as the earlier ones left it.
    build_game_managers(e, s);
    build_game_interface(e, s);
    build_battle(e, s);
  });
}

}  // namespace scenes
