// Writes the giftstone pictures the giftstone system names, from a few
// hand-written cuts: "01_talent_common" … "08_talent_epic" for the eight
// kinds and six rarities, whole and "_break". A kind gives the cut, the
// stone's colours and the mark on its table; a rarity the setting (ring,
// prongs, sparkles, glow in the rarity's colour); a broken stone is greyed,
// cracked and chipped.
//   gift_gen <bases folder> <output folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Kind {
  const char* body;
  const char* light;
  const char* dark;
  const char* mark;  // a path drawn on the stone's table, centred at (0, 0)
};

// gift_01 … gift_08, named after what their slot rows give: stone (health,
// armour), ember (fire), fang (damage), frost (ice), venom (poison), storm
// (shock), star (precision), moon (wisps and life steal).
const Kind kKinds[8] = {
    {"#8D6E63", "#D7CCC8", "#4E342E", "M0 -11 L9 -7 L8 3 L0 11 L-8 3 L-9 -7 Z"},
    {"#E64A19", "#FFAB91", "#7F2A0E", "M0 -11 C6 -4 8 2 5 7 C3 11 -3 11 -5 7 C-7 3 -4 -1 -2 -3 C-2 1 -1 3 1 3 C2 0 1 -6 0 -11 Z"},
    {"#C62828", "#FFCDD2", "#5D1010", "M-8 -10 C-2 -6 4 0 6 11 C1 5 -5 -1 -8 -10 Z M8 -10 C5 -4 3 0 2 4"},
    {"#90CAF9", "#E3F2FD", "#3F6FA0", "M0 -11 V11 M-9.5 -5.5 L9.5 5.5 M-9.5 5.5 L9.5 -5.5"},
    {"#7CB342", "#DCEDC8", "#33691E", "M0 -11 C6 -3 8 1 8 4 C8 9 4 11 0 11 C-4 11 -8 9 -8 4 C-8 1 -6 -3 0 -11 Z"},
    {"#FBC02D", "#FFF59D", "#8D6E00", "M3 -11 L-6 1 L0 1 L-3 11 L7 -2 L1 -2 Z"},
    {"#FFB300", "#FFECB3", "#8D5A00", "M0 -11 L3 -3 L11 -3 L5 2 L7 10 L0 5 L-7 10 L-5 2 L-11 -3 L-3 -3 Z"},
    {"#9575CD", "#EDE7F6", "#4527A0", "M4 -10 C-4 -9 -9 -3 -9 2 C-9 8 -3 11 3 10 C-2 8 -4 4 -4 0 C-4 -5 0 -9 4 -10 Z"},
};

// The file suffix and the setting's colour of each rarity (the interface's
// rarity colours); the text key of rarity 3 is "mystical", its file suffix
// "_mythical".
struct Rarity {
  const char* suffix;
  const char* colour;
};
const Rarity kRarities[6] = {{"_common", "#B0BEC5"},   {"_uncommon", "#66BB6A"},  {"_rare", "#42A5F5"},
                             {"_mythical", "#AB47BC"}, {"_legendary", "#FFA726"}, {"_epic", "#EF5350"}};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
  return s;
}

// "#rrggbb" halfway to grey: a broken stone loses its colour.
std::string Greyed(const char* hex) {
  unsigned v = 0;
  std::sscanf(hex + 1, "%x", &v);
  const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
  const int grey = (r * 30 + g * 59 + b * 11) / 100;
  auto mix = [&](int c) { return (c + grey) / 2 * 3 / 4; };
  char out[8];
  std::snprintf(out, sizeof(out), "#%02X%02X%02X", mix(r), mix(g), mix(b));
  return out;
}

std::string Stone(const std::string& cut, const Kind& k, bool broken) {
  if (!broken) return Replace(Replace(Replace(cut, "{BODY}", k.body), "{LIGHT}", k.light), "{DARK}", k.dark);
  return Replace(Replace(Replace(cut, "{BODY}", Greyed(k.body)), "{LIGHT}", Greyed(k.light)), "{DARK}", Greyed(k.dark));
}

