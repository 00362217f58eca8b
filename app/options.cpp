#include "app/options.h"

#include <stdexcept>

namespace app {

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(flag) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    try {
      if (a == "--headless") {
        o.headless = true;
      } else if (a == "--frames") {
        const std::string* v = value("--frames");
        if (!v) return std::nullopt;
        size_t used = 0;
        o.frames = std::stoi(*v, &used);
        if (used != v->size() || o.frames < 0) throw std::invalid_argument("frames");
      } else if (a == "--data-dir") {
        const std::string* v = value("--data-dir");
        if (!v) return std::nullopt;
        o.data_dir = *v;
      } else if (a == "--seed") {
        const std::string* v = value("--seed");
        if (!v) return std::nullopt;
        size_t used = 0;
        o.seed = std::stoull(*v, &used);
        if (used != v->size()) throw std::invalid_argument("seed");
      } else if (a == "--screenshot") {
        const std::string* v = value("--screenshot");
        if (!v) return std::nullopt;
        o.screenshot = *v;
      } else if (a == "--test-scene") {
        o.test_scene = true;
      } else if (a == "--help" || a == "-h") {
        o.help = true;
      } else {
        error = "unknown option '" + a + "'";
        return std::nullopt;
      }
    } catch (const std::exception&) {
      error = "bad value for " + a;
      return std::nullopt;
    }
  }
  return o;
}

const char* usage() {
  return "usage: spiritwalk [--headless] [--frames N] [--data-dir DIR] [--seed N] [--screenshot FILE] [--test-scene]\n"
         "  --headless      no window; a fixed step of 1/30 s per frame\n"
         "  --frames N      run N frames, then quit as the app would\n"
         "  --data-dir DIR  keep the save and preferences in DIR\n"
         "  --seed N        seed the random source\n"
         "  --screenshot FILE  write the last frame drawn as a PNG\n"
         "  --test-scene    go straight to the battle scene\n";
}

}  // namespace app
