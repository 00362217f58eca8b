// The game's scenes and templates, registered with an engine by name.
#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// Registers "Main", "IntroMap" and "Game" (and every template) with `engine`.
void register_all(engine::Engine& engine);

}  // namespace scenes
