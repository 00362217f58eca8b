// The drop tables: every table over its whole range of draws, the boundaries,
// out-of-range draws, odd chances and the mark chance's estimate.
#include <vector>

#include "game/character/RPGSystem.h"
#include "game/combat/DropChanceLogic.h"
#include "game/combat/GameManager.h"
#include "tests/combat/combat_fixture.h"

namespace combat_test {
namespace {

struct Span {
  int id;
  int first;
  int last;
};

// Every draw from 0 up to the bound (exclusive) lands in the span that holds
// it, the spans follow one another, and the last span ends at the bound.
void ExpectSpans(const DropList& list, const std::vector<Span>& spans, int bound) {
  ASSERT_EQ(list.DrawBound(), bound);
  for (const Span& s : spans)
    for (int r = s.first; r <= s.last && r < bound; ++r) ASSERT_EQ(list.GetDropByRand(r), s.id) << "draw " << r;
  ASSERT_EQ(spans.front().first, 0);
  for (size_t i = 1; i < spans.size(); ++i) ASSERT_EQ(spans[i].first, spans[i - 1].last + 1);
  ASSERT_EQ(spans.back().last, bound);
}

std::vector<int> Weights(const DropList& list) {
  std::vector<int> w;
  for (const DropChance& e : list.m_Items) w.push_back(e.weight);
  return w;
}

DropChanceLogic Filled(float mark_chance) {
  DropChanceLogic logic;
  logic.drop_lists.resize(7);
  logic.GenerateChances();
  // Refill the boss table for the mark chance under test.
  DropList& t1 = logic.drop_lists[1];
  t1.FreeList();
  t1.AddItem(0, 0.0f);
  for (int k = 4; k <= 7; ++k) t1.AddItem(k, mark_chance * 0.225f);
  t1.AddItem(8, mark_chance * 0.1f);
  t1.ChangePercentage(0, t1.GetFreePercentage());
  return logic;
}

class DropTablesTest : public CombatTest {};

TEST_F(DropTablesTest, EveryTableOverItsWholeRange) {
  DropChanceLogic logic = Filled(0.1f);
  ExpectSpans(logic.drop_lists[0], {{1, 0, 50000}, {2, 50001, 85000}, {3, 85001, 100000}}, 100000);
  ExpectSpans(logic.drop_lists[6], {{0, 0, 4000}, {1, 4001, 36000}, {2, 36001, 68000}, {3, 68001, 100000}}, 100000);
  ExpectSpans(logic.drop_lists[5], {{0, 0, 1000}, {1, 1001, 26000}, {2, 26001, 27000}, {3, 27001, 41000}, {5, 41001, 91000}},
              91000);
  ExpectSpans(logic.drop_lists[2], {{0, 0, 70}, {1, 71, 270}, {2, 271, 82000}, {3, 82001, 97000}, {4, 97001, 100000}},
              100000);
  ExpectSpans(logic.drop_lists[3], {{0, 0, 90}, {1, 91, 390}, {2, 391, 75000}, {3, 75001, 95000}, {4, 95001, 100000}},
              100000);
  ExpectSpans(logic.drop_lists[4], {{0, 0, 100}, {1, 101, 600}, {2, 601, 67000}, {3, 67001, 92000}, {4, 92001, 100000}},
              100000);
  ExpectSpans(logic.drop_lists[1],
              {{0, 0, 90000}, {4, 90001, 92250}, {5, 92251, 94500}, {6, 94501, 96750}, {7, 96751, 99000}, {8, 99001, 100000}},
              100000);
}

TEST_F(DropTablesTest, BossTableAtTheMarkChancesBounds) {
  EXPECT_EQ(Weights(Filled(0.1f).drop_lists[1]), (std::vector<int>{90000, 2250, 2250, 2250, 2250, 1000}));
  EXPECT_EQ(Weights(Filled(0.3f).drop_lists[1]), (std::vector<int>{70000, 6750, 6750, 6750, 6750, 3000}));
  DropChanceLogic sixth = Filled(DropChanceLogic::MarkChanceForHits(100));
  EXPECT_EQ(Weights(sixth.drop_lists[1]), (std::vector<int>{83333, 3750, 3750, 3750, 3750, 1666}));
  EXPECT_EQ(sixth.drop_lists[1].DrawBound(), 99999);
}

TEST_F(DropTablesTest, MarkChanceFromTheEstimate) {
  const struct {
    int hits;
    float m;
  } cases[] = {{0, 0.1f}, {9, 0.1f}, {59, 0.1f}, {60, 0.1f}, {100, 1.0f / 6.0f}, {179, 0.283333f}, {180, 0.3f}, {10000, 0.3f}};
  for (const auto& c : cases) EXPECT_NEAR(DropChanceLogic::MarkChanceForHits(c.hits), c.m, 1e-5f) << c.hits;
  // The share of one roll: below one ten-thousandth (or none) is the most taps;
  // more than twice the hit points rounds to 0 taps.
  EXPECT_EQ(DropChanceLogic::HitsForShare(0.0f), 10000);
  EXPECT_EQ(DropChanceLogic::HitsForShare(0.00009f), 10000);
  EXPECT_EQ(DropChanceLogic::HitsForShare(0.01f), 100);
  EXPECT_EQ(DropChanceLogic::HitsForShare(2.5f), 0);
}

TEST_F(DropTablesTest, TheEstimateLeavesTheEnemyCurvesWhereTheyAre) {
  RPGSystem* rpg = RPGSystem::Instance();
  GameManager::Instance()->cur_stage = 7;  // stage 7 reads the curve of level 7
  const int lvl_before = rpg->cache_enemy_lvl;
  const std::string hp_before = rpg->cache_enemy_hp.ToSaveString();
  DropChanceLogic logic;
  logic.Init();
  EXPECT_EQ(rpg->cache_enemy_lvl, lvl_before);
  EXPECT_EQ(rpg->cache_enemy_hp.ToSaveString(), hp_before);
  EXPECT_GE(logic.drop_mark_chance, 0.1f);
  EXPECT_LE(logic.drop_mark_chance, 0.3f);
  EXPECT_EQ(logic.drop_lists.size(), 7u);
}

TEST_F(DropTablesTest, OddDrawsAndChances) {
  DropList list;
  list.AddItem(3, 0.0f);  // a first entry of chance 0 spans [0, 0]
  EXPECT_EQ(list.m_Items[0].range.x, 0.0f);
  EXPECT_EQ(list.m_Items[0].range.y, 0.0f);
  list.AddItem(4, -0.5f);  // a negative chance weighs 0: an empty range
  list.AddItem(5, 0.2f);
  list.AddItem(6, 0.0f);  // an empty range at the end
  EXPECT_EQ(list.m_Items[1].weight, 0);
  EXPECT_EQ(list.m_Items[1].perc, 0.0f);
  EXPECT_EQ(list.GetItemIDByDropID(9), -1);
  EXPECT_EQ(list.GetDropByRand(0), 3);
  for (int r = 1; r <= 20000; ++r) ASSERT_EQ(list.GetDropByRand(r), 5) << r;
  // Out of range on either side: the nearest end, and the search ends.
  EXPECT_EQ(list.GetDropByRand(-7), 3);
  EXPECT_EQ(list.GetDropByRand(20001), 5);
  EXPECT_EQ(list.GetDropByRand(1 << 30), 5);
  DropList empty;
  EXPECT_EQ(empty.GetDropByRand(0), -1);
  EXPECT_EQ(empty.GetDrop(), -1);
}

TEST_F(DropTablesTest, DrawsUseTheExclusiveBound) {
  DropChanceLogic logic = Filled(0.1f);
  random.ints = {99999, 0, 50001};
  EXPECT_EQ(logic.GetDropMonster(), DropType::GoldUrn);
  EXPECT_EQ(logic.GetDropMonster(), DropType::BronzeUrn);
  EXPECT_EQ(logic.GetDropMonster(), DropType::SilverUrn);
  random.ints = {90000, 90000, 90000};
  EXPECT_EQ(logic.GetDropFromUrn(0), DropFromUrn::IreOfAncients);
  EXPECT_EQ(logic.GetDropFromUrn(1), DropFromUrn::IreOfAncients);
  EXPECT_EQ(logic.GetDropFromUrn(2), DropFromUrn::IreOfAncients);
  random.ints = {50000, 50000};
  EXPECT_EQ(logic.GetDropDimension(AdventureName::Forgotten_bound), DropDimMstr::IreOfAncients);
  EXPECT_EQ(logic.GetDropDimension(AdventureName::Fire_abbys), DropDimMstr::UpParam);
}

TEST_F(DropTablesTest, BossDrawsWithoutAMarkRaiseTheMarksOnce) {
  DropChanceLogic logic = Filled(0.1f);
  random.ints = {5, 5, 5, 5, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(logic.GetDropBoss(), DropType::Empty);
  EXPECT_EQ(logic.drop_mark_success_correction, 1);
  EXPECT_EQ(logic.drop_lists[1].GetWeightByDropID(4), 3375);
  EXPECT_EQ(logic.GetDropBoss(), DropType::Empty);
  EXPECT_EQ(logic.drop_lists[1].GetWeightByDropID(4), 3375);  // once only
  random.ints = {95000};
  EXPECT_NE(logic.GetDropBoss(), DropType::Empty);
  EXPECT_EQ(logic.count_session_without_drop_mark, 0);
}

}  // namespace
}  // namespace combat_test
