// The game executable: parses flags, picks the backend and runs the engine loop.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "engine/engine.h"
#include "engine/sdl_backend.h"
#include "platform/app_services.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "scenes/boot.h"
#include "scenes/scenes.h"


int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::parse_options(args, error);
  if (!options) {
    std::fprintf(stderr, "spiritwalk: %s\n%s", error.c_str(), app::usage());
    return 2;
  }
  if (options->help) {
    std::fputs(app::usage(), stdout);
    return 0;
  }

  if (!options->data_dir.empty()) platform::set_data_dir(options->data_dir);

  platform::Random random(options->seed.value_or(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

  // Headless: manual clocks stepped by a fixed dt, no window, no sleeping.
  constexpr double kHeadlessDt = 1.0 / 30.0;
  platform::ManualMonotonicClock manual_real;
  platform::ManualWallClock manual_wall(platform::SystemWallClock().now_local());
  std::unique_ptr<engine::Backend> backend;
  if (options->headless) {
    backend = std::make_unique<engine::HeadlessBackend>();
  } else {
    auto sdl = std::make_unique<engine::SdlBackend>();
    if (!sdl->open("Spiritwalk", 450, 800)) {
      platform::log_error("no window could be opened; run with --headless");
      return 1;
    }
    backend = std::move(sdl);
  }

  engine::EngineConfig config;
  config.backend = backend.get();
  config.random = &random;
  if (options->headless) {
    config.real_clock = &manual_real;
    config.wall_clock = &manual_wall;
  }
  engine::Engine engine(config);
  // The game's "quit" ends the loop like closing the window does.
  platform::set_quit_handler([&engine] { engine.request_quit(); });
  scenes::register_all(engine);
  scenes::boot_options(engine).test_scene = options->test_scene;
  engine.load_scene("Main");

  int frames = 0;
  auto next = std::chrono::steady_clock::now();
  while (!engine.has_quit()) {
    if (options->frames >= 0 && frames >= options->frames) {
      // The quitting frame still draws: that is the frame the screenshot shows.
      if (!options->screenshot.empty()) backend->write_screenshot(options->screenshot, false);
      engine.request_quit();
    }
    if (options->headless) {
      manual_real.advance(kHeadlessDt);
      manual_wall.advance(kHeadlessDt);
    }
    engine.frame();
    ++frames;
    if (!options->headless) {
      // Hold the target frame rate; the frame itself samples the real clock.
      int rate = std::max(1, engine.time().target_frame_rate);
      next += std::chrono::microseconds(1'000'000 / rate);
      auto now = std::chrono::steady_clock::now();
      if (next > now)
        std::this_thread::sleep_until(next);
      else
        next = now;
    }
  }
  if (!options->screenshot.empty() && options->frames < 0) backend->write_screenshot(options->screenshot, true);
  platform::set_quit_handler(nullptr);
  return 0;
}
