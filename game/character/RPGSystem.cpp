// RPGSystem's growth half: the reset, the purchases and their recipes, the
// step rules, the spirit level and the enemy curves. Every curve is a cache
// advanced one step at a time; the numbers here are the game's balance.
#include "game/character/RPGSystem.h"

#include "engine/engine.h"
#include "game/character/CharacterContext.h"
#include "game/character/RPGSignManager.h"
#include "game/character/Scaled.h"
#include "game/core/UserInfo.h"

using RPG::MegaInt;

namespace {

platform::Random& Rng() { return engine::Engine::current().random(); }

}  // namespace

// Looks the manager up on first use and again whenever the held reference has become null, so
// callers can always dereference the result.
RPGSignManager& RPGSystem::Signs() const {
  if (RPGSignManager* signs = sign_manager_.get()) return *signs;
  sign_manager_ = RPGSignManager::Instance();
  return *sign_manager_;
}

// A live reference to the base set that every growth step writes to. Such a change reaches the
// sign sets and the player record only through the sign manager's UpdateCache.
RPGCharacteristics& RPGSystem::Base() const { return Signs().characteristics[3]; }

// ----- reset -----

void RPGSystem::UpdateParamsCache(bool _start_new_game) {
  // Puts the step sizes, level counters and enemy curves held in RPGSystemState back to their
  // defaults; cache_regen_hp is cleared separately. This comes first so that the calls below work
  // on the reset values.
  static_cast<RPGSystemState&>(*this) = RPGSystemState();
  cache_regen_hp = MegaInt();
  UpdateCritCache();
  CharacterContext::Current().InitAfterLoadRPGSystem(_start_new_game);
}

// ----- purchases -----

void RPGSystem::UpSpiritParam(int _id, int _val) {
  // 0 buys vigor, 1 dexterity and 2 willpower; another id returns before any dust is spent.
  if (_id < 0 || _id > 2) return;
  for (int i = 0; i < _val; ++i) {
    // A repetition the dust does not cover is skipped; the rest still run.
    if (!(CharacterContext::Current().User().dust >= chache_cost_characteristic)) continue;
    // Sent before Buy, because the purchase raises the price and the event must carry the one
    // actually paid. With dust 210, price 100 and factor 1.05, the first purchase leaves 110
    // against a price of 105, the second leaves 5, and a third is skipped.
    SendEvent(2, chache_cost_characteristic.ToString());
    Buy(_id);
  }
}

// Does not check the dust itself; UpSpiritParam has to do that before each call.
void RPGSystem::Buy(int _id) {
  switch (_id) {
    case 0: UpVigor(); break;
    case 1: UpDexterity(); break;
    case 2: UpWillPower(); break;
    default: break;
  }
}

void RPGSystem::UpVigor() {
  CharacterContext& context = CharacterContext::Current();
  // Paid before UpCostCharacteristic, which would otherwise make this purchase cost the next one's
  // price.
  context.User().dust.operatorMinusAssing(chache_cost_characteristic);
  UpCostCharacteristic();
  // The arguments differ in meaning. For damage, hit points and the two crit steps they select a
  // bonus size; for fury, concentration and durability they are repetitions; for precision,
  // agility and accuracy they enter one growth factor.
  UpDamage(3);
  UpFury(6);
  UpConcentration(1);
  UpCritChanse(0);
  UpCritStrength(2);
  UpDurability(3);
  UpPrecision(1);
  UpHP(3);
  // The crit steps have already rebuilt the sign sets twice, but durability, precision and hit
  // points have changed in the base set since, so a last rebuild is needed.
  Signs().UpdateCache();
  // After the recipe: the crit cache computed inside it sees the level before this one.
  context.User().vigor += 1;
  context.AddAchiv(UP_VIG, 1);
  SendEvent(4, "");
}

// Follows the same order as UpVigor: pay, raise the price, grow the base set, rebuild, then count
// the level. Of the three recipes only this one raises agility.
void RPGSystem::UpDexterity() {
  CharacterContext& context = CharacterContext::Current();
  context.User().dust.operatorMinusAssing(chache_cost_characteristic);
  UpCostCharacteristic();
  UpDamage(2);
  UpFury(1);
  UpConcentration(6);
  UpCritChanse(2);
  UpCritStrength(0);
  UpDurability(1);
  UpAgility(2);
  UpPrecision(2);
  UpAccuracy(1);
  UpHP(2);
  Signs().UpdateCache();
  context.User().dexterity += 1;
  context.AddAchiv(UP_DEX, 1);
  SendEvent(4, "");
}

