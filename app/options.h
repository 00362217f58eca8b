// Command-line options of the game executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A lifecycle event a headless run sends itself before a given frame.
struct ScriptedEvent {
  enum class Kind { background, foreground, quit };
  int frame = 0;
  Kind kind = Kind::background;
};

struct Options {
  bool headless = false;
  int frames = -1;  // run this many frames, then quit as the app would; -1 runs until closed
  std::string data_dir;
  std::string assets_dir;  // in place of the game's own assets folder
  std::optional<uint64_t> seed;
  std::string screenshot;  // a PNG of the last frame drawn
  bool test_scene = false;
  // A developer row in the settings: the doors no player event opens.
  bool developer = false;
  int width = 450;   // the window (or the headless frame) in pixels
  int height = 800;  // the first load goes straight to the battle scene
  // Headless only: the local wall-clock time the run starts at (seconds since
  // 1970-01-01 00:00:00 local), and events sent before given frames.
  std::optional<double> clock;
  std::vector<ScriptedEvent> events;
  bool help = false;
};

// Parses argv; on a bad argument returns nothing and fills `error`.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

const char* usage();

}  // namespace app
