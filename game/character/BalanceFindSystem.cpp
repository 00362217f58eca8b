/*
 * Plays a fixed cycle of meeting an enemy, collecting income and spending it, and also tabulates
 * several growth curves that need no simulated player. The simulation's state sits in the object's
 * fields, where some values are paired with the level or count they were computed for. The helpers
 * only move these pairs forward, so GenerateDifficultyGraphic resets them before its first step.
 * Damage grows by two routes, spirit levels and dust purchases, and both go through UpDamage. The
 * finished tables all leave through WriteStatistic.
 */
#include "game/character/BalanceFindSystem.h"

#include <cmath>

#include "engine/engine.h"
#include "game/character/RPGSystem.h"
#include "platform/files.h"
#include "platform/text_format.h"

using RPG::MegaInt;

void WriteStatistic(const std::string& path, const std::vector<int>& lines) {
  std::string text;
  text.reserve(lines.size() * 4);
  for (int v : lines) {
    text += platform::format_int(v);
    text += '\n';
  }
  platform::write_file_atomic(path, text);
}

std::string BalanceFindSystem::PathOf(const char* name) const {
  return (output_dir.empty() ? platform::data_dir() : output_dir) + "/" + name;
}

// The ranges are tested from the highest down, so the first match wins. Level 29 gives 1.3, level
// 30 gives 0.03² × 0.4 + 1.07 = 1.07036, and level 500 gives 0.25² × 0.3 + 1.05 = 1.06875.
float BalanceFindSystem::LegacyEnemyHPFactor(int i) {
  if (i >= 500) {
    const float t = static_cast<float>(i) * 0.0005f;
    return t * t * 0.3f + 1.05f;
  }
  if (i >= 80) {
    const float t = static_cast<float>(i) * 0.001f;
    return t * t * 0.35f + 1.05f;
  }
  if (i >= 30) {
    const float t = static_cast<float>(i) * 0.001f;
    return t * t * 0.4f + 1.07f;
  }
  return 1.3f;
}

// For damage 10 against 100 hit points the ratio is 20 / 100 = 0.2, and 1 / 0.2 gives 5 hits.
int BalanceFindSystem::HitsToKill(const MegaInt& _dmg, const MegaInt& _hp) {
  if (_dmg * 1.0f >= _hp) return 1;
  const float p = RPGSystem::GetMegaIntPercent(_dmg * 1.0f * 2.0f, _hp);
  // A ratio that underflows to 0 (the damage two or more groups short) is the cap.
  if (!(p > 0.0f)) return 1500;
  const float q = 1.0f / p;
  // Capping before the cast keeps a tiny ratio from producing a float too large for int.
  if (q >= 1500.0f) return 1500;
  return static_cast<int>(std::nearbyint(q));
}

// ----- simulation steps -----

MegaInt BalanceFindSystem::GetEnemyHP(int _cur_lvl) {
  // Applies one factor for each level not yet reached, so a jump from 1 to 3 multiplies by the
  // factors of 2 and 3. The value never goes back: a lower level than the cached one returns the
  // cached value.
  while (cache_enemy_lvl < _cur_lvl) {
    const int n = ++cache_enemy_lvl;
    cache_enemy_hp2.operatorMultipleOnFloat(RPGSystem::EnemyHPFactor(n));
  }
  return cache_enemy_hp2;
}

// The step is updated before it is added. Starting from damage 3 and step 1, the first four calls
// add 1 each and the fifth adds 2, which makes 9.
void BalanceFindSystem::UpDamage() {
  const int n = ++cache_dmg_lvl;
  if (n <= 30) {
    if (n % 5 == 0) ++cache_dmg;
  } else if (n <= 150) {
    if (n % 2 == 0) cache_dmg.operatorMultipleOnFloat(1.01f);
  } else {
    cache_dmg.operatorMultipleOnFloat(1.02f);
  }
  max_dmg.operatorPlusAssing(cache_dmg);
}

void BalanceFindSystem::UpCostCharacteristic(int _lvl) {
  // The rate follows the location level, not the number of purchases, so several purchases on one
  // level compound at the same rate.
  chache_cost_characteristic.operatorMultipleOnFloat(_lvl <= 6 ? 1.45f : 1.05f);
}

