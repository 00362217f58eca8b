#include "engine/audio.h"

namespace engine {

void AudioSystem::update(Engine&) {}
void AudioSystem::clear() {}

}  // namespace engine
