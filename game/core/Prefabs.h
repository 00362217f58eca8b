// The game's built-in object templates by resource path ("Prefabs/sfx_unit").
// Templates are code; each registers itself under its path.
#pragma once

#include <string>

#include "engine/scene.h"

namespace Prefabs {

// The template at `path`; an empty template (and a log line) when none is registered.
engine::Template Load(const std::string& path);
// Registers (or replaces) the template at `path`.
void Register(const std::string& path, engine::Template tmpl);

}  // namespace Prefabs
