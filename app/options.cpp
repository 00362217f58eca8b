/*
 * Turns the command line into an Options value for main, or into an error message. parse_options
 * walks the arguments once from left to right, and a flag that takes a value consumes the argument
 * after it. Malformed values throw inside the loop and end in one shared message, while a missing
 * value or an unknown flag returns at once with its own. Rules between flags are checked after the
 * loop, where the scripted events are also put in order. usage returns the help text that main
 * prints.
 */
#include "app/options.h"

#include <algorithm>
#include <stdexcept>

#include "platform/text_format.h"

namespace app {

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the next argument, so the loop does not read the value as a flag. Whatever
    // follows is taken, even another flag: "--frames --headless" hands "--headless" to stoi, which
    // throws. Null means the arguments ran out and error is already filled.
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
        // stoi stops at the first character it cannot use, so used is compared with the whole
        // length: "12x" gives 12 with used 2 against size 3 and is refused. A negative count is
        // refused too, since -1 is the default for no limit.
        o.frames = std::stoi(*v, &used);
        if (used != v->size() || o.frames < 0) throw std::invalid_argument("frames");
      } else if (a == "--data-dir") {
        const std::string* v = value("--data-dir");
        if (!v) return std::nullopt;
        o.data_dir = *v;
      } else if (a == "--assets") {
        const std::string* v = value("--assets");
        if (!v) return std::nullopt;
        // main reads an empty assets_dir as the flag not being given, so an empty value is refused
        // instead of being silently ignored.
        if (v->empty()) throw std::invalid_argument("assets");
        o.assets_dir = *v;
      } else if (a == "--clock") {
        const std::string* v = value("--clock");
        if (!v) return std::nullopt;
        o.clock = platform::parse_datetime(*v);
      } else if (a == "--at") {
        // FRAME:EVENT
        const std::string* v = value("--at");
        if (!v) return std::nullopt;
        const size_t colon = v->find(':');
        if (colon == std::string::npos) throw std::invalid_argument("at");
        size_t used = 0;
        ScriptedEvent event;
        // For "30:quit" colon and used are both 2. "30 :quit" has used 2 against colon 3 and is
        // refused, and ":quit" makes stoi throw on the empty text.
        event.frame = std::stoi(v->substr(0, colon), &used);
        if (used != colon || event.frame < 0) throw std::invalid_argument("at");
        const std::string kind = v->substr(colon + 1);
        if (kind == "background")
          event.kind = ScriptedEvent::Kind::background;
        else if (kind == "foreground")
          event.kind = ScriptedEvent::Kind::foreground;
        else if (kind == "quit")
          event.kind = ScriptedEvent::Kind::quit;
        else
          throw std::invalid_argument("at");
        // Repeated --at flags add up, whereas a repeated --frames or --seed overwrites the earlier
        // value.
        o.events.push_back(event);
      } else if (a == "--seed") {
        const std::string* v = value("--seed");
        if (!v) return std::nullopt;
        size_t used = 0;
        o.seed = std::stoull(*v, &used);
        if (used != v->size()) throw std::invalid_argument("seed");
      } else if (a == "--window") {
        const std::string* v = value("--window");
        if (!v) return std::nullopt;
        size_t x = v->find('x');
        size_t used_w = 0, used_h = 0;
        if (x == std::string::npos) throw std::invalid_argument("window");
        // For "450x800" x is 3, used_w is 3 and used_h must be 7 - 3 - 1 = 3. Both sizes may run
        // from 64 to 8192 inclusive.
        o.width = std::stoi(v->substr(0, x), &used_w);
        o.height = std::stoi(v->substr(x + 1), &used_h);
        if (used_w != x || used_h != v->size() - x - 1 || o.width < 64 || o.height < 64 || o.width > 8192 ||
            o.height > 8192)
          throw std::invalid_argument("window");
      } else if (a == "--screenshot") {
        const std::string* v = value("--screenshot");
        if (!v) return std::nullopt;
        o.screenshot = *v;
      } else if (a == "--test-scene") {
        o.test_scene = true;
      } else if (a == "--developer") {
        o.developer = true;
      } else if (a == "--help" || a == "-h") {
        // Parsing goes on, so a bad argument elsewhere on the line still gives an error instead of
        // the help.
        o.help = true;
      } else {
        error = "unknown option '" + a + "'";
        return std::nullopt;
      }
    } catch (const std::exception&) {
      // Reached by the throws above and by stoi's own, overflow included. a is bound to the flag's
      // string, so it still names the flag after value has moved i on.
      error = "bad value for " + a;
      return std::nullopt;
    }
  }
  // Checked only once all flags are read, so "--at 5:quit --headless" is accepted in either order.
  if (!o.headless && (o.clock || !o.events.empty())) {
    error = "--clock and --at need --headless";
    return std::nullopt;
  }
  // In frame order; events of one frame in the order given.
  std::stable_sort(o.events.begin(), o.events.end(),
                   [](const ScriptedEvent& x, const ScriptedEvent& y) { return x.frame < y.frame; });
  // main walks the events with one index that never goes back, so it relies on the list being
  // sorted by frame.
  return o;
}

const char* usage() {
  return "usage: spiritwalk [--headless] [--frames N] [--data-dir DIR] [--assets DIR] [--seed N] [--screenshot FILE]\n"
         "                  [--test-scene] [--developer] [--window WxH] [--clock 'yyyy-MM-dd HH:mm:ss'] [--at FRAME:EVENT ...]\n"
         "  --headless      no window; a fixed step of 1/30 s per frame\n"
         "  --frames N      run N frames, then quit as the app would\n"
         "  --data-dir DIR  keep the save and preferences in DIR\n"
         "  --assets DIR    read the game's files (settings.xml, db.xml, lang/, ...) from DIR instead of assets/\n"
         "  --seed N        seed the random source\n"
         "  --screenshot FILE  write the last frame drawn as a PNG\n"
         "  --window WxH    the window (or headless frame) size in pixels, default 450x800\n"
         "  --test-scene    go straight to the battle scene\n"
         "  --developer     a developer row in the settings (tutorial stages, the spell cards)\n"
         "  --clock TIME    headless: the local wall clock starts at TIME\n"
         "  --at N:EVENT    headless: before frame N, EVENT (background, foreground or quit); repeatable\n"
         "Signals: SIGINT, SIGTERM and SIGHUP quit and save; in a headless run SIGUSR1 sends the game to the\n"
         "background (it saves) and SIGUSR2 brings it back.\n";
}

}  // namespace app
