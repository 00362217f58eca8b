// The one table of the 46 characteristics. Everything the character sheet does
// per characteristic reads it: the name table, the sign bonus lists (canonical
// key and element), the sign rule that turns a base set and a mask into a sign
// set, the copies between the player record and the sets, and the element
// order of the sign manager's save section. Rows are in that save order.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/character/RPGCharacteristics.h"
#include "game/core/UserInfo.h"

enum class CharKind : uint8_t { Mega, Float };

// How a sign set's value comes from the base set b, the sign mask m and the
// soul's hit-point factor h.
enum class SignRule : uint8_t {
  HpWithSoul,       // (b.hp × h) × (1 + m.hp)
  ArmorFromHp,      // b.hp × m.armor: armour is measured on hit points
  Scale,            // b.X × (1 + m.X)
  ScaleByDmg,       // b.max_dmg × (1 + m.dmg): one fraction for both ends of the range
  ElementOfMinDmg,  // b.min_dmg × m.X: elemental damage exists only through the mask
  Keep,             // b.X
  Add,              // b.X + m.X
};

struct CharacteristicInfo {
  int id;            // the name table's number, 0 to 45
  const char* key;   // field name, name table key and save element name
  CharKind kind;
  RPG::MegaInt RPGCharacteristics::*mega;
  float RPGCharacteristics::*real;
  RPG::MegaInt UserInfo::*user_mega;
  float UserInfo::*user_real;
  // The characteristic's own mask field and its element name in a mask block;
  // none for max_dmg and combo.
  float RPGCharacteristicMask::*mask;
  const char* mask_key;
  // Key of the sign bonus list entry a bonus is filed under; none for the
  // characteristics whose bonuses change nothing (regen_stamina, max_dmg, combo).
  const char* canonical;
  int element;  // 0 none, 1 fire, 2 ice, 3 poison, 4 shock
  SignRule rule;
  bool clamp_at_zero;  // a bonus never takes hp, armor or stamina below 0
};

constexpr int kCharacteristicCount = 46;
constexpr int kMaskFieldCount = 44;

// In save order.
extern const std::array<CharacteristicInfo, kCharacteristicCount> kCharacteristics;
// The row of an id 0 to 45.
const CharacteristicInfo& CharacteristicById(int id);

// The name table's other names: "dmg" (min_dmg), "hold_dmg" (hold_power),
// "crit_strength" (crit_power).
struct CharacteristicAlias {
  const char* key;
  int id;
};
extern const std::array<CharacteristicAlias, 3> kCharacteristicAliases;

// Ids whose bonuses are ignored.
constexpr bool IsIgnoredBonusId(int id) { return id == 3 || id == 6 || id == 23; }
