// Writes the enemy pictures the roster names need from a few hand-written
// bases: for each kind "enemy_NNN" (plain), "_e1" to "_e5" (the five tiers:
// frame weight, colour depth, marks of rank, the boss crown) and the element
// overlays "_fire", "_ice", "_poison", "_lightning" (badge and border).
//   enemy_gen <bases folder> <output folder> [kinds]
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Colours that Creature() puts in place of the {BODY}, {ACCENT} and {EYE} tokens of a base
// drawing.
struct Palette {
  const char* body;
  const char* accent;
  const char* eye;
};

// One palette per kind, in roster order, repeated past the list.
const Palette kPalettes[] = {
    {"#6b8f4e", "#3e5a2b", "#f4e27a"}, {"#8a7563", "#5a4636", "#ff8a3d"}, {"#9fb7d9", "#5d7fb0", "#ffffff"},
    {"#a0522d", "#5e2f19", "#ffd24a"}, {"#7e9fb8", "#44627a", "#c8f0ff"}, {"#6d5a8c", "#3f2f5c", "#e0a8ff"},
    {"#5f7a3a", "#34461e", "#d4ff6a"}, {"#b0804a", "#6a4a24", "#fff2b0"}, {"#4f6f6f", "#2c4444", "#9affea"},
    {"#c0392b", "#7a1f16", "#ffe066"}, {"#8c8c8c", "#4d4d4d", "#ff5050"}, {"#3d5a80", "#1f3250", "#98c1d9"},
};

// Indexed by tier 0 to 4, for both the border and the rank marks. Tier() does no range check, so a
// further tier needs an entry here.
const char* kFrame[] = {"#7a7a7a", "#4f8fbf", "#4aa35a", "#a052c8", "#d4a017"};

// The search resumes after the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, as an empty string matches at every position and the
// loop would not end.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
  return s;
}

// Ids count from zero but file names from one: id 0 gives "enemy_001" and id 99 gives "enemy_100".
std::string Name(int id) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), id + 1 < 100 ? "enemy_%03d" : "enemy_%d", id + 1);
  return buf;
}

// Tier() and Overlay() share this canvas size, so an overlay lines up with the picture beneath it.
// The caller must append the closing svg tag.
std::string Open() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"320\" viewBox=\"0 0 256 320\">\n";
}

// A token absent from the base is simply skipped, so a drawing need not use all three colours.
std::string Creature(const std::string& base, const Palette& p) {
  return Replace(Replace(Replace(base, "{BODY}", p.body), "{ACCENT}", p.accent), "{EYE}", p.eye);
}

// Tier 0..4: a heavier frame, more rank marks, and a crown for the boss.
std::string Tier(const std::string& creature, int tier) {
  std::ostringstream s;
  // SVG paints in document order: the opaque backdrop must come first, then the creature, then the
  // marks or crown on top. The border width grows from 4 at tier 0 to 16 at tier 4.
  s << Open();
  s << "  <rect x=\"4\" y=\"4\" width=\"248\" height=\"312\" rx=\"18\" fill=\"#1c1a24\" stroke=\"" << kFrame[tier]
    << "\" stroke-width=\"" << 4 + tier * 3 << "\"/>\n";
  s << creature;
  // Tiers 0 to 3 get tier + 1 triangles, 22 units apart; tier 2 draws three, starting at x = 20,
  // 42 and 64. Tier 4 gets none and wears the crown instead.
  for (int i = 0; i <= tier && tier < 4; ++i)
    s << "  <polygon points=\"" << 20 + i * 22 << ",292 " << 30 + i * 22 << ",276 " << 40 + i * 22 << ",292\" fill=\""
      << kFrame[tier] << "\"/>\n";
  if (tier == 4)
    s << "  <polygon points=\"88,44 104,14 128,38 152,14 168,44\" fill=\"#ffd700\" stroke=\"#8a6d00\" stroke-width=\"3\"/>\n";
  s << "</svg>\n";
  return s.str();
}

