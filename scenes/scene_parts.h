// The parts the scene builders are made of. Each part lives in its own file
// so that the boot scene, the game's managers, its interface and its fight
// can grow independently.
#pragma once

namespace engine {
class Engine;
class Scene;
class Object;
}  // namespace engine

namespace scenes {

// "Main": the cross-scene managers, the fade overlay and the loading screen.
void build_main(engine::Engine& engine, engine::Scene& scene);
// "IntroMap": the intro and the world map before the first fight.
void build_intro_map(engine::Engine& engine, engine::Scene& scene);

// "Game" is built from these, in this order.
// The frame's managers: pause, sound, language, save.
void build_game_managers(engine::Engine& engine, engine::Scene& scene);
// The interface: game screen, panels, tabs, windows, effects.
void build_game_interface(engine::Engine& engine, engine::Scene& scene);
// The fight: backdrop, battle managers, enemy card and their views.
void build_battle(engine::Engine& engine, engine::Scene& scene);

}  // namespace scenes
