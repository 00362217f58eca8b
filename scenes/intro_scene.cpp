#include "engine/engine.h"
#include "scenes/scene_parts.h"

namespace scenes {

void build_intro_map(engine::Engine&, engine::Scene&) {}

}  // namespace scenes
