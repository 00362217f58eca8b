#include "engine/tween.h"

namespace engine {

void TweenSystem::advance(Engine&) {}
void TweenSystem::on_object_disabled(Object&) {}
void TweenSystem::on_object_destroyed(Object&) {}
void TweenSystem::clear() {}

}  // namespace engine
