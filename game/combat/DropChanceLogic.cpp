/*
 * Turns chances into integer weights and lays them end to end as ranges, so that one random
 * integer picks an entry by binary search. Init has to run before the draws: it makes the tables
 * and has GenerateChances fill them, with the boss's mark chance taken from current damage and
 * enemy hit points. Whatever alters a weight also rebuilds the ranges that follow, because the
 * search relies on them being ordered and touching. Among the draws only the boss's keeps counters
 * between calls, and it can reweigh its own table.
 */
#include "game/combat/DropChanceLogic.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "game/character/RPGSystem.h"
#include "game/combat/GameManager.h"
#include "platform/log.h"
#include "platform/text_format.h"

namespace {

// (int)(chance × 100000) in single precision; a negative or NaN chance weighs 0.
int32_t WeightOf(float chance) {
  // Written as a negated test because NaN > 0 is false, so NaN leaves here too instead of reaching
  // the cast.
  if (!(chance > 0.0f)) return 0;
  const float w = chance * 100000.0f;
  // Converting a float beyond the int32_t range is undefined, so huge chances stop here.
  if (w >= 2.0e9f) return 2000000000;
  return static_cast<int32_t>(w);
}

float Clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;
  return v > 1.0f ? 1.0f : v;
}

}  // namespace

// Appends behind the last range. Chances 0.5, 0.35 and 0.15 weigh 50000, 35000 and 15000 and get
// the ranges 0 to 50000, 50001 to 85000 and 85001 to 100000.
void DropList::AddItem(int _id, float _drop_chance) {
  DropChance entry;
  entry.id = _id;
  entry.perc = Clamp01(_drop_chance);
  entry.weight = WeightOf(_drop_chance);
  if (m_Items.empty()) {
    entry.range = {0.0f, static_cast<float>(entry.weight)};
  } else {
    const int e = RangeEnd(m_Items.back());
    // The ends are kept as floats, which hold each whole number exactly only up to 16777216; the
    // weights of a table must add up to less than that for the ranges to keep touching.
    entry.range = {static_cast<float>(e + 1), static_cast<float>(e + entry.weight)};
  }
  m_Items.push_back(entry);
}

float DropList::GetFreePercentage() const {
  float sum = 0.0f;
  for (const DropChance& e : m_Items) sum += e.perc;
  const float free = 1.0f - sum;
  return free > 0.0f ? free : 0.0f;
}

// Only the named entry gets a new weight. The other entries keep weight and perc, but those behind
// it slide along, each rebuilt from the end of its predecessor.
void DropList::ChangePercentage(int _id, float _percentage) {
  const int k = GetItemIDByDropID(_id);
  if (k < 0) {
    platform::log_warning("DropList: no entry " + std::to_string(_id) + " to change");
    return;
  }
  DropChance& entry = m_Items[static_cast<size_t>(k)];
  // Taking the old weight off the end gives the point where the entry's share begins, so the new
  // weight can be added there while range.x stays as it is.
  const int reduced_end = RangeEnd(entry) - entry.weight;
  entry.perc = Clamp01(_percentage);
  entry.weight = WeightOf(_percentage);
  entry.range.y = static_cast<float>(reduced_end + entry.weight);
  for (size_t j = static_cast<size_t>(k) + 1; j < m_Items.size(); ++j) {
    const int e = RangeEnd(m_Items[j - 1]);
    m_Items[j].range = {static_cast<float>(e + 1), static_cast<float>(e + m_Items[j].weight)};
  }
}

// Unlike ChangePercentage, this renormalises perc for the whole table and lays out all ranges
// again. Weights 4 and 6 give perc 0.4 and 0.6 and the ranges 0 to 3 and 4 to 9.
void DropList::ChangeWeight(int _id, int _weight) {
  const int k = GetItemIDByDropID(_id);
  if (k < 0) {
    platform::log_warning("DropList: no entry " + std::to_string(_id) + " to reweigh");
    return;
  }
  m_Items[static_cast<size_t>(k)].weight = std::max(0, _weight);
  int64_t sum = 0;
  for (const DropChance& e : m_Items) sum += e.weight;
  // Starting at -1 makes the first range begin at 0.
  int e = -1;
  for (DropChance& item : m_Items) {
    item.perc = sum > 0 ? static_cast<float>(item.weight) / static_cast<float>(sum) : 0.0f;
    item.range = {static_cast<float>(e + 1), static_cast<float>(e + item.weight)};
    e += item.weight;
  }
}

int DropList::GetWeightByDropID(int _id) const {
  const int k = GetItemIDByDropID(_id);
  return k < 0 ? 0 : m_Items[static_cast<size_t>(k)].weight;
}

