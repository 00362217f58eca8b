// Command-line options of the game executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  int frames = -1;  // run this many frames, then quit as the app would; -1 runs until closed
  std::string data_dir;
  std::optional<uint64_t> seed;
  std::string screenshot;  // a PNG of the last frame drawn
  bool test_scene = false;  // the first load goes straight to the battle scene
  bool help = false;
};

// Parses argv; on a bad argument returns nothing and fills `error`.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

const char* usage();

}  // namespace app
