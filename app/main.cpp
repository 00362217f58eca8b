// The game executable: parses flags, picks the backend and runs the engine loop.
//
// What stops the game is told in plain words and ends with a non-zero exit,
// the save untouched: settings that are missing or broken, a database that
// cannot be read (reported by the start-up through platform::report_fatal),
// a scene that cannot be built, and a data folder another copy of the game
// holds. Headless runs tell it on standard error; a windowed run also shows it
// in a message window.
#include <SDL.h>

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
#include "platform/assets.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/run_report.h"
#include "platform/settings.h"
#include "platform/signals.h"
#include "scenes/boot.h"
#include "scenes/scenes.h"

namespace {

// Exit statuses besides 0 (a normal quit) and 2 (a bad flag).
constexpr int kStartupFailed = 1;  // a broken installation: settings, database, a scene
constexpr int kFolderInUse = 3;    // another copy holds the data folder

void TellPlayer(const std::string& message, bool windowed) {
  std::fprintf(stderr, "spiritwalk: %s\n", message.c_str());
  std::fflush(stderr);
  if (windowed && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Spiritwalk", message.c_str(), nullptr) != 0)
    platform::log_warning(std::string("the message window could not be shown: ") + SDL_GetError());
}

int Stop(const std::string& message, bool windowed, int status) {
  TellPlayer(message, windowed);
  return status;
}

}  // namespace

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
  const bool windowed = !options->headless;

  // Before SDL starts: it must not put its own quit handlers in place of these.
  platform::install_signal_handlers();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  if (!options->assets_dir.empty()) {
    // In place of the game's own folder; the generated assets stay.
    std::vector<std::string> roots = platform::asset_roots();
    if (!roots.empty()) roots.front() = options->assets_dir;
    platform::set_asset_roots(std::move(roots));
  }
  if (!options->data_dir.empty()) platform::set_data_dir(options->data_dir);

  // Without its settings the game can neither read nor write a save: stop
  // before anything is touched. The message names the setting, never a value.
  try {
    platform::Settings::get();
  } catch (const std::exception& e) {
    return Stop(std::string("The game cannot start: its settings are broken (") + e.what() +
                    "). Reinstalling the game mends this; your saved game has not been touched.",
                windowed, kStartupFailed);
  }

  // One copy at a time on a data folder: the one that quit last would write
  // over the other's progress.
  platform::DataFolderLock lock(platform::data_dir());
  if (lock.state() == platform::DataFolderLock::State::busy)
    return Stop("Spiritwalk is already running with the data folder '" + platform::data_dir() +
                    "'. Close the other copy first; this one stops without touching the save.",
                windowed, kFolderInUse);
  if (lock.state() == platform::DataFolderLock::State::unavailable)
    platform::log_warning("the data folder cannot be locked (" + lock.reason() +
                          "); a second copy of the game would not be noticed");

  platform::Random random(options->seed.value_or(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

  // Headless: manual clocks stepped by a fixed dt, no window, no sleeping.
  constexpr double kHeadlessDt = 1.0 / 30.0;
  platform::ManualMonotonicClock manual_real;
  platform::ManualWallClock manual_wall(options->clock.value_or(platform::SystemWallClock().now_local()));
  std::unique_ptr<engine::Backend> backend;
  engine::HeadlessBackend* headless = nullptr;
  if (options->headless) {
    auto owned = std::make_unique<engine::HeadlessBackend>(options->width, options->height);
    headless = owned.get();
    backend = std::move(owned);
  } else {
    auto sdl = std::make_unique<engine::SdlBackend>();
    if (!sdl->open("Spiritwalk", options->width, options->height)) {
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
  scenes::boot_options(engine).developer = options->developer;
  try {
    engine.load_scene("Main");
  } catch (const std::exception& e) {
    platform::set_quit_handler(nullptr);
    return Stop(std::string("The game cannot start: its first screen could not be built (") + e.what() +
                    "). Reinstalling the game mends this; your saved game has not been touched.",
                windowed, kStartupFailed);
  }

  // Lifecycle events from outside (signals) and from the flags, queued for
  // the next frame as the window's own would be.
  auto send = [&](app::ScriptedEvent::Kind kind) {
    switch (kind) {
      case app::ScriptedEvent::Kind::quit: engine.request_quit(); break;
      case app::ScriptedEvent::Kind::background:
      case app::ScriptedEvent::Kind::foreground: {
        const bool to_background = kind == app::ScriptedEvent::Kind::background;
        if (headless)
          headless->app_pause(to_background);
        else
          platform::log_warning("background and foreground signals only act on a headless run");
        break;
      }
    }
  };
  size_t next_event = 0;

  int frames = 0;
  auto next = std::chrono::steady_clock::now();
  while (!engine.has_quit()) {
    for (platform::SignalRequest r; (r = platform::take_signal_request()) != platform::SignalRequest::none;) {
      if (r == platform::SignalRequest::quit) send(app::ScriptedEvent::Kind::quit);
      if (r == platform::SignalRequest::background) send(app::ScriptedEvent::Kind::background);
      if (r == platform::SignalRequest::foreground) send(app::ScriptedEvent::Kind::foreground);
    }
    while (next_event < options->events.size() && options->events[next_event].frame <= frames)
      send(options->events[next_event++].kind);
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
    // A broken installation found while starting: stop now, without the
    // quit's save (nothing has been read that a save could keep).
    if (!platform::fatal_message().empty()) {
      platform::set_quit_handler(nullptr);
      return Stop(platform::fatal_message(), windowed, kStartupFailed);
    }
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
  // What the game could not show any more (a save at quit that failed).
  if (!platform::exit_message().empty()) TellPlayer(platform::exit_message(), windowed);
  return 0;
}
