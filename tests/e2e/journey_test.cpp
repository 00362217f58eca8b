// The player's journey through the shipped game, acting only as a player does:
// every step touches, holds or drags what is on screen through the backend's
// input events (GameHarness::touch, hold_on, drag_on, tap at a screen point),
// and every check reads what the player sees (labels, bars, windows). Manager
// fields are read only to know when to look, never written.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera.h"
#include "game/combat/CardView.h"
#include "game/combat/DeadController.h"
#include "game/character/RPGSystem.h"
#include "game/combat/GameManager.h"
#include "game/core/MegaInt.h"
#include "game/rewards/WispManager.h"
#include "platform/ads.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/PopupManager.h"
#include "tests/support/game_harness.h"

namespace {

using testing_support::GameHarness;

// Where the enemy card sits on the canvas.
constexpr engine::Vec2 kCardPoint{0.0f, 160.0f};

GameManager* Battle(GameHarness& h) { return h.manager<GameManager>(); }

// The enemy in play can be struck: shown, alive, no draw running.
bool EnemyReady(GameHarness& h) {
  GameManager* gm = Battle(h);
  if (!gm) return false;
  CardView* card = gm->cur_enemy_view.get();
  return card && !card->dead && !gm->isChangeEnemy && card->GetCurrentState() != NPCState::Start;
}

// Active wisps still in the air.
int WispsInTheAir(GameHarness& h) {
  WispManager* wisps = h.manager<WispManager>();
  int n = 0;
  if (wisps)
    for (const auto& w : wisps->pool) n += w.get() && w->object().active_self();
  return n;
}

// Taps every wisp that is out, where the wisps' camera shows it.
int TapWisps(GameHarness& h) {
  WispManager* wisps = h.manager<WispManager>();
  if (!wisps || !wisps->raycast_cam) return 0;
  int tapped = 0;
  for (const auto& w : wisps->pool) {
    if (!w.get() || !w->object().active_self() || w->nowEnd) continue;
    const engine::Vec3 at = wisps->raycast_cam->world_to_screen_point(w->transform().position());
    // A wisp under a button is left alone: the tap would press the button.
    const engine::PointerHit hit = h.engine().events().hit_test(h.engine(), {at.x, at.y});
    if (hit.object != &w->object()) continue;
    h.tap_screen({at.x, at.y});
    ++tapped;
  }
  return tapped;
}

// Taps the wisps a kill dropped, as a player does, and waits for them all to
// arrive.
bool CollectWisps(GameHarness& h) {
  h.run_for(0.7);
  TapWisps(h);
  return h.run_until_playing([&] { return WispsInTheAir(h) == 0; }, 400);
}

engine::Object* InWindow(GameHarness& h, const char* window, const char* name) {
  engine::Object* w = h.find(window);
  return w ? w->find_descendant(name) : nullptr;
}

// Closes one thing over the fight a player must close to play on: a tutorial
// stage, a drop's presentation, the idle pause, a dropped urn's dialog (the urn
// goes into a waiting slot, as the tutorial's card says). False if none is up.
bool CloseWhatCoversTheFight(GameHarness& h) {
  if (h.tutorial_close().stage >= 0) return true;
  for (engine::Object* o : {InWindow(h, "FullScreenEffect", "close"), h.find("PauseResume"), InWindow(h, "DropUrnDialog", "btn_wait")})
    if (o && h.reachable(*o)) {
      h.touch(o);
      h.step();
      return true;
    }
  return false;
}

// Plays on until the enemy in play can be struck, closing what covers the fight.
bool WaitForEnemy(GameHarness& h, int max_frames = 900) {
  for (int i = 0; i < max_frames; ++i) {
    if (EnemyReady(h)) return true;
    if (!CloseWhatCoversTheFight(h)) h.step();
  }
  return EnemyReady(h);
}

// Taps the card until the enemy in play dies and the next one can be struck;
// false if the player died first or it never died.
bool StrikeUntilKill(GameHarness& h, int max_taps = 4000) {
  GameManager* gm = Battle(h);
  if (!gm || !WaitForEnemy(h)) return false;
  CardView* card = gm->cur_enemy_view.get();
  for (int taps = 0; taps < max_taps; ++taps) {
    if (gm->cur_enemy_view.get() != card || card->dead) return WaitForEnemy(h);
    if (gm->now_kill_user || h.shown("GameBlocker")) return false;
    if (CloseWhatCoversTheFight(h)) continue;
    h.tap(kCardPoint);
    h.step();
  }
  return false;
}

// Closes what a player must close to play on: a full-screen presentation and
// the idle pause's resume.
void CloseOverlays(GameHarness& h) {
  for (int i = 0; i < 3; ++i) {
    h.step(30);
    if (engine::Object* close = InWindow(h, "FullScreenEffect", "close"); close && h.reachable(*close)) h.touch(close);
    if (engine::Object* resume = h.find("PauseResume"); resume && h.reachable(*resume)) h.touch(resume);
  }
}

TEST(Journey, ANewPlayerFromTheFirstTapThroughADeathAndBack) {
  GameHarness h;
  // Boot and the intro's skip.
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.run_until_playing([&] { return h.find("IntroTap") && h.reachable(*h.find("IntroTap")); }, 600));
  ASSERT_TRUE(h.touch("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  // The window's first focus at start, as the desktop reports it.
  h.foreground();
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
  ASSERT_TRUE(h.run_until_playing([&] { return h.find("btn_next_lvl") && h.reachable(*h.find("btn_next_lvl")); }, 300))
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