// Returns the position in m_Items, not an id; with duplicate ids the first entry wins, and -1
// means there is none.
int DropList::GetItemIDByDropID(int _id) const {
  for (size_t i = 0; i < m_Items.size(); ++i)
    if (m_Items[i].id == _id) return static_cast<int>(i);
  return -1;
}

int DropList::DrawBound() const { return m_Items.empty() ? 0 : RangeEnd(m_Items.back()); }

int DropList::GetDrop() const {
  if (m_Items.empty()) return -1;
  const int r = engine::Engine::current().random().range_exclusive(0, DrawBound());
  return GetDropByRand(r);
}

// The inner max keeps the clamp's upper limit from falling below its lower one, which std::clamp
// does not allow: after ChangeWeight has left all weights at 0, the ranges are 0 to -1 and
// DrawBound is -1.
int DropList::GetDropByRand(int _rand) const {
  if (m_Items.empty()) return -1;
  // A draw outside the table belongs to its nearest end.
  _rand = std::clamp(_rand, RangeStart(m_Items.front()), std::max(RangeStart(m_Items.front()), DrawBound()));
  // Binary search over touching ranges. An empty range (start above end)
  // sends the search right; lo moves past the probe, so the search ends.
  size_t lo = 0;
  size_t hi = m_Items.size();
  while (lo < hi) {
    const size_t i = lo + (hi - lo) / 2;
    const DropChance& e = m_Items[i];
    if (_rand < RangeStart(e))
      hi = i;
    else if (_rand <= RangeEnd(e))
      return e.id;
    else
      lo = i + 1;
  }
  // Only a table whose every range is empty gets here.
  return m_Items.front().id;
}

// The printed percentages need not add up to 100, since AddItem and ChangePercentage store perc
// without normalising it.
void DropList::DebugPercentage() const {
  for (size_t i = 0; i < m_Items.size(); ++i) {
    platform::log_info("i = " + std::to_string(i) + " Percentage =" +
                       platform::format_fixed(m_Items[i].perc * 100.0f, 0) + "% Weight=" +
                       std::to_string(m_Items[i].weight));
  }
}

// ----- DropChanceLogic -----

DropList& DropChanceLogic::Table(size_t index) {
  while (drop_lists.size() <= index) drop_lists.emplace_back();
  // The reference dies when the vector next grows, so finish with one table before asking for
  // another, as GenerateChances does.
  return drop_lists[index];
}

void DropChanceLogic::Init() {
  for (int i = 0; i < 7; ++i) drop_lists.emplace_back();
  GenerateChances();
}

// In effect 1 / p, rounded: a roll worth 0.02 of the enemy's hit points gives a = 200 and 50 taps.
// A share well above 1 can round down to 0 taps.
int DropChanceLogic::HitsForShare(float p) {
  const float a = p * 10000.0f;
  // A share too small to count (or no share at all) stands for the most taps.
  if (!(a >= 1.0f) || !std::isfinite(a)) return 10000;
  return static_cast<int>(std::nearbyint(10000.0f / a));
}

int DropChanceLogic::GetCountHitsToKillEnemy() const {
  RPGSystem* rpg = RPGSystem::Instance();
  GameManager* gm = GameManager::Instance();
  // Without the singletons the estimate is the maximum, which MarkChanceForHits turns into its top
  // chance of 0.3.
  if (!rpg || !gm) return 10000;
  // The estimate reads the enemy curve without advancing it, so the fight's
  // enemies stay on the curve of the player's own level.
  const RPG::MegaInt hp = rpg->PeekEnemyHP(gm->cur_stage);
  const RPG::MegaInt dmg = rpg->GetDamage(0);
  return HitsForShare(RPGSystem::GetMegaIntPercent(dmg, hp));
}

// Taps rounded down to tens, divided by 600, then held between 0.1 and 0.3. For 125 taps s is 12,
// c is 5 and the chance 0.2. Below 10 taps s is 0, and the test avoids dividing by it.
float DropChanceLogic::MarkChanceForHits(int hits) {
  const int s = hits / 10;
  float m = 0.1f;
  if (s > 0) {
    const float c = 600.0f / static_cast<float>(s * 10);
    m = 1.0f / c;
  }
  if (m < 0.1f) m = 0.1f;
  if (m > 0.3f) m = 0.3f;
  return m;
}

