/*
 * Holds the rules of one stone: its prices, its experience, and how upgrading wears it and
 * repairing restores it. UpLevel and the two repairs change only the stone and charge nothing;
 * their result tells whether it broke or was mended on that call. The prices and the experience
 * need are cached and grow by factors, so they depend on the steps taken so far.
 */
#include "game/giftstones/InvSlot.h"

#include <array>
#include <vector>

#include "engine/engine.h"
#include "game/giftstones/GiftstonesServices.h"
#include "platform/random.h"

using RPG::MegaInt;

namespace {

const std::array<InvSlot::RarityRow, kRarities> kRarityTable = {{
    {1, 15, 100, 10, 15, 25},
    {2, 20, 800, 15, 20, 50},
    {3, 25, 2000, 20, 25, 100},
    {5, 30, 4000, 25, 30, 200},
    {10, 40, 9000, 30, 40, 400},
    {13, 50, 20000, 40, 50, 600},
}};

// g−1 zero groups, then `top`.
MegaInt Price(int top, int groups) {
  // There must be at least one group, as back() needs an element. Price(75, 2) builds the groups
  // {0, 75}.
  std::vector<int32_t> nums(static_cast<size_t>(groups), 0);
  nums.back() = top;
  return MegaInt(nums);
}

platform::Random& EngineRandom() { return engine::Engine::current().random(); }

}  // namespace

const InvSlot::RarityRow& InvSlot::Rarity(int _rare) {
  // Callers keep the rarity in range; anything else reads as common.
  return kRarityTable[_rare >= 0 && _rare < kRarities ? static_cast<size_t>(_rare) : 0];
}

MegaInt InvSlot::StartUpgradePrice(int _rare) { return Price(75, Rarity(_rare).groups); }

MegaInt InvSlot::BaseRepairPrice(int _rare) { return Price(50, Rarity(_rare).groups); }

InvSlot::InvSlot(int _id, int _rare, int _equip_slot, bool _broken, int _lvl)
    : id(_id), lvl(_lvl), exp{0}, equip_slot(_equip_slot), rare(_rare), broken(_broken) {
  cache_price_up = StartUpgradePrice(_rare);
  cache_price_up2 = BaseRepairPrice(_rare);
  // The first dust repair of a new stone already costs the base price × 1.05.
  UpRepairPrice();
  cache_exp = MegaInt{0, 100};
  cache_lvl = 1;
  // Level 1 gives 50 and level 10 gives 68.
  max_strength = 2 * lvl + 48;
  strength = broken ? 0 : max_strength;
  max_lvl = Rarity(_rare).max_lvl;
  power = Rarity(_rare).power;
}

// Below onboarding state 15 an essence repair costs 1, whatever the rarity.
int InvSlot::RepairPrice2For(int _rare, int _flow_state) {
  return _flow_state < 15 ? 1 : Rarity(_rare).essence_price;
}

int InvSlot::GetRepairPrice2() const { return RepairPrice2For(rare, GiftstonesServices::Current().FlowState()); }

MegaInt InvSlot::GetXPTable() {
  // Once per change of level, however far the level moved.
  if (lvl != cache_lvl) {
    cache_lvl = lvl;
    cache_exp = cache_exp * 1.6f;
  }
  return cache_exp;
}

void InvSlot::UpPrice() { cache_price_up = cache_price_up * 1.066f; }

void InvSlot::UpRepairPrice() { cache_price_up2 = cache_price_up2 * 1.05f; }

// Goes back to the plain base price, without the 1.05 that the constructor adds.
void InvSlot::ResetPriceForRepair() { cache_price_up2 = BaseRepairPrice(rare); }

bool InvSlot::UpLevel(platform::Random& random) {
  if (broken || lvl == max_lvl) return false;
  const float r = random.range(0.05f, 0.1f);
  exp = exp + GetXPTable() * r;
  bool broke = false;
  strength -= random.range_inclusive(1, 5);
  if (strength <= 0) {
    strength = 0;
    broken = true;
    broke = true;
  }
  // The rest runs on the step that broke the stone too.
  const MegaInt need = GetXPTable();
  // At most one level is gained per call and the surplus is kept: with a need of 100, 103
  // experience leaves 3.
  if (exp >= need) {
    exp = exp - need;
    max_strength = 2 * lvl + 48;
    lvl += 1;
  }
  const RarityRow& row = Rarity(rare);
  power += random.range_inclusive(row.gain_min, row.gain_max);
  UpPrice();
  return broke;
}

bool InvSlot::UpLevel() { return UpLevel(EngineRandom()); }

// Adds 1 to 3 strength, capped at the maximum, and a broken stone stays broken until it is full.
// From 0 to 50 that takes between 17 and 50 calls.
bool InvSlot::Repair(platform::Random& random) {
  if (!broken && strength == max_strength) return false;
  strength += random.range_inclusive(1, 3);
  bool mended = false;
  if (strength >= max_strength) {
    strength = max_strength;
    if (broken) {
      broken = false;
      mended = true;
    }
  }
  // Raised also when the stone stays broken.
  UpRepairPrice();
  return mended;
}

bool InvSlot::Repair() { return Repair(EngineRandom()); }

// Fills the strength in one step and leaves the dust repair price alone. The result is true only
// if the stone was broken.
bool InvSlot::Repair2() {
  if (strength == max_strength) return false;
  strength = max_strength;
  if (!broken) return false;
  broken = false;
  return true;
}
