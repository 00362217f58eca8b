// The enemy roster's draw: bands, the tutorial kamikaze, the returning
// killer, elements by level and adventure, the built record, sprite names.
#include <array>
#include <map>

#include "game/combat/GameFlowManager.h"
#include "game/rewards/AdventureSystem.h"
#include "platform/log.h"
#include "tests/fight/fight_fixture.h"

namespace fight_test {
namespace {

using RosterTest = FightTest;

// Each draw hangs on fields left over from the one before. At level 1, stage 3 and state 0 the
// tutorial's id 9 comes out. With all of that unchanged, return_mnstr brings back old_cur_enemy_id
// instead, so the returning killer wins over the tutorial.
TEST_F(RosterTest, TutorialKamikazeAndReturningKiller) {
  gm->user.cur_test_lvl = 1;
  gm->cur_stage = 3;
  GameFlowManager::Instance()->state = 0;
  random.floats = {0.1f};
  random.ints = {2};
  EXPECT_EQ(npcs->GetNewEnemy().id, 9);

  gm->return_mnstr = true;
  gm->old_cur_enemy_id = 5;
  EXPECT_EQ(npcs->GetNewEnemy().id, 5);
  // The flag is used up by one draw; left set, it would hand out id 5 again below.
  EXPECT_FALSE(gm->return_mnstr);
  // Past the first onboarding step stage 3 is an ordinary draw.
  GameFlowManager::Instance()->state = 1;
  random.floats = {0.9f};
  EXPECT_EQ(npcs->GetNewEnemy().id, 0);
}

TEST_F(RosterTest, BandFrequencies) {
  struct Case {
    int level;
    std::map<int, double> share;
  };
  const Case cases[] = {
      {2, {{0, 0.70}, {1, 0.15}, {2, 0.15}}},
      {3, {{1, 0.25}, {3, 0.25}, {7, 0.25}, {10, 0.25}}},
      {20, {{0, 0.2}, {3, 0.2}, {5, 0.2}, {6, 0.2}, {4, 0.2}}},
  };
  // With 4000 draws the standard error of a share of 0.70 is about 0.007, so the tolerance of 0.03
  // leaves some four of them.
  const int n = 4000;
  for (const Case& c : cases) {
    gm->user.cur_test_lvl = c.level;
    std::map<int, int> seen;
    for (int i = 0; i < n; ++i) ++seen[npcs->GetNewEnemy().id];
    // Catches an id from outside the band, which the loop over the expected shares would never
    // look at. It has to come before that loop, because seen[id] adds an entry for a missing id
    // and would change the size.
    EXPECT_EQ(seen.size(), c.share.size()) << "level " << c.level;
    for (const auto& [id, share] : c.share)
      EXPECT_NEAR(seen[id] / static_cast<double>(n), share, 0.03) << "level " << c.level << " id " << id;
  }
}

TEST_F(RosterTest, ElementsByLevelAndAdventure) {
  struct Case {
    int level;
    int adventure;
    double none_share;  // element 0
  };
  // What element 0 leaves is split evenly over elements 1 to 4: at level 11 that is 0.25 / 4 =
  // 0.0625 each, at level 31 0.8 / 4 = 0.2. The last row shows that adventure 4 forces nothing.
  const Case cases[] = {{10, -1, 1.0}, {11, -1, 0.75}, {18, -1, 0.6}, {25, -1, 0.5}, {31, -1, 0.2}, {10, 4, 1.0}};
  const int n = 4000;
  for (const Case& c : cases) {
    gm->user.cur_test_lvl = c.level;
    AdventureSystem::Instance()->cur_adventure = c.adventure;
    std::array<int, 5> seen{};
    for (int i = 0; i < n; ++i) {
      const int e = npcs->GetNewEnemy().enemy_type;
      ASSERT_GE(e, 0);
      ASSERT_LE(e, 4);
      ++seen[static_cast<size_t>(e)];
    }
    EXPECT_NEAR(seen[0] / static_cast<double>(n), c.none_share, 0.03) << "level " << c.level;
    for (int e = 1; e <= 4; ++e)
      EXPECT_NEAR(seen[static_cast<size_t>(e)] / static_cast<double>(n), (1.0 - c.none_share) / 4.0, 0.03)
          << "level " << c.level << " element " << e;
  }
  // Adventures 0..3 force their element at any level.
  gm->user.cur_test_lvl = 1;
  // The element is the adventure plus one, so 0 gives element 1 and 3 gives element 4.
  for (int a = 0; a <= 3; ++a) {
    AdventureSystem::Instance()->cur_adventure = a;
    EXPECT_EQ(npcs->GetNewEnemy().enemy_type, a + 1);
  }
}

TEST_F(RosterTest, BuiltRecordCopiesTheEntry) {
  gm->user.cur_test_lvl = 3;
  npcs->npc_list[7].armor = 0.3f;
  npcs->npc_list[7].resist_ice = 0.5f;
  npcs->npc_list[7].resist_stun = 0.7f;
  // Index 2 into the level 3 band of 1, 3, 7 and 10 picks id 7, the entry changed above.
  random.ints = {2};
  const NPCInfo n = npcs->GetNewEnemy();
  EXPECT_EQ(n.id, 7);
  EXPECT_EQ(n.name, "kind7");
  EXPECT_FLOAT_EQ(n.exp, 17.0f * 0.1f);
  EXPECT_FLOAT_EQ(n.armor, 0.3f);
  EXPECT_FLOAT_EQ(n.resist_ice, 0.5f);
  EXPECT_FLOAT_EQ(n.resist_stun, 0.7f);
  EXPECT_EQ(n.behaviour_type, 0);
  EXPECT_EQ(n.hp_regen, 0.0f);
  EXPECT_EQ(n.vampiric, 0.0f);
  EXPECT_EQ(n.lunge, 0);
  EXPECT_EQ(n.strikes, 0);
  EXPECT_EQ(n.death_spawn_card, 0);
  EXPECT_FALSE(n.hp <= 0);
}

TEST_F(RosterTest, DrawOutsideTheListIsClampedWithALogLine) {
  // The capture has to exist before the draw, or the log line would be missed.
  platform::LogCapture log;
  gm->return_mnstr = true;
  // The returning killer's id is a way to reach past the twelve entries: 40 becomes 11, the last
  // index.
  gm->old_cur_enemy_id = 40;
  EXPECT_EQ(npcs->GetNewEnemy().id, 11);
  EXPECT_TRUE(log.contains("outside the list"));
}

// The number in a name is the id plus one, padded to three digits. Tiers 0 to 4 add _e1 to _e5; a
// tier outside that range, such as 7 or -1, and element 0 leave the bare name.
TEST(RosterNames, SpriteNames) {
  EXPECT_EQ(NPCSystem::SpriteName(9, 0), "enemy_010_e1");
  EXPECT_EQ(NPCSystem::SpriteName(9, 4), "enemy_010_e5");
  EXPECT_EQ(NPCSystem::ElementSpriteName(9, 1), "enemy_010_fire");
  EXPECT_EQ(NPCSystem::ElementSpriteName(9, 4), "enemy_010_lightning");
  EXPECT_EQ(NPCSystem::ElementSpriteName(9, 0), "enemy_010");
  EXPECT_EQ(NPCSystem::SpriteName(0, 7), "enemy_001");
  EXPECT_EQ(NPCSystem::SpriteName(98, -1), "enemy_099");
  EXPECT_EQ(NPCSystem::SpriteName(99, 2), "enemy_100_e3");
}

}  // namespace
}  // namespace fight_test

namespace fight_test {
namespace {

// The generated pictures cover every name the roster of twelve asks for.
TEST_F(RosterTest, GeneratedArtCoversTheRoster) {
  // Twelve ids with five tiers and four elements each make 108 lookups. Element 0 is left out,
  // since its name has no suffix.
  for (int id = 0; id < 12; ++id) {
    for (int tier = 0; tier <= 4; ++tier) EXPECT_NE(npcs->GetNPCSprite(id, tier), nullptr) << id << " " << tier;
    for (int element = 1; element <= 4; ++element)
      EXPECT_NE(npcs->GetNPCElementSprite(id, element), nullptr) << id << " " << element;
  }
}

}  // namespace
}  // namespace fight_test
