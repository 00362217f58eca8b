#include "engine/engine.h"
#include "scenes/scene_parts.h"

namespace scenes {

void build_main(engine::Engine&, engine::Scene&) {}

}  // namespace scenes
