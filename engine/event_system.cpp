#include "engine/event_system.h"

namespace engine {

void EventSystem::process(Engine&) {}
bool EventSystem::is_pointer_over_ui(int) const { return false; }
void EventSystem::clear() {}

}  // namespace engine
