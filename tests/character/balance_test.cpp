// The balance simulator's tables.
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "game/character/BalanceFindSystem.h"
#include "platform/files.h"
#include "tests/character/character_fixture.h"

namespace character_test {
namespace {

// Gives -1 for a file that cannot be read, keeping it apart from an empty file's 0. It counts line
// ends, so "a\nb" would give 1; the check on the last character reports such an unfinished line.
int LineCount(const std::string& path) {
  auto text = platform::read_text_file(path);
  if (!text) return -1;
  int lines = 0;
  for (char c : *text) lines += c == '\n' ? 1 : 0;
  EXPECT_TRUE(text->empty() || text->back() == '\n') << path;
  return lines;
}

class BalanceTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    // The test name in the path keeps the cases of this fixture out of each other's directories.
    dir = std::filesystem::temp_directory_path() /
          ("spiritwalk_balance_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    CharacterTest::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(BalanceTest, WritesEveryTableWithItsLineCount) {
  auto* sim = te->create_object("balance")->add_component<BalanceFindSystem>();
  // Must be set before the two calls below; TestTTT is static and takes the directory as an
  // argument instead.
  sim->output_dir = dir.string();
  sim->GenerateDifficultyGraphic();
  sim->ExportData();
  RPGSystem::TestTTT(dir.string());

  const std::pair<const char*, int> files[] = {
      {"difficulty.statistic", 250},   {"difficulty_up_param.statistic", 250}, {"wait_dust.statistic", 1000},
      {"en_dmg.statistic", 1000},      {"hp.statistic", 1000},                 {"user_hp.statistic", 1000},
      {"enemy_agility.statistic", 1000}, {"repair_price.statistic", 3000},
  };
  for (auto [name, lines] : files) EXPECT_EQ(LineCount((dir / name).string()), lines) << name;

  // An ASSERT, because element 0 is read next. That first value is 108 / (2 × 3) = 18.
  ASSERT_EQ(sim->difficulty.size(), 250u);
  // Level 1: 75 × 1.3 × 1.1 = 108 hit points against twice 3 damage.
  EXPECT_EQ(sim->difficulty[0], 18);
  // The bounds are a single blow at the least and the 1500 cap of HitsToKill at the most.
  for (int h : sim->difficulty) {
    EXPECT_GE(h, 1);
    EXPECT_LE(h, 1500);
  }
  EXPECT_EQ(sim->difficulty_up_param[0], 2);  // 378 dust: 90, then 130
}

// The first argument is the damage, the second the hit points, both in groups of thousands with
// the lowest first, so {0, 5} is 5,000. The damage counts twice: hits are roughly hit points / (2
// × damage).
TEST_F(BalanceTest, HitsToKillEdges) {
  EXPECT_EQ(BalanceFindSystem::HitsToKill(M({0, 5}), M({0, 5})), 1);     // one blow covers it
  // A ratio of 0 has no usable inverse, so the result is the cap.
  EXPECT_EQ(BalanceFindSystem::HitsToKill(M({5}), M({0, 0, 1})), 1500);  // the ratio underflows to 0
  EXPECT_EQ(BalanceFindSystem::HitsToKill(M({1}), M({0, 2})), 1000);     // 1 / (2 / 2000)
  // Twice 1 damage against 4,000 hit points would take 2,000 blows, which is above the limit of
  // 1500.
  EXPECT_EQ(BalanceFindSystem::HitsToKill(M({1}), M({0, 4})), 1500);     // capped
  EXPECT_EQ(BalanceFindSystem::HitsToKill(M({10}), M({50})), 2);         // 1 / 0.4 = 2.5 → 2, halves to even
}

}  // namespace
}  // namespace character_test
