// RPG::MegaInt: every operation against hand-worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/core/MegaInt.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {

using RPG::MegaInt;
using Groups = std::vector<int32_t>;

MegaInt M(const Groups& g) { return MegaInt(std::span<const int32_t>(g)); }

// The groups in use; also checks that every group above Length is 0.
Groups G(const MegaInt& m) {
  for (int i = m.Length(); i < MegaInt::MEGA_INT_LENGTH; ++i)
    EXPECT_EQ(m.nums[static_cast<size_t>(i)], 0) << "stale group " << i;
  return Groups(m.nums.begin(), m.nums.begin() + m.Length());
}

// 57 groups of 999: the largest number that fits.
MegaInt Largest() { return M(Groups(57, 999)); }

TEST(MegaInt, ConstructionAndState) {
  EXPECT_EQ(MegaInt().Length(), 0);
  EXPECT_EQ(G(M({5, 0, 7})), (Groups{5, 0, 7}));  // nothing trimmed
  EXPECT_EQ(G(MegaInt{1234}), (Groups{1234}));   // no range check
  EXPECT_THROW(M(Groups(58, 1)), RPG::MegaIntOverflow);

  MegaInt a = M({1, 2, 3});
  a.MakeZero();
  EXPECT_EQ(G(a), (Groups{0}));
  a = M({1, 2, 3});
  a.MakeOne();
  EXPECT_EQ(G(a), (Groups{1}));

  EXPECT_EQ(G(MegaInt::Zero), (Groups{0}));
  EXPECT_EQ(G(MegaInt::One), (Groups{1}));
  EXPECT_EQ(G(MegaInt::_01), (Groups{0, 1}));
  EXPECT_EQ(G(MegaInt::_05), (Groups{0, 5}));
  EXPECT_EQ(G(MegaInt::_0100), (Groups{0, 100}));
  EXPECT_EQ(G(MegaInt::_0110), (Groups{0, 110}));
}

TEST(MegaInt, LengthSetter) {
  platform::LogCapture log;
  MegaInt a = M({1, 2, 3});
  a.Length(58);
  EXPECT_EQ(G(a), (Groups{1, 2, 3}));
  a.Length(-1);
  EXPECT_EQ(G(a), (Groups{1, 2, 3}));
  EXPECT_EQ(log.count("refused"), 2);
  a.Length(5);  // zero top groups
  EXPECT_EQ(G(a), (Groups{1, 2, 3, 0, 0}));
  a.Length(1);  // the dropped groups are cleared
  EXPECT_EQ(G(a), (Groups{1}));
  a.Length(3);
  EXPECT_EQ(G(a), (Groups{1, 0, 0}));
  a.Length(57);
  EXPECT_EQ(a.Length(), 57);
}

TEST(MegaInt, SetNewValue) {
  MegaInt a = M({4, 5, 6});
  a.operatorSetNewValue(M({7}));
  EXPECT_EQ(G(a), (Groups{7}));
  a.operatorSetNewValue(MegaInt());
  EXPECT_EQ(a.Length(), 0);
  MegaInt b = M({1, 2});
  b.operatorSetNewValue(b);  // itself: unchanged
  EXPECT_EQ(G(b), (Groups{1, 2}));
}

struct BinaryCase {
  Groups a, b, want;
};

// Both addition kernels (4 and, where the processor has it, 8 groups a step).
class MegaIntAddition : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { RPG::detail::UseWideAddition(GetParam()); }
  void TearDown() override { RPG::detail::UseWideAddition(true); }
};
INSTANTIATE_TEST_SUITE_P(Kernels, MegaIntAddition, ::testing::Values(false, true));

