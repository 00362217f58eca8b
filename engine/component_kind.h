// What a component is to the drawing and pointer walks, found once per
// component (by dynamic_cast) and then read from a table indexed by its
// reference slot, so the per-frame walks cast nothing.
#pragma once

#include <cstdint>

namespace engine {

class Component;

enum ComponentKind : uint8_t {
  kKindCanvas = 1,
  kKindRenderer = 2,   // a world Renderer
  kKindDrawable = 4,   // any Drawable (renderers and graphics)
  kKindGraphic = 8,
  kKindCanvasGroup = 16,
  kKindRectMask = 32,
};

uint8_t component_kind(const Component* component);

}  // namespace engine
