// Reading the game database again, as a second start of the battle manager in
// one run does: the achievements are the database's, each listed once, and
// the progress already made stays with its achievement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "tests/support/test_engine.h"

namespace {

// A database of achievements only (the other lists are empty).
std::string AchievementsDb(const std::vector<int>& ids) {
  std::string db = "<gameinfo><achivements>";
  for (int id : ids) {
    const std::string n = std::to_string(id);
    db += "<achiv id=\"" + n + "\"><name>a" + n + "</name><descr>d" + n + "</descr>";
    for (const char* tier : {"bronze", "silver", "gold"}) {
      db += std::string("<need_") + tier + "><lvl>" + n + ",1</lvl><lvl>7</lvl></need_" + tier + ">";
      db += std::string("<essence_") + tier + "><lvl>3</lvl></essence_" + tier + ">";
    }
    db += "</achiv>";
  }
  return db + "</achivements></gameinfo>";
}

std::vector<int> Ids(const AchivementsManager& a) {
  std::vector<int> ids;
  for (const AchivInfo& r : a.achivements_list) ids.push_back(r.id);
  return ids;
}

TEST(DatabaseReread, TheShippedDatabaseReadTwiceListsEachAchievementOnce) {
  testing_support::TestEngine t;
  SaveLoadSystem* sls = SaveLoadSystem::Instance();
  AchivementsManager* a = AchivementsManager::Instance();
  sls->LoadDB();
  const std::vector<int> first = Ids(*a);
  ASSERT_EQ(first.size(), 10u);
  a->AddAchiv(9, 1);
  a->achivements_list[2].cur_type = 1;
  a->achivements_list[2].cur_lvl = 4;
  a->achivements_list[2].complete = true;
  const std::string name = a->achivements_list[2].name;
  a->achivements_list[2].name = "stale";

  sls->LoadDB();
  EXPECT_EQ(Ids(*a), first);
  EXPECT_TRUE(RPG::MegaInt::Equal(a->achivements_list[9].cur_need, RPG::MegaInt::One));
  EXPECT_EQ(a->achivements_list[2].cur_type, 1);
  EXPECT_EQ(a->achivements_list[2].cur_lvl, 4);
  EXPECT_TRUE(a->achivements_list[2].complete);
  EXPECT_EQ(a->achivements_list[2].name, name);  // the record itself is the database's
  EXPECT_EQ(a->achivements_list[0].cur_need.Length(), 0);
}

// Another list replaces the one held: progress follows the id, not the
// position; a new id starts at nothing; an empty list leaves no achievements.
TEST(DatabaseReread, ProgressFollowsTheIdIntoTheNewList) {
  testing_support::TestEngine t;
  SaveLoadSystem* sls = SaveLoadSystem::Instance();
  AchivementsManager* a = AchivementsManager::Instance();
  sls->LoadDBText(AchievementsDb({0, 1, 2}));
  a->AddAchiv(0, 2);
  a->AddAchiv(2, 5);
  a->achivements_list[2].cur_lvl = 3;

  sls->LoadDBText(AchievementsDb({2, 42, 0}));
  ASSERT_EQ(Ids(*a), (std::vector<int>{2, 42, 0}));
  EXPECT_TRUE(RPG::MegaInt::Equal(a->achivements_list[0].cur_need, RPG::MegaInt{5}));
  EXPECT_EQ(a->achivements_list[0].cur_lvl, 3);
  EXPECT_EQ(a->achivements_list[1].cur_need.Length(), 0);
  EXPECT_EQ(a->achivements_list[1].cur_lvl, 0);
  EXPECT_TRUE(RPG::MegaInt::Equal(a->achivements_list[2].cur_need, RPG::MegaInt{2}));
  EXPECT_EQ(a->achivements_list[2].gold_need.size(), 2u);

  sls->LoadDBText("<gameinfo/>");
  EXPECT_TRUE(a->achivements_list.empty());
}

}  // namespace
