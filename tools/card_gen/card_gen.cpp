// Writes the pictures of the 25 spell-card kinds: the card face
// "card_skill_001" … "card_skill_025" (asset group "skills") and the status
// icon "skill_icon_001" … "skill_icon_025" (asset group "skill_icons"). A
// kind gives the colours and the sign drawn on the card; the family of the
// kind (marks, stones, heals, natures, souls) its frame.
//   card_gen <output folder>    (writes Skills/ and Skills/icons/ under it)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Signs, drawn in a 20 × 20 box centred at (0, 0).
const char* const kSkull =
    "M0 -10 C7 -10 10 -5 10 0 C10 5 6 7 4 7 L4 10 L-4 10 L-4 7 C-6 7 -10 5 -10 0 C-10 -5 -7 -10 0 -10 Z "
    "M-4 -2 A2.5 2.5 0 1 0 -3.99 -2 Z M4 -2 A2.5 2.5 0 1 0 4.01 -2 Z";
const char* const kGem = "M0 -10 L9 -3 L6 10 L-6 10 L-9 -3 Z M-9 -3 H9 M0 -10 L-3 -3 L0 10 L3 -3 Z";
const char* const kCross = "M-3 -10 H3 V-3 H10 V3 H3 V10 H-3 V3 H-10 V-3 H-3 Z";
const char* const kStar = "M0 -11 L3 -3 L11 -3 L5 2 L7 10 L0 5 L-7 10 L-5 2 L-11 -3 L-3 -3 Z";
const char* const kVessel = "M-3 -10 H3 V-6 C8 -4 10 0 10 3 C10 8 5 10 0 10 C-5 10 -10 8 -10 3 C-10 0 -8 -4 -3 -6 Z";
const char* const kUrn = "M-6 -10 H6 V-7 C10 -4 10 6 5 10 H-5 C-10 6 -10 -4 -6 -7 Z M-8 -1 H8";
const char* const kFlame =
    "M0 -11 C6 -4 8 2 5 7 C3 11 -3 11 -5 7 C-7 3 -4 -1 -2 -3 C-2 1 -1 3 1 3 C2 0 1 -6 0 -11 Z";
const char* const kSnow = "M0 -11 V11 M-9.5 -5.5 L9.5 5.5 M-9.5 5.5 L9.5 -5.5 M-3 -9 L0 -6 L3 -9 M-3 9 L0 6 L3 9";
const char* const kDrop = "M0 -11 C6 -3 8 1 8 4 C8 9 4 11 0 11 C-4 11 -8 9 -8 4 C-8 1 -6 -3 0 -11 Z";
const char* const kBolt = "M3 -11 L-6 1 L0 1 L-3 11 L7 -2 L1 -2 Z";
const char* const kShield = "M0 -10 L9 -6 V1 C9 6 5 9 0 10 C-5 9 -9 6 -9 1 V-6 Z";
const char* const kEye = "M-10 0 C-5 -7 5 -7 10 0 C5 7 -5 7 -10 0 Z M0 -4 A4 4 0 1 0 0.01 -4 Z";
const char* const kFist = "M-7 -6 H7 V4 C7 8 4 10 0 10 C-4 10 -7 8 -7 4 Z M-7 -1 H7 M-2.5 -6 V-1 M2.5 -6 V-1";

struct Kind {
  const char* sign;
  const char* ink;    // the sign
  const char* field;  // the card's picture field
  const char* frame;  // the frame of its family
  bool stroked;       // a sign of lines rather than areas
};

constexpr const char* kMarkFrame = "#4A1414";
constexpr const char* kStoneFrame = "#5D4E3A";
constexpr const char* kHealFrame = "#1F5130";
constexpr const char* kNatureFrame = "#243A5E";
constexpr const char* kSoulFrame = "#3E2458";

