// The player's journey through the shipped game, acting only as a player does:
// every step touches, holds or drags what is on screen through the backend's
// input events (GameHarness::touch, hold_on, drag_on, tap at a screen point),
// and every check reads what the player sees (labels, bars, windows). Manager
// fields are read only to know when to look, never written.
#include <gtest/gtest.h>

#include <string>

#include "game/character/RPGSystem.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameManager.h"
#include "game/core/MegaInt.h"
#include "platform/ads.h"
#include "tests/support/game_harness.h"
#include "tests/support/player.h"

namespace {

using namespace testing_support;

TEST(Journey, ANewPlayerFromTheFirstTapThroughADeathAndBack) {
  GameHarness h;
  // Boot, the intro's skip and the window's first focus.
  ASSERT_TRUE(EnterGame(h));
  ASSERT_TRUE(h.run_until_playing([&] { return EnemyReady(h); }, 2000)) << "no enemy after the walk";
  EXPECT_EQ(h.label("L_stage"), "1/10");
  EXPECT_FALSE(h.label("L_enemy_name").empty());
  GameManager* gm = Battle(h);
  ASSERT_NE(gm, nullptr);

  // The first kills: the card's bar empties, wisps fly out and pay on arrival.
  const std::string dust_at_start = h.label("L_dust");
  ASSERT_TRUE(StrikeUntilKill(h));
  EXPECT_EQ(h.label("L_stage"), "2/10");
  h.run_for(0.7);
  EXPECT_GT(TapWisps(h), 0) << "the kill dropped no wisps to tap";
  ASSERT_TRUE(h.run_until_playing([&] { return WispsInTheAir(h) == 0; }, 400)) << "wisps never arrived";
  EXPECT_NE(h.label("L_dust"), dust_at_start);

  // Dust spent on two characteristics, a level for each tap (the held buy
  // waits for the dust of the weaker level, after the death).
  for (int i = 0; i < 3 && gm->cur_stage < 6; ++i) {
    ASSERT_TRUE(StrikeUntilKill(h));
    ASSERT_TRUE(CollectWisps(h));
  }
  const std::string vigor = h.label("L_vigor_lvl");
  ASSERT_TRUE(h.touch("buy_vigor"));
  h.step(2);
  EXPECT_NE(h.label("L_vigor_lvl"), vigor) << "a tap on the vigor button bought nothing";
  const std::string dexterity = h.label("L_dexterity_lvl");
  ASSERT_TRUE(h.touch("buy_dexterity"));
  h.step(2);
  EXPECT_NE(h.label("L_dexterity_lvl"), dexterity);
  // On to the boss, whose death raises the level.
  while (gm->cur_stage < gm->cur_maxstage) ASSERT_TRUE(StrikeUntilKill(h)) << "stage " << gm->cur_stage;
  EXPECT_EQ(h.label("L_stage"), "BOSS");
  ASSERT_TRUE(StrikeUntilKill(h));
  EXPECT_EQ(h.label("L_stage"), "1/10");
  EXPECT_EQ(gm->user.cur_test_lvl, 2);

  // A death by the enemy's own blows: no taps until the player falls. It
  // marks the player, locks the fight and steps back a level.
  DeadController* marks = h.manager<DeadController>();
  ASSERT_NE(marks, nullptr);
  const int marks_before = marks->count_death_marks;
  ASSERT_TRUE(h.run_until_playing([&] { return h.shown("GameBlocker"); }, 60000)) << "the enemy never brought the player down";
  EXPECT_EQ(marks->count_death_marks, marks_before + 1);
  EXPECT_TRUE(gm->back_level);
  EXPECT_FLOAT_EQ(h.engine().time().time_scale, 0.0f);

  // The lock is shortened by a video watched to the end (the scripted service
  // finishes it), and the rest passes on the wall clock.
  h.videos().script(platform::ShowResult::finished);
  ASSERT_TRUE(h.touch(InWindow(h, "GameBlocker", "video"))) << "the lock's video button cannot be touched";
  h.step(5);
  EXPECT_EQ(h.videos().shows.size(), 1u);
  h.test_engine().wall_clock().advance(5 * 60 + 1);
  ASSERT_TRUE(h.run_until_playing([&] { return !h.shown("GameBlocker"); }, 300)) << "the lock did not end 10 minutes early";
  // The new death mark's card waits for its close; the idle pause for resume.
  CloseOverlays(h);
  ASSERT_TRUE(h.run_until_playing([&] { return EnemyReady(h); }, 900)) << "no enemy after the lock";
  EXPECT_LT(h.bar("PB_death_marks"), 1.0f) << "the death-mark bar does not show the new mark";

  // Back a level: the strip offers the way on; its next button leaves
  // back-level mode and the run advances again.
  ASSERT_TRUE(gm->back_level);
  ASSERT_TRUE(StrikeUntilKill(h));
  // The weaker level's kills are safe dust: farmed for a held buy of several
  // willpower levels.
  const RPGSystem* rpg = h.manager<RPGSystem>();
  ASSERT_NE(rpg, nullptr);
  // The weak enemies here fall fast, so wisps keep coming: the taps go on
  // until the dust is there, not until the air is clear.
  for (int kills = 0; kills < 40 && !(gm->user.dust >= rpg->GetCostCharacteristic() * 3.0f); ++kills) {
    ASSERT_TRUE(StrikeUntilKill(h));
    h.run_for(0.7);
    TapWisps(h);
    h.run_for(0.5);
  }
  ASSERT_TRUE(gm->user.dust >= rpg->GetCostCharacteristic() * 3.0f) << "the back level paid too little dust";
  const int willpower = gm->user.willpower;
  ASSERT_TRUE(h.hold_on("buy_willpower", 2.0));
  h.step(2);
  EXPECT_GE(std::stoi(h.label("L_willpower_lvl")), willpower + 2) << "a held willpower button did not repeat";
  // The strip switches levels between enemies, not while one is drawn.
  ASSERT_TRUE(h.run_until_playing(
      [&] { return EnemyReady(h) && h.find("btn_next_lvl") && h.reachable(*h.find("btn_next_lvl")); }, 300))
      << "no way back to the next level";
  ASSERT_TRUE(h.touch("btn_next_lvl"));
  ASSERT_TRUE(h.run_until_playing([&] { return !gm->back_level && EnemyReady(h); }, 900)) << "back-level mode never left";
  EXPECT_EQ(gm->user.cur_test_lvl, 2);
  const int stage_before = gm->cur_stage;
  ASSERT_TRUE(StrikeUntilKill(h));
  EXPECT_EQ(gm->cur_stage, stage_before + 1) << "the run does not advance after the death";

  // The offline income is offered from onboarding state 2 on, which only the
  // tutorial's stages reach: its step joins this journey with the tutorial.

  // Background, quit and a restart: everything as it was.
  ASSERT_TRUE(h.run_until_playing([&] { return WispsInTheAir(h) == 0; }, 400));
  const std::string dust = h.label("L_dust"), stage = h.label("L_stage"), level_vigor = h.label("L_vigor_lvl");
  const int soul_shards = gm->soul.soul_shards;
  h.background();
  h.quit();
  h.restart();
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.run_until_playing([&] { return h.find("IntroTap") && h.reachable(*h.find("IntroTap")); }, 600));
  ASSERT_TRUE(h.touch("IntroTap"));
  ASSERT_TRUE(h.run_until_playing([&] { return EnemyReady(h); }, 2000));
  gm = Battle(h);
  EXPECT_EQ(h.label("L_dust"), dust);
  EXPECT_EQ(h.label("L_stage"), stage);
  EXPECT_EQ(h.label("L_vigor_lvl"), level_vigor);
  EXPECT_EQ(gm->soul.soul_shards, soul_shards);
  EXPECT_EQ(h.manager<DeadController>()->count_death_marks, marks_before + 1);
  EXPECT_EQ(gm->user.cur_test_lvl, 2);
}

}  // namespace
