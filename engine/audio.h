// Audio: clips, sources and the two mixer groups "music_vol" and "sound_vol".
#pragma once

namespace engine {

class Engine;

class AudioSystem {
 public:
  void update(Engine& engine);
  void clear();
};

}  // namespace engine