// Takes a single 1.6 step whenever the spirit level differs from the cached one, however far apart
// they are. It therefore has to be called after each single rise, as UpSpiritLevel does. The
// thresholds run 75, 120, 192.
const MegaInt& BalanceFindSystem::GetXPSpiritLvlTable() {
  if (chache_spirit_lvl == user.spirit_lvl) return chache_spirit_lvl_table_xp;
  chache_spirit_lvl = user.spirit_lvl;
  if (chache_spirit_lvl_table_xp <= 0)
    chache_spirit_lvl_table_xp = MegaInt{75};
  else
    chache_spirit_lvl_table_xp.operatorMultipleOnFloat(1.6f);
  return chache_spirit_lvl_table_xp;
}

void BalanceFindSystem::UpSpiritLevel(const MegaInt& _exp) {
  user.spirit_xp.operatorPlusAssing(_exp);
  if (!(user.spirit_xp >= GetXPSpiritLvlTable())) return;
  // Pay before raising the level: once the level has changed, the getter moves on to the next,
  // higher threshold.
  user.spirit_xp.operatorMinusAssing(GetXPSpiritLvlTable());
  user.spirit_lvl += 1;
  // As the game does: one level per call, and the rest of the experience is kept whole.
  const int length = GetXPSpiritLvlTable().Length();
  if (length > user.spirit_xp.Length()) user.spirit_xp.Length(length);
  UpDamage();
}

// ----- tables -----

void BalanceFindSystem::GenerateDifficultyGraphic() {
  // A repeated run must start from the same state. Each cached value is reset together with its
  // counter, or the helpers would skip or repeat growth steps.
  user = UserInfo();
  lvl = 1;
  chache_spirit_lvl = 0;
  chache_spirit_lvl_table_xp = MegaInt();
  cache_enemy_lvl = 0;
  max_dmg = MegaInt{3};
  cache_dmg = MegaInt{1};
  cache_dmg_lvl = 0;
  cache_enemy_hp2 = MegaInt{75};
  chache_cost_characteristic = MegaInt{90};
  float x = 0.00017f;

  difficulty.clear();
  difficulty_up_param.clear();
  for (int level = 1; level <= 250; ++level) {
    lvl = level;
    const MegaInt c = GetEnemyHP(level) * 1.1f;

    // Measured before this level's income is spent, so the entry reflects damage bought on earlier
    // levels.
    difficulty.push_back(HitsToKill(max_dmg, c));

    UpSpiritLevel(c * 10.0f);
    user.dust.operatorPlusAssing(c * ((static_cast<float>(level) * 0.05f + 0.2f) * 10.0f * 1.4f));
    // Every fifteenth level adds a larger lump of dust. Level 15 still uses the starting x of
    // 0.00017; level 30 uses 30 × 0.00002 + 0.001 = 0.0016.
    if (level % 15 == 0) {
      if (level > 25) x = static_cast<float>(level) * 0.00002f + 0.001f;
      user.dust.operatorPlusAssing(c * (x * 43200.0f * 1.4f));
    }

    int bought = 0;
    // Buys until the dust no longer covers the price, which rises with each purchase. The
    // remainder carries over to the next level. Damage gained from a spirit level is not counted
    // in bought.
    while (user.dust >= chache_cost_characteristic) {
      user.dust.operatorMinusAssing(chache_cost_characteristic);
      UpDamage();
      UpCostCharacteristic(level);
      ++bought;
    }
    difficulty_up_param.push_back(bought);
  }
  WriteStatistic(PathOf("difficulty.statistic"), difficulty);
  WriteStatistic(PathOf("difficulty_up_param.statistic"), difficulty_up_param);
}

void BalanceFindSystem::ExportData() {
  ExportEnemyDMG();
  DropWaitDust();
}