const Kind kKinds[25] = {
    {kSkull, "#E0E0E0", "#2B0A0A", kMarkFrame, false},    // death mark
    {kSkull, "#FFCDD2", "#3A0D0D", kMarkFrame, false},    // death mark, giftstones
    {kSkull, "#FF8A80", "#4A0F0F", kMarkFrame, false},    // death mark, half life
    {kGem, "#FFFFFF", "#5C6F7A", kStoneFrame, false},     // purifying stone
    {kCross, "#A5D6A7", "#173A22", kHealFrame, false},    // small heal
    {kCross, "#66BB6A", "#173A22", kHealFrame, false},    // heal
    {kCross, "#2E7D32", "#C8E6C9", kHealFrame, false},    // big heal
    {kGem, "#B0BEC5", "#37474F", kStoneFrame, false},     // faint stone
    {kGem, "#80DEEA", "#1B3B40", kStoneFrame, false},     // flicker stone
    {kStar, "#FFE082", "#4E3B12", kSoulFrame, false},     // saint's dust
    {kVessel, "#CE93D8", "#2A1433", kSoulFrame, false},   // soul vessel
    {kUrn, "#9CCC65", "#22301A", kSoulFrame, false},      // corruption urn
    {kFlame, "#FF7043", "#3A1A10", kNatureFrame, false},  // fire
    {kSnow, "#B3E5FC", "#12304A", kNatureFrame, true},    // ice
    {kDrop, "#AED581", "#1E3313", kNatureFrame, false},   // poison
    {kBolt, "#FFF176", "#3A3410", kNatureFrame, false},   // lightning
    {kFist, "#BCAAA4", "#3E2F28", kStoneFrame, false},    // stone power
    {kGem, "#FF5722", "#2E0E06", kStoneFrame, false},     // hell stone
    {kGem, "#EC407A", "#33101E", kStoneFrame, false},     // madness stone
    {kEye, "#EEEEEE", "#101010", kSoulFrame, false},      // dark eye
    {kFlame, "#FFAB40", "#2A1433", kSoulFrame, false},    // soul fire
    {kSnow, "#80D8FF", "#2A1433", kSoulFrame, true},      // soul cooling
    {kDrop, "#C5E1A5", "#2A1433", kSoulFrame, false},     // soul decay
    {kBolt, "#FFFF8D", "#2A1433", kSoulFrame, false},     // soul quiver
    {kShield, "#90A4AE", "#263238", kStoneFrame, false},  // armour
};

std::string Sign(const Kind& k, double scale, double x, double y) {
  char head[160];
  std::snprintf(head, sizeof head, "<g transform=\"translate(%g %g) scale(%g)\">", x, y, scale);
  std::string paint = k.stroked ? std::string("fill=\"none\" stroke=\"") + k.ink + "\" stroke-width=\"2\" stroke-linecap=\"round\""
                                : std::string("fill=\"") + k.ink + "\" fill-rule=\"evenodd\" stroke=\"#00000055\" stroke-width=\"0.6\"";
  return std::string(head) + "<path d=\"" + k.sign + "\" " + paint + "/></g>";
}

std::string Card(const Kind& k, int number) {
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"360\" height=\"500\" viewBox=\"0 0 360 500\">";
  s += std::string("<rect x=\"4\" y=\"4\" width=\"352\" height=\"492\" rx=\"26\" fill=\"") + k.frame +
       "\" stroke=\"#D4AF37\" stroke-width=\"6\"/>";
  s += std::string("<rect x=\"30\" y=\"40\" width=\"300\" height=\"260\" rx=\"14\" fill=\"") + k.field +
       "\" stroke=\"#00000066\" stroke-width=\"3\"/>";
  s += "<circle cx=\"180\" cy=\"170\" r=\"105\" fill=\"#FFFFFF\" fill-opacity=\"0.06\"/>";
  s += Sign(k, 8.5, 180, 170);
  s += "<rect x=\"30\" y=\"320\" width=\"300\" height=\"150\" rx=\"12\" fill=\"#000000\" fill-opacity=\"0.28\"/>";
  // Pips along the frame's foot tell the kinds apart at a glance.
  for (int i = 0; i < 5; ++i) {
    char pip[120];
    std::snprintf(pip, sizeof pip, "<circle cx=\"%d\" cy=\"484\" r=\"3.5\" fill=\"%s\"/>", 156 + i * 12,
                  (number >> i) & 1 ? "#D4AF37" : "#00000055");
    s += pip;
  }
  return s + "</svg>\n";
}

std::string Icon(const Kind& k) {
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">";
  s += std::string("<circle cx=\"32\" cy=\"32\" r=\"29\" fill=\"") + k.field + "\" stroke=\"" + k.frame +
       "\" stroke-width=\"4\"/>";
  s += Sign(k, 2.1, 32, 32);
  return s + "</svg>\n";
}

bool Write(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: card_gen <output folder>\n";
    return 2;
  }
  const fs::path cards = fs::path(argv[1]) / "Skills";
  const fs::path icons = cards / "icons";
  std::error_code ec;
  fs::create_directories(icons, ec);
  if (ec) {
    std::cerr << "card_gen: cannot create " << icons << ": " << ec.message() << "\n";
    return 1;
  }
  for (int kind = 0; kind < 25; ++kind) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", kind + 1);
    if (!Write(cards / ("card_skill_" + std::string(number) + ".svg"), Card(kKinds[kind], kind + 1)) ||
        !Write(icons / ("skill_icon_" + std::string(number) + ".svg"), Icon(kKinds[kind]))) {
      std::cerr << "card_gen: cannot write the pictures of kind " << kind << "\n";
      return 1;
    }
  }
  return 0;
}
