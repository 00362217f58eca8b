#include "engine/engine.h"
#include "scenes/scene_parts.h"

namespace scenes {

void build_game_interface(engine::Engine&, engine::Scene&) {}

}  // namespace scenes