// The setting behind the stone: a glow from rare up, a ring (two from
// legendary), and prongs and sparkles that grow with the rarity.
std::string Setting(int rarity) {
  const Rarity& r = kRarities[rarity];
  std::ostringstream s;
  if (rarity >= 2) {
    s << "  <defs><radialGradient id=\"glow\"><stop offset=\"0.55\" stop-color=\"" << r.colour << "\" stop-opacity=\""
      << 0.25 + 0.1 * (rarity - 2) << "\"/><stop offset=\"1\" stop-color=\"" << r.colour
      << "\" stop-opacity=\"0\"/></radialGradient></defs>\n";
    s << "  <circle cx=\"64\" cy=\"64\" r=\"63\" fill=\"url(#glow)\"/>\n";
  }
  s << "  <circle cx=\"64\" cy=\"64\" r=\"54\" fill=\"#141B28\" stroke=\"" << r.colour << "\" stroke-width=\""
    << 3 + rarity << "\"/>\n";
  if (rarity >= 4) s << "  <circle cx=\"64\" cy=\"64\" r=\"46\" fill=\"none\" stroke=\"" << r.colour << "\" stroke-width=\"1.5\" stroke-opacity=\"0.7\"/>\n";
  const int prongs = 4 + 2 * (rarity / 2);
  for (int i = 0; i < prongs; ++i) {
    const double a = 2.0 * std::numbers::pi * (i + 0.5) / prongs;
    const double x = 64.0 + 50.0 * std::sin(a), y = 64.0 - 50.0 * std::cos(a);
    s << "  <circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"4\" fill=\"" << r.colour << "\"/>\n";
  }
  return s.str();
}

std::string Sparkles(int rarity) {
  std::ostringstream s;
  static const double kAt[5][2] = {{100, 24}, {24, 30}, {108, 100}, {20, 96}, {64, 8}};
  for (int i = 0; i < rarity && i < 5; ++i) {
    const double x = kAt[i][0], y = kAt[i][1];
    s << "  <path d=\"M" << x << " " << y - 7 << " L" << x + 2 << " " << y - 2 << " L" << x + 7 << " " << y << " L" << x + 2
      << " " << y + 2 << " L" << x << " " << y + 7 << " L" << x - 2 << " " << y + 2 << " L" << x - 7 << " " << y << " L" << x - 2
      << " " << y - 2 << " Z\" fill=\"#FFFFFF\" opacity=\"0.9\"/>\n";
  }
  return s.str();
}

// Cracks across the stone and a chipped corner.
std::string Cracks() {
  return "  <path d=\"M52 30 L60 50 L52 62 L62 78 L56 98\" fill=\"none\" stroke=\"#0E1420\" stroke-width=\"4\" "
         "stroke-linejoin=\"round\"/>\n"
         "  <path d=\"M52 30 L60 50 L52 62 L62 78 L56 98\" fill=\"none\" stroke=\"#E8EEF7\" stroke-width=\"1.5\" "
         "stroke-linejoin=\"round\"/>\n"
         "  <path d=\"M60 50 L78 56 L86 48 M62 78 L80 84\" fill=\"none\" stroke=\"#0E1420\" stroke-width=\"3\"/>\n"
         "  <path d=\"M60 50 L78 56 L86 48 M62 78 L80 84\" fill=\"none\" stroke=\"#E8EEF7\" stroke-width=\"1\"/>\n"
         "  <path d=\"M88 30 L106 44 L94 50 Z\" fill=\"#0E1420\" stroke=\"#9FB0C8\" stroke-width=\"1.5\"/>\n";
}

std::string Picture(const std::string& cut, int kind, int rarity, bool broken) {
  const Kind& k = kKinds[kind];
  std::ostringstream s;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 128 128\">\n";
  s << Setting(rarity);
  s << Stone(cut, k, broken);
  s << "  <g transform=\"translate(64 64)\"><path d=\"" << k.mark << "\" fill=\"" << (broken ? "#9FB0C8" : k.light)
    << "\" fill-opacity=\"0.8\" stroke=\"" << (broken ? "#4A5568" : k.dark)
    << "\" stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/></g>\n";
  if (broken)
    s << Cracks();
  else
    s << Sparkles(rarity);
  s << "</svg>\n";
  return s.str();
}

std::string Name(int kind, int rarity, bool broken) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%02d", kind + 1);
  return std::string(buf) + "_talent" + kRarities[rarity].suffix + (broken ? "_break" : "") + ".svg";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: gift_gen <bases folder> <output folder>\n";
    return 2;
  }
  const fs::path bases_dir = argv[1];
  const fs::path out_dir = argv[2];
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(bases_dir))
    if (entry.path().extension() == ".svg") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> cuts;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    cuts.push_back(text.str());
  }
  if (cuts.empty()) {
    std::cerr << "gift_gen: no bases in " << bases_dir << "\n";
    return 1;
  }
  fs::create_directories(out_dir);
  for (int kind = 0; kind < 8; ++kind) {
    const std::string& cut = cuts[static_cast<size_t>(kind) % cuts.size()];
    for (int rarity = 0; rarity < 6; ++rarity) {
      for (bool broken : {false, true}) {
        std::ofstream out(out_dir / Name(kind, rarity, broken), std::ios::binary);
        out << Picture(cut, kind, rarity, broken);
        if (!out) {
          std::cerr << "gift_gen: cannot write into " << out_dir << "\n";
          return 1;
        }
      }
    }
  }
  return 0;
}