// A crit type of 0 is not a skipped step: the crit values still grow by the plain step, just
// without an extra share.
void RPGSystem::UpWillPower() {
  CharacterContext& context = CharacterContext::Current();
  context.User().dust.operatorMinusAssing(chache_cost_characteristic);
  UpCostCharacteristic();
  UpDamage(1);
  UpFury(2);
  UpConcentration(4);
  UpCritChanse(0);
  UpCritStrength(0);
  UpDurability(2);
  UpPrecision(2);
  UpAccuracy(3);
  UpHP(1);
  Signs().UpdateCache();
  context.User().willpower += 1;
  context.AddAchiv(UP_WILL, 1);
  SendEvent(4, "");
}

void RPGSystem::UpCostCharacteristic() {
  // Steep while the player is being taught, gentle afterwards.
  const float factor = CharacterContext::Current().FlowState() <= 29 ? 1.45f : 1.05f;
  // A price of 100 becomes 145 up to flow state 29 and 105 from 30 on.
  chache_cost_characteristic = chache_cost_characteristic * factor;
  chache_lvl_characteristic += 1;
}

// ----- growth steps -----

MegaInt RPGSystem::ExtraShare(const MegaInt& _step, int _type) const {
  // Types 0 and 4 get no extra. For a step of 10, type 3 adds 7, so the caller's total gain is 17.
  switch (_type) {
    case 3: return _step * 0.7f;
    case 2: return _step * 0.5f;
    case 1: return _step * 0.3f;
    default: return MegaInt();
  }
}

// `n` is the level being reached, not the one left: step 49 still grows by 5%, step 50 by 2%. The
// previews use this function too, so they follow the same bands as the real growth.
float RPGSystem::BandFactor(int n) {
  if (n <= 49) return 1.05f;
  if (n <= 99) return 1.02f;
  if (n <= 199) return 1.01f;
  return 1.005f;
}

void RPGSystem::UpDamage(int _type) {
  // The step rises by 1 at levels 5, 10 and so on to 30, by 1% at even levels from 32 to 150, and
  // by 2% at every level after that. The base range grows on every call, even when the step itself
  // stays put.
  const int n = ++cache_dmg_lvl;
  if (n <= 30) {
    if (n % 5 == 0) ++cache_dmg;
  } else if (n <= 150) {
    if (n % 2 == 0) cache_dmg = cache_dmg * 1.01f;
  } else {
    cache_dmg = cache_dmg * 1.02f;
  }
  const MegaInt extra = ExtraShare(cache_dmg, _type);
  // The soul's damage levels replayed after a rebirth leave the step at 2.
  if (_type == 4) cache_dmg = MegaInt{2};
  // The minimum gets a random part of the gain and the maximum all of it, so the range tends to
  // widen. Up to level 50 a gain of 10 adds roughly 5 to 10 to the minimum; later it adds 9 to 10.
  const float low = n <= 50 ? 0.5f : 0.9f;
  const MegaInt gain = cache_dmg + extra;
  RPGCharacteristics& base = Base();
  base.min_dmg = base.min_dmg + gain * Rng().range(low, 1.0f);
  base.max_dmg = base.max_dmg + gain;
}

void RPGSystem::UpHP(int _type) {
  // Type 0 is the spirit level's step and 1 to 3 are the purchases'. An unknown type keeps the
  // factor at 1.
  float factor = 1.0f;
  switch (_type) {
    case 0: factor = 1.015f; break;
    case 1: factor = 1.018f; break;
    case 2: factor = 1.028f; break;
    case 3: factor = 1.038f; break;
    default: break;
  }
  RPGCharacteristics& base = Base();
  base.hp = base.hp * factor;
}

void RPGSystem::UpFury(int _count) {
  RPGCharacteristics& base = Base();
  for (int i = 0; i < _count; ++i) {
    // Levels advance one by one, so a single call can cross a band. Six steps from level 47 grow
    // fury by 5% at 48 and 49 and by 2% at 50 to 53, with max_fury rising once at 50.
    const int n = ++cache_fury_lvl;
    if (n % 10 == 0) max_fury += 0.1f;
    base.fury = base.fury * BandFactor(n);
  }
}

void RPGSystem::UpConcentration(int _count) {
  RPGCharacteristics& base = Base();
  for (int i = 0; i < _count; ++i) {
    const int n = ++cache_conc_lvl;
    if (n % 8 == 0) base.combo += 0.5f;
    // The battle divides by the meter's size: it never drops below 1.
    if (n % 512 == 0 && max_concentr1 > 1) max_concentr1 -= 1;
    // The test looks at the value before the drop, so 4 becomes 2 while 3 stays.
    if (max_concentr2 > 3 && n % 3328 == 0) max_concentr2 -= 2;
    base.concentration = base.concentration * BandFactor(n);
  }
}