TEST_P(MegaIntAddition, Addition) {
  const BinaryCase cases[] = {
      {{999}, {1}, {0, 1}},
      {{999, 999}, {1}, {0, 0, 1}},
      {{}, {5}, {5}},
      {{5}, {}, {5}},
      {{}, {}, {}},
      {{0}, {}, {0}},
      {{567, 234, 1}, {433, 765, 998}, {0, 0, 0, 1}},  // 1,234,567 + 998,765,433
      {{500, 2}, {600, 3}, {100, 6}},
      {{999, 999, 500, 999}, {1, 0, 600}, {0, 0, 101, 0, 1}},  // carries made and passed on
      {{999, 999, 999, 999, 999}, {1}, {0, 0, 0, 0, 0, 1}},
      {{999, 1, 999, 999, 999}, {1}, {0, 2, 999, 999, 999}},   // the chain stops at a group below 999
  };
  for (const auto& c : cases) {
    EXPECT_EQ(G(M(c.a) + M(c.b)), c.want);
    MegaInt in_place = M(c.a);
    in_place.operatorPlusAssing(M(c.b));
    EXPECT_EQ(G(in_place), c.want);
  }
  // Long chains through every group count.
  for (size_t n : {3u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 55u, 56u}) {
    Groups want(n, 0);
    want.push_back(1);
    EXPECT_EQ(G(M(Groups(n, 999)) + MegaInt::One), want) << n;
    Groups half(n, 500), sum(n, 1);
    sum[0] = 0;
    sum.push_back(1);
    EXPECT_EQ(G(M(half) + M(half)), sum) << n;  // every group makes a carry
  }
}

TEST_P(MegaIntAddition, PastTheLastGroupThrows) {
  MegaInt a = Largest();
  EXPECT_THROW(a + MegaInt::One, RPG::MegaIntOverflow);
  EXPECT_THROW(a.operatorPlusAssing(MegaInt::One), RPG::MegaIntOverflow);
  EXPECT_EQ(G(a), Groups(57, 999));  // unchanged
  Groups almost(57, 999);
  almost[0] = 998;
  EXPECT_EQ(G(M(almost) + MegaInt::One), Groups(57, 999));
}