void DropChanceLogic::GenerateChances() {
  drop_mark_chance = MarkChanceForHits(GetCountHitsToKillEnemy());
  const float m = drop_mark_chance;

  DropList& t0 = Table(0);
  t0.FreeList();
  t0.AddItem(static_cast<int>(DropType::BronzeUrn), 0.5f);
  t0.AddItem(static_cast<int>(DropType::SilverUrn), 0.35f);
  t0.AddItem(static_cast<int>(DropType::GoldUrn), 0.15f);

  DropList& t1 = Table(1);
  t1.FreeList();
  // Empty goes in with chance 0 so that GetFreePercentage below sees only the marks and scroll
  // pieces. Their factors add up to 1, so they take m in total and Empty gets 1 - m, for example
  // 0.8 when m is 0.2.
  t1.AddItem(static_cast<int>(DropType::Empty), 0.0f);
  t1.AddItem(static_cast<int>(DropType::MarkFire), m * 0.225f);
  t1.AddItem(static_cast<int>(DropType::MarkIce), m * 0.225f);
  t1.AddItem(static_cast<int>(DropType::MarkPoison), m * 0.225f);
  t1.AddItem(static_cast<int>(DropType::MarkLightning), m * 0.225f);
  t1.AddItem(static_cast<int>(DropType::AncientScrollPieces), m * 0.1f);
  t1.ChangePercentage(static_cast<int>(DropType::Empty), t1.GetFreePercentage());

  DropList& t6 = Table(6);
  t6.FreeList();
  t6.AddItem(static_cast<int>(DropDimMstr::Shards), 0.04f);
  t6.AddItem(static_cast<int>(DropDimMstr::Essence), 0.32f);
  t6.AddItem(static_cast<int>(DropDimMstr::IreOfAncients), 0.32f);
  t6.AddItem(static_cast<int>(DropDimMstr::SummonsLums), 0.32f);

  // These chances add up to 0.91, and a draw spans only the weights present, so UpParam at 0.5
  // really comes up about 55% of the time.
  DropList& t5 = Table(5);
  t5.FreeList();
  t5.AddItem(static_cast<int>(DropDimMstr::Shards), 0.01f);
  t5.AddItem(static_cast<int>(DropDimMstr::Essence), 0.25f);
  t5.AddItem(static_cast<int>(DropDimMstr::IreOfAncients), 0.01f);
  t5.AddItem(static_cast<int>(DropDimMstr::SummonsLums), 0.14f);
  t5.AddItem(static_cast<int>(DropDimMstr::UpParam), 0.5f);

  const auto urn = [this](size_t index, float gift, float shards, float dust, float ire, float lums) {
    DropList& t = Table(index);
    t.FreeList();
    t.AddItem(static_cast<int>(DropFromUrn::Gifstone), gift);
    t.AddItem(static_cast<int>(DropFromUrn::Shards), shards);
    t.AddItem(static_cast<int>(DropFromUrn::Dust), dust);
    t.AddItem(static_cast<int>(DropFromUrn::IreOfAncients), ire);
    t.AddItem(static_cast<int>(DropFromUrn::SummonsLums), lums);
  };
  // Tables 2 to 4 belong to rising urn rarity: dust shrinks and the other four chances grow. Each
  // row adds up to 1.
  urn(2, 0.0007f, 0.002f, 0.8173f, 0.15f, 0.03f);
  urn(3, 0.0009f, 0.003f, 0.7461f, 0.2f, 0.05f);
  urn(4, 0.001f, 0.005f, 0.664f, 0.25f, 0.08f);
}

DropType DropChanceLogic::GetDropMonster() { return static_cast<DropType>(Table(0).GetDrop()); }

DropType DropChanceLogic::GetDropBoss() {
  DropList& t = Table(1);
  const DropType d = static_cast<DropType>(t.GetDrop());
  if (d != DropType::Empty) {
    count_session_without_drop_mark = 0;
    return d;
  }
  // Boss kills without a mark are counted here; after three in a row the
  // marks weigh half as much again, once per start-up.
  if (count_session_without_drop_mark > 2 && drop_mark_success_correction <= 0) {
    // The current drop is already drawn, so the new weights count from the next boss on. Empty
    // keeps its weight: marks at 20000 against 80000 become 30000 against 80000, which lifts their
    // chance from 20% to about 27%.
    for (DropType k : {DropType::MarkFire, DropType::MarkIce, DropType::MarkPoison, DropType::MarkLightning,
                       DropType::AncientScrollPieces}) {
      const int w = t.GetWeightByDropID(static_cast<int>(k));
      t.ChangeWeight(static_cast<int>(k), static_cast<int>(static_cast<float>(w) * 1.5f));
    }
    ++drop_mark_success_correction;
  }
  ++count_session_without_drop_mark;
  return d;
}

// Any rarity other than 1 or 2 falls back to table 2.
DropFromUrn DropChanceLogic::GetDropFromUrn(int _rare) {
  const size_t table = _rare == 1 ? 3 : (_rare == 2 ? 4 : 2);
  return static_cast<DropFromUrn>(Table(table).GetDrop());
}

DropDimMstr DropChanceLogic::GetDropDimension(AdventureName _plan_name) {
  return static_cast<DropDimMstr>(Table(_plan_name == AdventureName::Forgotten_bound ? 6 : 5).GetDrop());
}