void RPGSystem::UpDurability(int _count) {
  RPGCharacteristics& base = Base();
  for (int i = 0; i < _count; ++i) {
    const int n = ++cache_durability_lvl;
    if (n % 10 == 0) {
      // The upper bound is exclusive: 0 to 4 are the named cases and 5 falls to default, the
      // physical resistance. One resistance grows per ten levels.
      switch (Rng().range_exclusive(0, 6)) {
        case 0: base.resist_fire += 0.002f; break;
        case 1: base.resist_ice += 0.002f; break;
        case 2: base.resist_poison += 0.002f; break;
        case 3: base.resist_shock += 0.002f; break;
        case 4: base.resist_stun += 0.002f; break;
        default: base.resist_phys += 0.002f; break;
      }
    }
    base.durability = base.durability * BandFactor(n);
  }
}

void RPGSystem::UpCritChanse(int _type) {
  const int n = ++cache_crit_chanse_lvl;
  // The step grows by 1 at levels 5, 10, 15 and 20, then only at every tenth level: by 30% from 30
  // to 70 and by 34% from 80. Between those levels the unchanged step is still added to the base.
  if (n <= 20) {
    if (n % 5 == 0) ++cache_crit_chanse_abs;
  } else if (n % 10 == 0) {
    cache_crit_chanse_abs = cache_crit_chanse_abs * (n <= 70 ? 1.3f : 1.34f);
  }
  RPGCharacteristics& base = Base();
  base.crit_chance = base.crit_chance + cache_crit_chanse_abs + ExtraShare(cache_crit_chanse_abs, _type);
  // Copies the new crit chance into the player record before UpdateCritCache runs.
  Signs().UpdateCache();
  UpdateCritCache();
}

void RPGSystem::UpCritStrength(int _type) {
  const int n = ++cache_crit_strength_lvl;
  if (n <= 20) {
    if (n % 5 == 0) ++cache_crit_strength;
  } else if (n % 10 == 0) {
    // Strength grows more slowly than chance: 3% at levels 30 to 70, then 10% at each tenth level.
    cache_crit_strength = cache_crit_strength * (n <= 70 ? 1.03f : 1.1f);
  }
  RPGCharacteristics& base = Base();
  base.crit_power = base.crit_power + cache_crit_strength + ExtraShare(cache_crit_strength, _type);
  Signs().UpdateCache();
  UpdateCritCache();
}

void RPGSystem::UpPrecision(int _count) {
  RPGCharacteristics& base = Base();
  // One multiplication per call, with no level counter: a count of 1 gives 1.051 and 2 gives
  // 1.052, so the count hardly matters here.
  base.precision = base.precision * (1.05f + 0.001f * static_cast<float>(_count));
}

void RPGSystem::UpAgility(int _count) {
  RPGCharacteristics& base = Base();
  // The count weighs more than in UpPrecision: 2 gives a factor of 1.08.
  base.agility = base.agility * (1.05f + 0.015f * static_cast<float>(_count));
}

void RPGSystem::UpAccuracy(int _count) {
  RPGCharacteristics& base = Base();
  base.accuracy = base.accuracy * (1.05f + 0.015f * static_cast<float>(_count));
}

// Replays the coming UpConcentration steps on a copy, leaving the base and the level untouched.
// The + 1 matches the increment made there before the factor is chosen. A count of 0 returns the
// current amount.
MegaInt RPGSystem::GetConcentrationCache(int _count) const {
  MegaInt v = Base().concentration;
  for (int i = 0; i < _count; ++i) v.operatorMultipleOnFloat(BandFactor(cache_conc_lvl + i + 1));
  return v;
}

MegaInt RPGSystem::GetFuryCache(int _count) const {
  MegaInt v = Base().fury;
  for (int i = 0; i < _count; ++i) v.operatorMultipleOnFloat(BandFactor(cache_fury_lvl + i + 1));
  return v;
}

// ----- spirit level -----

const MegaInt& RPGSystem::GetXPSpiritLvlTable() {
  const int spirit_lvl = CharacterContext::Current().User().spirit_lvl;
  // Advances one step when the level differs, however far it has moved, so it relies on being
  // called after each level gained. From no table it gives 75, then 120, then 192.
  if (chache_spirit_lvl == spirit_lvl) return chache_spirit_lvl_table_xp;
  chache_spirit_lvl = spirit_lvl;
  // A table saved before the first level-up reads back as [0]: that is no
  // table yet either, not a level worth zero experience.
  if (chache_spirit_lvl_table_xp <= 0)
    chache_spirit_lvl_table_xp = MegaInt{75};
  else
    chache_spirit_lvl_table_xp = chache_spirit_lvl_table_xp * 1.6f;
  return chache_spirit_lvl_table_xp;
}