TEST(MegaInt, Subtraction) {
  const BinaryCase cases[] = {
      {{0, 1}, {1}, {999}},                  // 1,000 − 1
      {{0, 0, 1}, {1}, {999, 999}},          // 1,000,000 − 1
      {{0, 0, 1}, {999, 999}, {1}},          // 1,000,000 − 999,999
      {{5}, {100}, {}},                      // not positive: the empty zero
      {{7}, {7}, {}},
      {{0}, {}, {}},                         // [0] > empty, and the difference is 0
      {{5}, {}, {5}},
      {{1, 0, 1}, {2}, {999, 999}},          // a borrow through a zero group
      {{0, 5, 0}, {7, 4}, {993}},            // a zero top group in the operand
      {{5, 0}, {7}, {}},                     // [5, 0] > [7] by length, but 5 − 7 is not positive
      {{123, 456, 789}, {123, 456, 788}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    MegaInt a = M(c.a);
    MegaInt diff = a - M(c.b);
    EXPECT_EQ(G(diff), c.want);
    EXPECT_EQ(G(a), c.a);  // the operand is untouched
    a.operatorMinusAssing(M(c.b));
    EXPECT_EQ(G(a), c.want);
  }
}

TEST(MegaInt, InPlaceSubtractionOfEqualOrLargerLeavesTheEmptyForm) {
  MegaInt armor = M({500, 2});
  armor.operatorMinusAssing(M({500, 2}));
  EXPECT_EQ(armor.Length(), 0);
  armor = M({500, 2});
  armor.operatorMinusAssing(M({0, 0, 1}));
  EXPECT_EQ(armor.Length(), 0);
  EXPECT_EQ(G(armor), Groups{});
}

struct MultiplyCase {
  Groups a;
  float f;
  Groups want;
};

TEST(MegaInt, MultiplyByFloat) {
  const MultiplyCase cases[] = {
      {{600, 1}, 2.0f, {200, 3}},          // 1,600 × 2
      {{950}, 1.1f, {45, 1}},              // 950 × 1.1 = 1,045
      {{950, 1}, 1.1f, {145, 2}},          // 1,950 × 1.1 = 2,145
      {{500, 1}, 1.1f, {650, 1}},          // 1,500 × 1.1 = 1,650
      {{600}, 2.0f, {200, 1}},
      {{0, 1, 1}, 1.5f, {500, 502, 1}},    // 1,001,000 × 1.5: 1,501.5 rounds to even
      {{999, 999}, 1.1f, {999, 99, 1}},    // 999,999 × 1.1
      {{5}, 0.01f, {0}},                   // rounds to 0: the [0] form
      {{600}, 2000.0f, {0, 200, 1}},       // two new groups
      {{0, 5}, 0.0f, {0}},                 // zero top groups dropped, never below Length 1
      {{3}, 0.5f, {2}},                    // 1.5 rounds to 2 (even)
      {{5}, 0.5f, {2}},                    // 2.5 rounds to 2 (even)
      {{}, 3.0f, {}},                      // the empty number stays empty
      {{0, 1}, 1000.0f, {0, 0, 1}},        // 1,000 × 1,000
  };
  for (const auto& c : cases) {
    MegaInt a = M(c.a);
    EXPECT_EQ(G(a * c.f), c.want) << "factor " << c.f;
    a.operatorMultipleOnFloat(c.f);
    EXPECT_EQ(G(a), c.want) << "factor " << c.f << " in place";
  }
}

TEST(MegaInt, BadFactorsGiveZeroWithALogLine) {
  const float bad[] = {-1.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()};
  for (float f : bad) {
    platform::LogCapture log;
    EXPECT_EQ(G(M({500, 3}) * f), (Groups{0}));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(G(MegaInt() * f), Groups{});
  }
}

TEST(MegaInt, ProductsPastTheLastGroupThrow) {
  EXPECT_THROW(Largest() * 2.0f, RPG::MegaIntOverflow);
  Groups g(56, 0);
  g.push_back(1);
  EXPECT_THROW(M(g) * 1000.0f, RPG::MegaIntOverflow);   // would need group 58
  EXPECT_EQ(G(M(g) * 999.0f).back(), 999);
  EXPECT_THROW(M({5}) * 3.0e38f, RPG::MegaIntOverflow);  // beyond 64-bit windows
  MegaInt a = Largest();
  EXPECT_THROW(a.operatorMultipleOnFloat(2.0f), RPG::MegaIntOverflow);
  EXPECT_EQ(G(a), Groups(57, 999));
}

TEST(MegaInt, Increment) {
  MegaInt a;
  a++;
  EXPECT_EQ(G(a), (Groups{1}));
  MegaInt b = M({999});
  ++b;
  EXPECT_EQ(G(b), (Groups{0, 1}));
  MegaInt c = M({999, 999});
  c++;
  EXPECT_EQ(G(c), (Groups{0, 0, 1}));
  MegaInt d = M({998, 999});
  d++;
  EXPECT_EQ(G(d), (Groups{999, 999}));

  // The number itself changes: a second holder of it sees the new value, and
  // the result is that same object.
  MegaInt counter = M({41});
  MegaInt& holder = counter;
  MegaInt& result = counter++;
  EXPECT_EQ(&result, &counter);
  EXPECT_EQ(G(holder), (Groups{42}));

  MegaInt top = Largest();
  EXPECT_THROW(top++, RPG::MegaIntOverflow);
  EXPECT_EQ(G(top), Groups(57, 999));
}

struct CompareCase {
  Groups a, b;
  bool gt, lt, le, ge, equal;
};

TEST(MegaInt, Comparisons) {
  const CompareCase cases[] = {
      // a        b        >      <      <=     >=     Equal
      {{0},      {},      true,  false, false, true,  true},   // the two zero forms
      {{},       {0},     false, true,  true,  false, true},
      {{},       {},      false, false, true,  true,  true},
      {{5},      {7},     false, true,  true,  false, false},
      {{7},      {7},     false, false, true,  true,  true},
      {{0, 1},   {999},   true,  false, false, true,  false},
      {{999},    {0, 1},  false, true,  true,  false, false},
      {{1, 2},   {2, 1},  true,  false, false, true,  false},
      {{2, 1},   {1, 2},  false, true,  true,  false, false},
      {{4, 5},   {4, 5},  false, false, true,  true,  true},
      // A zero top group: > decides by length, >= reads the groups.
      {{5, 0},   {7},     true,  false, false, false, false},
      {{9, 0},   {7},     true,  false, false, true,  false},
      {{7},      {7, 0},  false, true,  true,  false, false},
  };
  for (const auto& c : cases) {
    const MegaInt a = M(c.a), b = M(c.b);
    SCOPED_TRACE(a.ToSaveString() + " vs " + b.ToSaveString());
    EXPECT_EQ(a > b, c.gt);
    EXPECT_EQ(a < b, c.lt);
    EXPECT_EQ(a <= b, c.le);
    EXPECT_EQ(a >= b, c.ge);
    EXPECT_EQ(MegaInt::Equal(a, b), c.equal);
    EXPECT_EQ(MegaInt::Equal(b, a), c.equal);
  }
}

TEST(MegaInt, ComparisonsOfLongNumbersDifferingLow) {
  for (size_t len : {2u, 5u, 16u, 57u}) {
    for (size_t at = 0; at + 1 < len; ++at) {
      Groups lo(len, 500), hi(len, 500);
      hi[at] = 501;
      const MegaInt a = M(lo), b = M(hi);
      SCOPED_TRACE(std::to_string(len) + " groups, differing at " + std::to_string(at));
      EXPECT_TRUE(b > a);
      EXPECT_FALSE(a > b);
      EXPECT_TRUE(a < b);
      EXPECT_TRUE(b >= a);
      EXPECT_FALSE(a >= b);
      EXPECT_TRUE(a <= b);
      EXPECT_FALSE(b <= a);
      EXPECT_FALSE(MegaInt::Equal(a, b));
    }
  }
}

TEST(MegaInt, ZeroTest) {
  EXPECT_TRUE(MegaInt() <= 0);
  EXPECT_TRUE(M({0}) <= 0);
  EXPECT_FALSE(M({1}) <= 0);
  EXPECT_FALSE(M({0, 0}) <= 0);  // a zero top group is not the zero form
  EXPECT_FALSE(M({0, 1}) <= 0);
}

TEST(MegaInt, SaveTextAndParse) {
  EXPECT_EQ(MegaInt().ToSaveString(), "0");
  EXPECT_EQ(M({0}).ToSaveString(), "0");
  EXPECT_EQ(M({5}).ToSaveString(), "5");
  EXPECT_EQ(M({567, 234, 1}).ToSaveString(), "567,234,1");
  EXPECT_EQ(M({7, 0, 12}).ToSaveString(), "7,0,12");  // no leading zeros

  EXPECT_EQ(G(MegaInt::Parse("0")), (Groups{0}));  // the empty zero comes back as [0]
  EXPECT_EQ(G(MegaInt::Parse("567,234,1")), (Groups{567, 234, 1}));
  EXPECT_EQ(G(MegaInt::Parse("999,0")), (Groups{999, 0}));
  EXPECT_EQ(G(MegaInt::Parse(" 12, 3 ")), (Groups{12, 3}));
  EXPECT_EQ(G(MegaInt::Parse("1500")), (Groups{1500}));  // taken as given

  std::string pieces57 = "1";
  for (int i = 1; i < 57; ++i) pieces57 += ",1";
  EXPECT_EQ(MegaInt::Parse(pieces57).Length(), 57);
  EXPECT_THROW(MegaInt::Parse(pieces57 + ",1"), RPG::MegaIntOverflow);

  for (const char* bad : {"", "1,,2", "a", "1.5", "2,x", "99999999999"}) {
    EXPECT_THROW(MegaInt::Parse(bad), platform::Error) << '"' << bad << '"';
  }
}

TEST(MegaInt, DisplayText) {
  const std::pair<Groups, const char*> cases[] = {
      {{}, "0"},
      {{0}, "0"},
      {{999}, "999"},
      {{0, 1}, "1.00k"},            // exactly 1,000
      {{234, 1}, "1.23k"},
      {{500, 999, 12}, "13.00m"},   // 12,999,500: the carry from the third group
      {{504, 1}, "1.51k"},          // 1.505 after the second carry
      {{994, 1}, "2.00k"},
      {{5, 1}, "1.01k"},            // 1.005 rounds away from zero at 7 digits
      {{999, 999}, "1000.00k"},
      {{999, 999, 999}, "1000.00m"},
      {{500, 500}, "500.50k"},      // 500.501
      {{499, 0, 3}, "3.00m"},       // no carry below 500
      {{0, 0, 0, 0, 0, 7}, "7.00aa"},
  };
  for (const auto& [groups, want] : cases) EXPECT_EQ(M(groups).ToString(), want);

  Groups g(31, 0);
  g.push_back(5);
  EXPECT_EQ(M(g).ToString(), "5.00aaa");  // 5 × 1000^31

  const std::pair<int, const char*> suffixes[] = {{2, "k"},  {3, "m"},   {4, "b"},   {5, "t"},  {6, "aa"},
                                                  {7, "bb"}, {31, "zz"}, {32, "aaa"}, {57, "zzz"}};
  for (const auto& [len, suffix] : suffixes) {
    Groups top(static_cast<size_t>(len), 0);
    top.back() = 1;
    EXPECT_EQ(M(top).ToString(), std::string("1.00") + suffix) << len;
  }
}

// A random source that hands out a scripted sequence and records each range asked.
class ScriptedRandom : public platform::Random {
 public:
  std::deque<int> script;
  std::vector<std::pair<int, int>> asked;
  int range_exclusive(int min, int max_exclusive) override {
    asked.emplace_back(min, max_exclusive);
    int v = script.empty() ? min : script.front();
    if (!script.empty()) script.pop_front();
    return v;
  }
};

TEST(MegaInt, RandomSimpleCases) {
  ScriptedRandom r;
  r.script = {5};
  EXPECT_EQ(G(MegaInt::Random(M({3}), M({9}), r)), (Groups{5}));
  EXPECT_EQ(r.asked, (std::vector<std::pair<int, int>>{{3, 9}}));

  r.asked.clear();
  EXPECT_EQ(G(MegaInt::Random(M({7}), M({7}), r)), (Groups{7}));  // an empty range gives its start
  EXPECT_EQ(MegaInt::Random(MegaInt(), MegaInt(), r).Length(), 0);
  EXPECT_EQ(MegaInt::Random(M({0, 0, 5}), M({5}), r).Length(), 0);  // the lower bound is larger
  EXPECT_EQ(r.asked.size(), 1u);                                      // only the [7, 7) draw
}

TEST(MegaInt, RandomVariesTheTopGroupsFromTheLowestUp) {
  // Bounds of 1 and 3 groups: c is drawn in [1, 4) and is the result's length.
  const MegaInt a = M({100}), b = M({50, 60, 70});
  struct Case {
    std::deque<int> script;
    Groups want;
    std::vector<std::pair<int, int>> asked;
  };
  const Case cases[] = {
      {{1, 400}, {400}, {{1, 4}, {100, 999}}},
      {{2, 400, 30}, {400, 30}, {{1, 4}, {100, 999}, {0, 999}}},            // c ≤ a's Length fails: [0, 999)
      {{3, 400, 500, 65}, {400, 500, 65}, {{1, 4}, {100, 999}, {0, 999}, {0, 70}}},  // c = step: [a, b) at the top
  };
  for (const auto& c : cases) {
    ScriptedRandom r;
    r.script = c.script;
    EXPECT_EQ(G(MegaInt::Random(a, b, r)), c.want);
    EXPECT_EQ(r.asked, c.asked);
  }

  // Longer bounds: step is 4, the groups below the varied ones keep b's values,
  // and the groups above the result's length are cleared.
  ScriptedRandom r;
  r.script = {2, 10, 20};
  const MegaInt lo = M({1, 2}), hi = M({11, 12, 13, 14, 15, 16});
  EXPECT_EQ(G(MegaInt::Random(lo, hi, r)), (Groups{11, 12, 10, 20}));
  EXPECT_EQ(r.asked, (std::vector<std::pair<int, int>>{{2, 5}, {0, 999}, {0, 999}}));
  // c ≤ a's Length: the top is drawn in [a's group, 999) (a's group at index 3 is 0).
}

TEST(MegaInt, RandomDropsAZeroTopGroup) {
  // The top group comes out 0: [200, 0] becomes [200], which is below [300].
  ScriptedRandom r;
  r.script = {2, 200, 0};
  MegaInt drawn = MegaInt::Random(M({200}), M({500, 1}), r);
  EXPECT_EQ(G(drawn), (Groups{200}));
  EXPECT_FALSE(drawn > M({300}));
  EXPECT_TRUE(drawn < M({300}));
}

TEST(MegaInt, RandomLengthsAreEquallyLikely) {
  platform::Random random(2024);
  int by_length[4] = {};
  // A top group of 900 makes a zero top group (which the draw drops) rare.
  const MegaInt a = M({1}), b = M({0, 0, 900});
  for (int i = 0; i < 3000; ++i) {
    MegaInt d = MegaInt::Random(a, b, random);
    ASSERT_GE(d.Length(), 1);
    ASSERT_LE(d.Length(), 3);
    ++by_length[d.Length()];
  }
  for (int len = 1; len <= 3; ++len) EXPECT_NEAR(by_length[len], 1000, 120) << len;
}

}  // namespace
