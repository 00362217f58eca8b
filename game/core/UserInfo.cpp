#include "game/core/UserInfo.h"

#include <array>
#include <unordered_map>
#include <variant>

#include "game/core/SaveLoadSystem.h"
#include "platform/error.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

using Member = std::variant<int32_t UserInfo::*, float UserInfo::*, RPG::MegaInt UserInfo::*, std::string UserInfo::*>;

struct Field {
  const char* name;
  Member member;
};

// The section's elements in file order; the element name is the field name.
const std::array<Field, 66> kFields = {{
    {"cur_test_lvl", &UserInfo::cur_test_lvl},
    {"cur_test_stage", &UserInfo::cur_test_stage},
    {"username", &UserInfo::username},
    {"vigor", &UserInfo::vigor},
    {"dexterity", &UserInfo::dexterity},
    {"willpower", &UserInfo::willpower},
    {"spirit_lvl", &UserInfo::spirit_lvl},
    {"spirit_xp", &UserInfo::spirit_xp},
    {"hp", &UserInfo::hp},
    {"cur_hp", &UserInfo::cur_hp},
    {"stamina", &UserInfo::stamina},
    {"cur_stamina", &UserInfo::cur_stamina},
    {"armor", &UserInfo::armor},
    {"cur_armor", &UserInfo::cur_armor},
    {"regen_hp", &UserInfo::regen_hp},
    {"regen_stamina", &UserInfo::regen_stamina},
    {"min_dmg", &UserInfo::min_dmg},
    {"max_dmg", &UserInfo::max_dmg},
    {"boss_dmg", &UserInfo::boss_dmg},
    {"crit_chance", &UserInfo::crit_chance},
    {"crit_power", &UserInfo::crit_power},
    {"durability", &UserInfo::durability},
    {"resist_fire", &UserInfo::resist_fire},
    {"resist_ice", &UserInfo::resist_ice},
    {"resist_poison", &UserInfo::resist_poison},
    {"resist_shock", &UserInfo::resist_shock},
    {"resist_phys", &UserInfo::resist_phys},
    {"resist_stun", &UserInfo::resist_stun},
    {"drop_wisp_w", &UserInfo::drop_wisp_w},
    {"drop_wisp_r", &UserInfo::drop_wisp_r},
    {"chance_full_res_fire", &UserInfo::chance_full_res_fire},
    {"chance_full_res_ice", &UserInfo::chance_full_res_ice},
    {"chance_full_res_poison", &UserInfo::chance_full_res_poison},
    {"chance_full_res_shock", &UserInfo::chance_full_res_shock},
    {"chance_full_res_phys", &UserInfo::chance_full_res_phys},
    {"chance_destroy_armor", &UserInfo::chance_destroy_armor},
    {"chance_evade_special_mnst_attack", &UserInfo::chance_evade_special_mnst_attack},
    {"chance_restore_hp", &UserInfo::chance_restore_hp},
    {"chance_destroy_death_mark", &UserInfo::chance_destroy_death_mark},
    {"grind_wisp_w", &UserInfo::grind_wisp_w},
    {"vampiric", &UserInfo::vampiric},
    {"dust", &UserInfo::dust},
    {"essence", &UserInfo::essence},
    {"agility", &UserInfo::agility},
    {"accuracy", &UserInfo::accuracy},
    {"precision", &UserInfo::precision},
    {"combo", &UserInfo::combo},
    {"fury", &UserInfo::fury},
    {"concentration", &UserInfo::concentration},
    {"kill_count_weak", &UserInfo::kill_count_weak},
    {"kill_count_standart", &UserInfo::kill_count_standart},
    {"kill_count_strong", &UserInfo::kill_count_strong},
    {"kill_count_champion", &UserInfo::kill_count_champion},
    {"kill_count_leader", &UserInfo::kill_count_leader},
    {"kill_count_fire", &UserInfo::kill_count_fire},
    {"kill_count_ice", &UserInfo::kill_count_ice},
    {"kill_count_poison", &UserInfo::kill_count_poison},
    {"kill_count_lightning", &UserInfo::kill_count_lightning},
    {"kill_count", &UserInfo::kill_count},
    {"dust_all_time", &UserInfo::dust_all_time},
    {"tap_count", &UserInfo::tap_count},
    {"crit_tap_count", &UserInfo::crit_tap_count},
    {"max_dmg_all_time", &UserInfo::max_dmg_all_time},
    {"count_ended_lvls", &UserInfo::count_ended_lvls},
    {"urn_slots", &UserInfo::urn_slots},
    {"card_in_arm", &UserInfo::card_in_arm},
}};

// A value that does not parse, already named by its element.
class ValueError : public platform::Error {
 public:
  using platform::Error::Error;
};

const Field* FindField(std::string_view name) {
  static const std::unordered_map<std::string_view, const Field*> by_name = [] {
    std::unordered_map<std::string_view, const Field*> m;
    for (const Field& f : kFields) m.emplace(f.name, &f);
    return m;
  }();
  auto it = by_name.find(name);
  return it == by_name.end() ? nullptr : it->second;
}