float RPGSystem::UpSpiritLevel(const MegaInt& _exp) {
  CharacterContext& context = CharacterContext::Current();
  UserInfo& user = context.User();
  user.spirit_xp.operatorPlusAssing(_exp);
  if (user.spirit_xp >= GetXPSpiritLvlTable()) {
    // The level must rise after this subtraction, since the table moves on as soon as it sees a
    // new level. With 60 experience, 40 gained and a table of 75, 25 remain; the next table is
    // 120, and the result is measured as 25 against 120.
    user.spirit_xp.operatorMinusAssing(GetXPSpiritLvlTable());
    user.spirit_lvl += 1;
    // At most one level per call: the rest of the experience waits whole for
    // the next call. It takes the new table's length only to gain zero top
    // groups, never to lose groups that hold experience.
    const int length = GetXPSpiritLvlTable().Length();
    if (length <= RPG::MegaInt::MEGA_INT_LENGTH && length > user.spirit_xp.Length()) user.spirit_xp.Length(length);
    UpDamage(0);
    UpHP(0);
    // Brings the raised maximum into the player record before RestoreUserHP is called.
    Signs().UpdateCache();
    context.RestoreUserHP();
    SendEvent(1, "");
  }
  return GetMegaIntPercent(user.spirit_xp, GetXPSpiritLvlTable());
}

// ----- enemy curves -----

float RPGSystem::EnemyHPFactor(int n) {
  if (n <= 29) return 1.3f;
  if (n <= 39) {
    // This band is computed in double precision from float inputs.
    const float t = static_cast<float>(n) * 0.001f;
    // At level 30 this gives 1.07 + 0.4 * 0.0009 = 1.07036, and at 39 about 1.0706, so the band is
    // nearly flat.
    const double td = static_cast<double>(t);
    return static_cast<float>(static_cast<double>(1.07f) + static_cast<double>(0.4f) * (td * td));
  }
  return 1.015f;
}

namespace {

// Not a steady decline: growth falls to 7% for levels 13 to 24, jumps to 20% for 25 to 149 and
// eases again after that.
float EnemyDamageFactor(int n) {
  if (n <= 12) return 1.14f;
  if (n <= 24) return 1.07f;
  if (n <= 149) return 1.2f;
  if (n <= 499) return 1.15f;
  return 1.06f;
}

}  // namespace

// The reduction applies to the returned amount and never to the cache, so changing adventure does
// not disturb the curve.
MegaInt RPGSystem::EnemyHPForAdventure(const MegaInt& _hp) const {
  if (CharacterContext::Current().CurAdventure() == Forgotten_bound) return _hp * 0.7f;
  return _hp;
}

// Also advances the enemy's agility and damage, which GetEnemyDamage then reads. Asking for a
// lower level than the cached one does not go back; it returns the cached amount.
MegaInt RPGSystem::GetEnemyHP(int _cur_lvl) {
  platform::Random& random = Rng();
  while (cache_enemy_lvl < _cur_lvl) {
    const int n = ++cache_enemy_lvl;
    cache_enemy_hp.operatorMultipleOnFloat(EnemyHPFactor(n));
    if (n % 5 == 0) cache_enemy_agility.operatorMultipleOnFloat(1.25f);
    const float d = EnemyDamageFactor(n);
    // The random factor is multiplied into the cache for good, so the minimum gradually falls
    // behind the maximum as levels pass.
    cache_en_dmg_min.operatorMultipleOnFloat(random.range(0.99f, 1.0f) * d);
    cache_en_dmg_max.operatorMultipleOnFloat(d);
  }
  return EnemyHPForAdventure(cache_enemy_hp);
}

MegaInt RPGSystem::PeekEnemyHP(int _lvl) const {
  // What GetEnemyHP(_lvl) would return: the caches never go back, so a level
  // at or below the cached one reads the cache.
  MegaInt hp = cache_enemy_hp;
  // Draws no random numbers and leaves the other curves alone, so looking ahead does not change
  // later enemies.
  for (int n = cache_enemy_lvl + 1; n <= _lvl; ++n) hp.operatorMultipleOnFloat(EnemyHPFactor(n));
  return EnemyHPForAdventure(hp);
}

// Uses the range of the level last reached through GetEnemyHP, which must therefore run first for
// a new level.
MegaInt RPGSystem::GetEnemyDamage() const { return MegaInt::Random(cache_en_dmg_min, cache_en_dmg_max); }

MegaInt RPGSystem::GetWispBoost() {
  const int level = CharacterContext::Current().User().cur_test_lvl;
  // The division drops the remainder, so the multiplier moves once per ten levels: level 37 gives
  // 3 * 4 + 50 = 62. The call also advances the enemy caches to this level.
  return GetEnemyHP(level) * static_cast<float>((level / 10) * 4 + 50);
}
