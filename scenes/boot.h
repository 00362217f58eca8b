// What the command line tells the boot scene. Kept with the engine, so every
// test's engine starts with the defaults.
#pragma once

namespace engine {
class Engine;
}

namespace scenes {

struct BootOptions {
  // --test-scene: the first load goes straight to "Game".
  bool test_scene = false;
  // --developer: the settings get the developer row.
  bool developer = false;
};

BootOptions& boot_options(engine::Engine& engine);

}  // namespace scenes