void BalanceFindSystem::ExportEnemyDMG() {
  platform::Random& random = engine::Engine::current().random();
  MegaInt low{20};
  MegaInt high{40};
  // Level 1 is entered here without a factor, so the loop starts at 2 and the table has 1000
  // lines.
  std::vector<int> lines{high.Length()};
  for (int i = 2; i <= 1000; ++i) {
    const float r = random.range(0.98f, 1.0f);
    const float f = i < 13 ? 1.14f : i < 25 ? 1.07f : i < 150 ? 1.2f : i < 500 ? 1.15f : 1.06f;
    low.operatorMultipleOnFloat(r * f);
    high.operatorMultipleOnFloat(f);
    lines.push_back(high.Length());
  }
  WriteStatistic(PathOf("en_dmg.statistic"), lines);
}

// Index k holds level k + 1. The first entry is the plain 75, and level 2 is the first to be
// multiplied, by 1.3.
void BalanceFindSystem::GenerateEnemyHP(int _lvls) {
  cache_enemy_hp.push_back(MegaInt{75});
  for (int i = 2; i <= _lvls; ++i) cache_enemy_hp.push_back(cache_enemy_hp.back() * LegacyEnemyHPFactor(i));
}

void BalanceFindSystem::DropWaitDust() {
  GenerateEnemyHP(1000);
  std::vector<int> lines;
  lines.reserve(1000);
  for (int i = 1; i <= 1000; ++i) {
    // The rate jumps after level 25: from 0.00017 to 26 × 0.00001 + 0.0017 = 0.00196.
    const float y = i <= 25 ? 0.00017f : static_cast<float>(i) * 0.00001f + 0.0017f;
    lines.push_back((cache_enemy_hp[static_cast<size_t>(i - 1)] * (y * 86400.0f)).Length());
  }
  WriteStatistic(PathOf("wait_dust.statistic"), lines);
}

// ----- RPGSystem's curve dump -----

void RPGSystem::TestTTT() { TestTTT(platform::data_dir()); }

// The enemy damage table has the same file name as the one from ExportEnemyDMG, so in a shared
// folder the later run replaces the earlier.
void RPGSystem::TestTTT(const std::string& _dir) {
  platform::Random& random = engine::Engine::current().random();

  MegaInt hp{75};
  std::vector<int> lines{hp.Length()};
  // Line k is reached with factor k − 1 here, whereas GenerateEnemyHP uses factor k for level k.
  for (int i = 1; i <= 999; ++i) {
    hp.operatorMultipleOnFloat(BalanceFindSystem::LegacyEnemyHPFactor(i));
    lines.push_back(hp.Length());
  }
  WriteStatistic(_dir + "/hp.statistic", lines);

  MegaInt low{20};
  MegaInt high{40};
  lines = {high.Length()};
  for (int i = 2; i <= 1000; ++i) {
    const float r = random.range(0.98f, 1.0f);
    const float f = i < 13 ? 1.2f : i < 25 ? 1.085f : i < 150 ? 1.37f : i < 500 ? 1.09f : 1.07f;
    low.operatorMultipleOnFloat(r * f);
    high.operatorMultipleOnFloat(f);
    lines.push_back(high.Length());
  }
  WriteStatistic(_dir + "/en_dmg.statistic", lines);

  MegaInt user_hp{500};
  lines = {user_hp.Length()};
  for (int i = 2; i <= 1000; ++i) {
    user_hp.operatorMultipleOnFloat(1.1f);
    lines.push_back(user_hp.Length());
  }
  WriteStatistic(_dir + "/user_hp.statistic", lines);

  MegaInt agility{5};
  lines.clear();
  for (int i = 1; i <= 1000; ++i) {
    // The first four lines keep the starting value; growth comes at 5, 10, 15 and so on.
    if (i % 5 == 0) agility.operatorMultipleOnFloat(1.25f);
    lines.push_back(agility.Length());
  }
  WriteStatistic(_dir + "/enemy_agility.statistic", lines);

  MegaInt price{75};
  lines.clear();
  for (int i = 0; i < 3000; ++i) {
    // Multiplied before it is recorded, so the first line already includes one increase.
    price.operatorMultipleOnFloat(1.05f);
    lines.push_back(price.Length());
  }
  WriteStatistic(_dir + "/repair_price.statistic", lines);
}