// The name as whole UTF-8 characters without control characters (line
// breaks above all, which would split the section's line, and the C1
// controls). A byte that begins no whole character is dropped alone: what is
// kept is read one whole character at a time from the name itself, so no
// drop ever joins the bytes around it into another character, and the name
// saved is the name read back. The container only reads clean UTF-8 text.
std::string NameClean(std::string_view name) {
  std::string clean;
  clean.reserve(name.size());
  const auto* p = reinterpret_cast<const unsigned char*>(name.data());
  const size_t n = name.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      if (c >= 0x20 && c != 0x7F) clean.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    size_t len = 0;
    uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1Fu;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0Fu;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07u;
    bool whole = len != 0 && i + len <= n;
    for (size_t k = 1; whole && k < len; ++k) {
      whole = (p[i + k] & 0xC0u) == 0x80u;
      cp = (cp << 6) | (p[i + k] & 0x3Fu);
    }
    whole = whole && !(len == 3 && cp < 0x800) && !(len == 4 && cp < 0x10000) && cp <= 0x10FFFF &&
            !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!whole) {
      ++i;
      continue;
    }
    if (cp > 0x9F) clean.append(name.substr(i, len));  // U+0080 to U+009F are the C1 controls
    i += len;
  }
  return clean;
}

// The name as element text: cleaned, and &, < and > escaped.
std::string NameText(std::string_view name) { return platform::escape_xml(NameClean(name)); }

// The values a save can hold that the game cannot use, brought back with a
// log line (SaveBounds): the level chain is 1-based and indexed by the levels,
// and levels far past any reachable one (amounts overflow first) would make
// the curves walk for ever at start-up; amounts and counts are never
// negative; floats are finite.
void Bound(UserInfo& user) {
  constexpr int32_t kMaxLevel = 100000;
  const UserInfo start;
  for (const Field& f : kFields) {
    const std::string where = std::string("UserInfo <") + f.name + ">";
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(user.*member)>;
          T& field = user.*member;
          if constexpr (std::is_same_v<T, int32_t>) {
            if (member == &UserInfo::cur_test_lvl || member == &UserInfo::spirit_lvl)
              field = SaveBounds::Within(field, 1, kMaxLevel, where);
            else if (member == &UserInfo::cur_test_stage)
              field = SaveBounds::AtLeast(field, 1, start.*member, where);  // 1-based too
            else
              field = SaveBounds::AtLeast(field, 0, start.*member, where);
          } else if constexpr (std::is_same_v<T, float>) {
            field = SaveBounds::Finite(field, start.*member, where);
          } else if constexpr (std::is_same_v<T, RPG::MegaInt>) {
            field = SaveBounds::Amount(field, start.*member, where);
          }
        },
        f.member);
  }
}

}  // namespace

void UserInfo::StartNewGame() {
  UserInfo fresh;
  fresh.username = std::move(username);
  fresh.essence = essence;
  fresh.dust_all_time = dust_all_time;
  fresh.kill_count_weak = kill_count_weak;
  fresh.kill_count_standart = kill_count_standart;
  fresh.kill_count_strong = kill_count_strong;
  fresh.kill_count_champion = kill_count_champion;
  fresh.kill_count_leader = kill_count_leader;
  fresh.kill_count_fire = kill_count_fire;
  fresh.kill_count_ice = kill_count_ice;
  fresh.kill_count_poison = kill_count_poison;
  fresh.kill_count_lightning = kill_count_lightning;
  fresh.kill_count = kill_count;
  fresh.m_HitCount = m_HitCount;
  fresh.tap_count = tap_count;
  fresh.crit_tap_count = crit_tap_count;
  fresh.max_dmg_all_time = max_dmg_all_time;
  fresh.count_ended_lvls = count_ended_lvls;
  fresh.urn_slots = urn_slots;
  fresh.card_in_arm = card_in_arm;
  *this = std::move(fresh);
}

std::string UserInfo::Save() const {
  std::string out = "\t<UserInfo>\n";
  out.reserve(2048);
  for (const Field& f : kFields) {
    out += "\t\t<";
    out += f.name;
    out += '>';
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(this->*member)>;
          const T& value = this->*member;
          if constexpr (std::is_same_v<T, int32_t>) {
            out += platform::format_int(value);
          } else if constexpr (std::is_same_v<T, float>) {
            out += platform::format_float(value);
          } else if constexpr (std::is_same_v<T, RPG::MegaInt>) {
            out += value.ToSaveString();
          } else {
            out += NameText(value);
          }
        },
        f.member);
    out += "</";
    out += f.name;
    out += ">\n";
  }
  out += "\t</UserInfo>\n\n";
  return out;
}

void UserInfo::Load(std::string_view _text) {
  // Read into a copy: a value that fails to parse leaves the record whole.
  UserInfo loaded = *this;
  const Field* current = nullptr;
  platform::XmlWalker walker;
  walker.start = [&](std::string_view name) { current = FindField(name); };
  walker.end = [&](std::string_view) { current = nullptr; };
  walker.text = [&](std::string_view text) {
    if (!current) return;
    try {
      std::visit(
          [&](auto member) {
            using T = std::remove_cvref_t<decltype(loaded.*member)>;
            T& field = loaded.*member;
            if constexpr (std::is_same_v<T, int32_t>) {
              field = platform::parse_int(text);
            } else if constexpr (std::is_same_v<T, float>) {
              field = platform::parse_float(text);
            } else if constexpr (std::is_same_v<T, RPG::MegaInt>) {
              field = RPG::MegaInt::Parse(text);
            } else {
              // Read as it is written: a name of nothing but controls and
              // blanks, which would be written empty, keeps the name.
              std::string clean = NameClean(text);
              if (clean.find_first_not_of(" \t") != std::string::npos) field = std::move(clean);
            }
          },
          current->member);
    } catch (const std::exception& e) {
      throw ValueError(std::string("UserInfo <") + current->name + ">: " + e.what());
    }
  };
  try {
    platform::walk_xml(_text, walker);
  } catch (const ValueError&) {
    throw;
  } catch (const platform::Error& e) {
    throw platform::Error(std::string("UserInfo: ") + e.what());
  }
  Bound(loaded);
  *this = std::move(loaded);
}
