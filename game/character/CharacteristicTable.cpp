/*
 * Describes every characteristic as one row of data, so that code elsewhere can loop over rows
 * instead of naming fields. A row ties an id and a key to member pointers into the base set, the
 * player record and the sign mask, and adds the rule that combines them. Two small builders fill
 * the rows and leave the pointers of the other number type null. The array's order and the ids are
 * independent: loops over the array follow the save order, while CharacteristicById goes through
 * an index built from the same rows.
 */
#include "game/character/CharacteristicTable.h"

#include <stdexcept>
#include <string>

namespace {
using C = RPGCharacteristics;
using U = UserInfo;
using M = RPGCharacteristicMask;

// Builds a row for a MegaInt characteristic. The values are positional and must follow the member
// order of CharacteristicInfo; the two nullptrs fill real and user_real. Code using a row must
// check kind before it picks a member pointer, because going through a null one is undefined
// behaviour. Only the hp, stamina and armor rows pass true for clamp.
constexpr CharacteristicInfo Mega(int id, const char* key, RPG::MegaInt C::*field, RPG::MegaInt U::*user,
                                  float M::*mask, const char* mask_key, const char* canonical, int element,
                                  SignRule rule, bool clamp = false) {
  return {id, key, CharKind::Mega, field, nullptr, user, nullptr, mask, mask_key, canonical, element, rule, clamp};
}

// The float counterpart: here mega and user_mega are null. It takes no clamp argument, so a float
// row is never marked for clamping at zero.
constexpr CharacteristicInfo Real(int id, const char* key, float C::*field, float U::*user, float M::*mask,
                                  const char* mask_key, const char* canonical, int element, SignRule rule) {
  return {id, key, CharKind::Float, nullptr, field, nullptr, user, mask, mask_key, canonical, element, rule, false};
}

}  // namespace

