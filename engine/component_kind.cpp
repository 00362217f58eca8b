#include "engine/component_kind.h"

#include <vector>

#include "engine/canvas.h"
#include "engine/graphic.h"
#include "engine/renderer.h"

namespace engine {

namespace {
struct Entry {
  uint32_t generation = 0;
  uint8_t kind = 0;
};
// Slots are process-wide and reused with a new generation, so a stale entry
// never matches a new component.
std::vector<Entry>& table() {
  static std::vector<Entry> t;
  return t;
}
}  // namespace

uint8_t component_kind(const Component* c) {
  auto& t = table();
  const uint32_t slot = c->slot_index();
  if (slot < t.size() && t[slot].generation == c->slot_generation()) return t[slot].kind;
  uint8_t k = 0;
  if (dynamic_cast<const Canvas*>(c)) k |= kKindCanvas;
  if (dynamic_cast<const Renderer*>(c)) k |= kKindRenderer;
  if (dynamic_cast<const Drawable*>(c)) k |= kKindDrawable;
  if (dynamic_cast<const Graphic*>(c)) k |= kKindGraphic;
  if (dynamic_cast<const CanvasGroup*>(c)) k |= kKindCanvasGroup;
  if (dynamic_cast<const RectMask*>(c)) k |= kKindRectMask;
  if (slot >= t.size()) t.resize(slot + 1024);
  t[slot] = {c->slot_generation(), k};
  return k;
}

}  // namespace engine