// The glyph path is drawn around (0, 0), because Overlay() moves the origin to the badge's centre.
struct Element {
  const char* suffix;
  const char* colour;
  const char* glyph;  // the badge's mark
};

const Element kElements[] = {
    {"_fire", "#ff5a1f", "M0 -14 C8 -4 10 6 0 14 C-10 6 -8 -4 0 -14 Z"},
    {"_ice", "#6fd3ff", "M0 -14 L4 0 L0 14 L-4 0 Z M-14 0 L0 4 L14 0 L0 -4 Z"},
    {"_poison", "#7be34a", "M0 -12 C10 -12 12 2 0 14 C-12 2 -10 -12 0 -12 Z"},
    {"_lightning", "#ffe23a", "M4 -14 L-6 2 L0 2 L-4 14 L8 -4 L2 -4 Z"},
};

// The overlay: a coloured border and a badge in the top corner, transparent elsewhere.
std::string Overlay(const Element& e) {
  std::ostringstream s;
  s << Open();
  // The missing fill keeps the creature visible through the overlay.
  s << "  <rect x=\"6\" y=\"6\" width=\"244\" height=\"308\" rx=\"16\" fill=\"none\" stroke=\"" << e.colour
    << "\" stroke-width=\"8\" opacity=\"0.9\"/>\n";
  s << "  <g transform=\"translate(222 34)\"><circle r=\"22\" fill=\"#1c1a24\" stroke=\"" << e.colour
    << "\" stroke-width=\"4\"/><path d=\"" << e.glyph << "\" fill=\"" << e.colour << "\"/></g>\n";
  s << "</svg>\n";
  return s.str();
}

// Replaces an existing file. A failed open leaves the stream in an error state, so it also returns
// false.
bool Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: enemy_gen <bases folder> <output folder> [kinds]\n";
    return 2;
  }
  const fs::path bases_dir = argv[1];
  const fs::path out_dir = argv[2];
  // The default matches the twelve palettes. Zero or a negative number writes no pictures.
  const int kinds = argc > 3 ? std::stoi(argv[3]) : 12;
  std::vector<std::string> bases;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(bases_dir))
    if (entry.path().extension() == ".svg") files.push_back(entry.path());
  // Directory order is unspecified, so sorting keeps the pairing of kinds and bases the same on
  // each run. Adding or renaming a base can still change which kinds use which drawing.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bases.push_back(text.str());
  }
  // Also protects the modulo by bases.size() below from a zero divisor.
  if (bases.empty()) {
    std::cerr << "enemy_gen: no bases in " << bases_dir << "\n";
    return 1;
  }
  fs::create_directories(out_dir);
  for (int id = 0; id < kinds; ++id) {
    // Palettes and bases cycle independently: with five bases, id 12 takes palette 0 but base 2.
    const Palette& p = kPalettes[id % (sizeof(kPalettes) / sizeof(kPalettes[0]))];
    const std::string creature = Creature(bases[static_cast<size_t>(id) % bases.size()], p);
    const std::string name = Name(id);
    // The plain picture is tier 1, so its content equals that of "_e2"; "_e1" is tier 0.
    bool ok = Write(out_dir / (name + ".svg"), Tier(creature, 1));
    for (int tier = 0; tier < 5; ++tier)
      ok = ok && Write(out_dir / (name + "_e" + std::to_string(tier + 1) + ".svg"), Tier(creature, tier));
    // Overlays do not depend on the kind, only their names do. Once a write fails, `ok &&` skips
    // the kind's remaining files; those already written stay in the folder.
    for (const Element& e : kElements) ok = ok && Write(out_dir / (name + e.suffix + ".svg"), Overlay(e));
    if (!ok) {
      std::cerr << "enemy_gen: cannot write into " << out_dir << "\n";
      return 1;
    }
  }
  return 0;
}