// Position is not id: stamina has id 2 but stands second, before armor with id 1. Moving a row
// changes the save order; changing an id changes what CharacteristicById returns. The ids must
// cover 0 to 45 once each. min_dmg and max_dmg share the mask field dmg: the first row owns it,
// and the second has no mask and reaches it through ScaleByDmg, so a mask of 0.5 turns 10–20 into
// 15–30. The rows with a null canonical key are ids 3, 6 and 23, and IsIgnoredBonusId must list
// the same ones.
const std::array<CharacteristicInfo, kCharacteristicCount> kCharacteristics = {{
    Mega(0, "hp", &C::hp, &U::hp, &M::hp, "hp", "hp", 0, SignRule::HpWithSoul, true),
    Mega(2, "stamina", &C::stamina, &U::stamina, &M::stamina, "stamina", "stamina", 0, SignRule::Scale, true),
    Mega(1, "armor", &C::armor, &U::armor, &M::armor, "armor", "armor", 0, SignRule::ArmorFromHp, true),
    Real(4, "regen_hp", &C::regen_hp, &U::regen_hp, &M::regen_hp, "regen_hp", "regen_hp", 0, SignRule::Add),
    Real(3, "regen_stamina", &C::regen_stamina, &U::regen_stamina, &M::regen_stamina, "regen_stamina", nullptr, 0, SignRule::Add),
    Mega(5, "min_dmg", &C::min_dmg, &U::min_dmg, &M::dmg, "dmg", "dmg", 0, SignRule::Scale),
    Mega(6, "max_dmg", &C::max_dmg, &U::max_dmg, nullptr, nullptr, nullptr, 0, SignRule::ScaleByDmg),
    Real(16, "boss_dmg", &C::boss_dmg, &U::boss_dmg, &M::boss_dmg, "boss_dmg", "boss_dmg", 0, SignRule::Scale),
    Real(17, "hold_power", &C::hold_power, &U::hold_power, &M::hold_power, "hold_power", "hold_power", 0, SignRule::Scale),
    Mega(7, "dmg_fire", &C::dmg_fire, &U::dmg_fire, &M::dmg_fire, "dmg_fire", "dmg_fire", 1, SignRule::ElementOfMinDmg),
    Mega(8, "dmg_ice", &C::dmg_ice, &U::dmg_ice, &M::dmg_ice, "dmg_ice", "dmg_ice", 2, SignRule::ElementOfMinDmg),
    Mega(9, "dmg_poison", &C::dmg_poison, &U::dmg_poison, &M::dmg_poison, "dmg_poison", "dmg_poison", 3, SignRule::ElementOfMinDmg),
    Mega(10, "dmg_shock", &C::dmg_shock, &U::dmg_shock, &M::dmg_shock, "dmg_shock", "dmg_shock", 4, SignRule::ElementOfMinDmg),
    Real(11, "special_fire", &C::special_fire, &U::special_fire, &M::special_fire, "special_fire", "special_fire", 1, SignRule::Add),
    Real(12, "special_ice", &C::special_ice, &U::special_ice, &M::special_ice, "special_ice", "special_ice", 2, SignRule::Add),
    Real(13, "special_poison", &C::special_poison, &U::special_poison, &M::special_poison, "special_poison", "special_poison", 3, SignRule::Add),
    Real(14, "special_shock", &C::special_shock, &U::special_shock, &M::special_shock, "special_shock", "special_shock", 4, SignRule::Add),
    Real(15, "special_stun", &C::special_stun, &U::special_stun, &M::special_stun, "special_stun", "special_stun", 0, SignRule::Add),
    Mega(18, "crit_chance", &C::crit_chance, &U::crit_chance, &M::crit_chance, "crit_chance", "crit_chance", 0, SignRule::Scale),
    Mega(19, "crit_power", &C::crit_power, &U::crit_power, &M::crit_power, "crit_power", "crit_power", 0, SignRule::Scale),
    Mega(20, "durability", &C::durability, &U::durability, &M::durability, "durability", "durability", 0, SignRule::Scale),
    Mega(24, "agility", &C::agility, &U::agility, &M::agility, "agility", "agility", 0, SignRule::Scale),
    Mega(26, "accuracy", &C::accuracy, &U::accuracy, &M::accuracy, "accuracy", "accuracy", 0, SignRule::Scale),
    Mega(25, "precision", &C::precision, &U::precision, &M::precision, "precision", "precision", 0, SignRule::Scale),
    Mega(21, "concentration", &C::concentration, &U::concentration, &M::concentration, "concentration", "concentration", 0, SignRule::Scale),
    Mega(22, "fury", &C::fury, &U::fury, &M::fury, "fury", "fury", 0, SignRule::Scale),
    Real(23, "combo", &C::combo, &U::combo, nullptr, nullptr, nullptr, 0, SignRule::Keep),
    Real(27, "resist_fire", &C::resist_fire, &U::resist_fire, &M::resist_fire, "resist_fire", "resist_fire", 1, SignRule::Add),
    Real(28, "resist_ice", &C::resist_ice, &U::resist_ice, &M::resist_ice, "resist_ice", "resist_ice", 2, SignRule::Add),
    Real(29, "resist_poison", &C::resist_poison, &U::resist_poison, &M::resist_poison, "resist_poison", "resist_poison", 3, SignRule::Add),
    Real(30, "resist_shock", &C::resist_shock, &U::resist_shock, &M::resist_shock, "resist_shock", "resist_shock", 4, SignRule::Add),
    Real(32, "resist_phys", &C::resist_phys, &U::resist_phys, &M::resist_phys, "resist_phys", "resist_phys", 0, SignRule::Add),
    Real(31, "resist_stun", &C::resist_stun, &U::resist_stun, &M::resist_stun, "resist_stun", "resist_stun", 0, SignRule::Add),
    Real(33, "drop_wisp_w", &C::drop_wisp_w, &U::drop_wisp_w, &M::drop_wisp_w, "drop_wisp_w", "drop_wisp_w", 0, SignRule::Add),
    Real(34, "drop_wisp_r", &C::drop_wisp_r, &U::drop_wisp_r, &M::drop_wisp_r, "drop_wisp_r", "drop_wisp_r", 0, SignRule::Add),
    Real(35, "chance_full_res_fire", &C::chance_full_res_fire, &U::chance_full_res_fire, &M::chance_full_res_fire, "chance_full_res_fire", "chance_full_res_fire", 1, SignRule::Add),
    Real(36, "chance_full_res_ice", &C::chance_full_res_ice, &U::chance_full_res_ice, &M::chance_full_res_ice, "chance_full_res_ice", "chance_full_res_ice", 2, SignRule::Add),
    Real(37, "chance_full_res_poison", &C::chance_full_res_poison, &U::chance_full_res_poison, &M::chance_full_res_poison, "chance_full_res_poison", "chance_full_res_poison", 3, SignRule::Add),
    Real(38, "chance_full_res_shock", &C::chance_full_res_shock, &U::chance_full_res_shock, &M::chance_full_res_shock, "chance_full_res_shock", "chance_full_res_shock", 4, SignRule::Add),
    Real(39, "chance_full_res_phys", &C::chance_full_res_phys, &U::chance_full_res_phys, &M::chance_full_res_phys, "chance_full_res_phys", "chance_full_res_phys", 0, SignRule::Add),
    Real(40, "chance_destroy_armor", &C::chance_destroy_armor, &U::chance_destroy_armor, &M::chance_destroy_armor, "chance_destroy_armor", "chance_destroy_armor", 0, SignRule::Add),
    Real(41, "chance_evade_special_mnst_attack", &C::chance_evade_special_mnst_attack, &U::chance_evade_special_mnst_attack, &M::chance_evade_special_mnst_attack, "chance_evade_special_mnst_attack", "chance_evade_special_mnst_attack", 0, SignRule::Add),
    Real(42, "chance_restore_hp", &C::chance_restore_hp, &U::chance_restore_hp, &M::chance_restore_hp, "chance_restore_hp", "chance_restore_hp", 0, SignRule::Add),
    Real(43, "chance_destroy_death_mark", &C::chance_destroy_death_mark, &U::chance_destroy_death_mark, &M::chance_destroy_death_mark, "chance_destroy_death_mark", "chance_destroy_death_mark", 0, SignRule::Add),
    Real(44, "grind_wisp_w", &C::grind_wisp_w, &U::grind_wisp_w, &M::grind_wisp_w, "grind_wisp_w", "grind_wisp_w", 0, SignRule::Add),
    Real(45, "vampiric", &C::vampiric, &U::vampiric, &M::vampiric, "vampiric", "vampiric", 0, SignRule::Add),
}};

// None of these names is the key of a row, so a search by row key alone would miss them. Each id
// must belong to an existing row; "dmg" leads to the row whose mask and canonical keys are also
// "dmg".
const std::array<CharacteristicAlias, 3> kCharacteristicAliases = {{
    {"dmg", 5}, {"hold_dmg", 17}, {"crit_strength", 19}}};

namespace {

// Reorders the rows by id without copying them. The pointers stay valid because the table lives as
// long as the program.
struct IdIndex {
  std::array<const CharacteristicInfo*, kCharacteristicCount> rows{};
  IdIndex() {
    // The write is unchecked, so an id outside 0 to 45 would land beyond the array. A duplicate id
    // would replace the earlier row and leave some other id with a null pointer.
    for (const CharacteristicInfo& row : kCharacteristics) rows[static_cast<size_t>(row.id)] = &row;
  }
};

}  // namespace

// Id 1 returns the armor row, although it stands third in the table. The reference points into the
// table itself, so callers may keep it.
const CharacteristicInfo& CharacteristicById(int id) {
  // Built on the first call and reused afterwards; the language guarantees that this happens once
  // even when threads race.
  static const IdIndex index;
  // Checked while the id is still signed: cast to size_t, −1 would become a huge index.
  if (id < 0 || id >= kCharacteristicCount) throw std::out_of_range("characteristic id out of range: " + std::to_string(id));
  return *index.rows[static_cast<size_t>(id)];
}
