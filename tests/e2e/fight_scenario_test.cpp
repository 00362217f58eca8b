// The main road of the fight on the real scenes: a fresh save, the walk, the
// first card struck until it dies, its wisps flying home and paying, the
// stages of the first level with its scripted self-detonating enemy at
// stage 3, the boss at stage 10 raising the level, a death adding a mark and
// stepping back a level; then the background, a quit and a restart that
// bring back the same enemy, stage and dust.
#include <gtest/gtest.h>

#include "game/combat/CardView.h"
#include "game/combat/CombatMeters.h"
#include "game/combat/DamagePool.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameManager.h"
#include "game/core/PauseControl.h"
#include "game/rewards/WispManager.h"
#include "tests/support/game_harness.h"
#include "tests/support/player.h"

namespace {

using testing_support::Battle;
using testing_support::EnemyReady;
using testing_support::GameHarness;
using testing_support::kCardPoint;

void ReachFirstEnemy(GameHarness& h) {
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.press("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  ASSERT_TRUE(h.run_until_playing([&] { return EnemyReady(h); }, 2000)) << "no enemy after the walk";
}

int ActiveWisps(GameHarness& h) {
  WispManager* wisps = h.manager<WispManager>();
  int n = 0;
  if (wisps)
    for (const auto& w : wisps->pool)
      if (w.get() && w->object().active_self()) ++n;
  return n;
}

// Taps the card until it dies and the next one is ready; the player is kept
// alive (the enemy's blows are not what this scenario is about).
void KillCurrentEnemy(GameHarness& h) {
  GameManager* gm = Battle(h);
  ASSERT_NE(gm, nullptr);
  CardView* card = gm->cur_enemy_view.get();
  ASSERT_NE(card, nullptr);
  int taps = 0;
  while (gm->cur_enemy_view.get() == card && !card->dead) {
    gm->user.cur_hp = gm->user.hp;
    // A tutorial stage over the fight is read and closed first.
    if (h.tutorial_close().stage >= 0) continue;
    h.tap(kCardPoint);
    h.step();
    ASSERT_LT(++taps, 3000) << "the enemy never died";
  }
  ASSERT_TRUE(h.run_until_playing([&] { return EnemyReady(h); }, 600)) << "no next enemy";
}

TEST(FightScenario, FromTheFirstTapToTheBossAndBackAfterARestart) {
  GameHarness h;
  ReachFirstEnemy(h);
  GameManager* gm = Battle(h);
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->user.cur_test_lvl, 1);
  EXPECT_EQ(gm->cur_stage, 1);
  EXPECT_EQ(h.label("L_stage"), "1/10");

  // The first kill: dust comes with the wisps, not before they arrive.
  const RPG::MegaInt dust_before = gm->user.dust;
  KillCurrentEnemy(h);
  // The blows floated their damage over the card; the next enemy's bar frame is open.
  ASSERT_NE(gm->damage_pool.get(), nullptr);
  EXPECT_GT(gm->damage_pool->pool.size(), 0u);
  ASSERT_NE(gm->en_hp_control.get(), nullptr);
  h.run_for(0.5);
  EXPECT_FLOAT_EQ(gm->en_hp_control->obj->alpha, 1.0f);
  EXPECT_EQ(gm->cur_stage, 2);
  EXPECT_EQ(h.label("L_stage"), "2/10");
  ASSERT_GT(ActiveWisps(h), 0) << "the kill dropped no wisps";
  EXPECT_EQ(gm->user.dust.ToSaveString(), dust_before.ToSaveString());
  // Once out, a wisp under the finger flies home at once.
  h.run_for(0.7);
  WispManager* wisps = h.manager<WispManager>();
  WispView* tapped = nullptr;
  for (const auto& w : wisps->pool)
    if (w.get() && w->object().active_self() && !w->nowEnd) tapped = w.get();
  ASSERT_NE(tapped, nullptr);
  const engine::Vec3 at = wisps->raycast_cam->world_to_screen_point(tapped->transform().position());
  auto homing = [&] {
    int n = 0;
    for (const auto& w : wisps->pool) n += w.get() && w->object().active_self() && w->nowEnd;
    return n;
  };
  const int homing_before = homing();
  h.tap_screen({at.x, at.y});
  EXPECT_EQ(homing(), homing_before + 1) << "the tap did not reach the wisp";
  ASSERT_TRUE(h.run_until_playing([&] { return ActiveWisps(h) == 0; }, 300)) << "wisps never arrived";
  EXPECT_GT(gm->user.dust, dust_before);
  EXPECT_EQ(h.label("L_dust"), gm->user.dust.ToString());

  // Stage 3 of the first level is the scripted self-detonating enemy.
  KillCurrentEnemy(h);
  ASSERT_EQ(gm->cur_stage, 3);
  EXPECT_EQ(gm->cur_enemy.id, 9);
  EXPECT_EQ(gm->cur_enemy_view->npc_id, 9);

  // On to the boss, whose death raises the level.
  while (gm->cur_stage < gm->cur_maxstage) KillCurrentEnemy(h);
  EXPECT_EQ(h.label("L_stage"), "BOSS");
  KillCurrentEnemy(h);
  EXPECT_EQ(gm->user.cur_test_lvl, 2);
  EXPECT_EQ(gm->cur_stage, 1);

  // A death adds a mark and steps back to the level before.
  DeadController* marks = h.manager<DeadController>();
  ASSERT_NE(marks, nullptr);
  const int marks_before = marks->count_death_marks;
  gm->user.cur_hp = RPG::MegaInt::Zero;
  gm->user.chance_restore_hp = 0.0f;
  gm->KillUser();
  EXPECT_EQ(marks->count_death_marks, marks_before + 1);
  h.step(30);
  EXPECT_TRUE(gm->back_level);
  // The lock after a death holds the fight for fifteen minutes of the clock.
  EXPECT_TRUE(h.shown("GameBlocker"));
  EXPECT_FLOAT_EQ(h.engine().time().time_scale, 0.0f);
  h.test_engine().wall_clock().advance(15 * 60 + 1);
  ASSERT_TRUE(h.run_until_playing([&] { return !h.shown("GameBlocker"); }, 300)) << "the lock never ended";
  // The new death mark's card is presented and waits for its OK; the idle
  // player was paused meanwhile, and the resume button goes on.
  if (engine::Object* effect = h.find("FullScreenEffect")) {
    ASSERT_TRUE(h.press(effect->find_descendant("close")));
  }
  h.step(30);
  if (h.manager<PauseControl>()->OverlayShown()) {
    ASSERT_TRUE(h.press("PauseResume"));
  }
  ASSERT_TRUE(h.run_until_playing([&] { return EnemyReady(h); }, 900)) << "no enemy after the lock";
  EXPECT_TRUE(gm->back_level);

  // Background (the save), quit, restart: the same enemy, stage and dust.
  ASSERT_TRUE(h.run_until_playing([&] { return ActiveWisps(h) == 0; }, 300));
  // Paused first, so the quit's own frame changes nothing in the fight.
  h.manager<PauseControl>()->Pause(true, false);
  h.step();
  const int enemy_id = gm->cur_enemy.id;
  const RPG::MegaInt enemy_hp = gm->cur_enemy_hp;
  const int stage = gm->cur_stage;
  const int level = gm->user.cur_test_lvl;
  const RPG::MegaInt dust = gm->user.dust;
  h.background();
  h.quit();
  h.restart();
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.press("IntroTap"));
  // Looked at in the frame the card comes back: on a back level the passive
  // damage wears the enemy down from then on.
  ASSERT_TRUE(h.run_until_playing([&] { return Battle(h) && Battle(h)->cur_enemy_view.get(); }, 2000));
  gm = Battle(h);
  EXPECT_EQ(gm->cur_enemy.id, enemy_id);
  EXPECT_EQ(gm->cur_enemy_hp.ToSaveString(), enemy_hp.ToSaveString());
  EXPECT_TRUE(gm->back_level);
  EXPECT_EQ(gm->cur_stage, stage);
  EXPECT_EQ(gm->user.cur_test_lvl, level);
  EXPECT_EQ(gm->user.dust.ToSaveString(), dust.ToSaveString());
  EXPECT_EQ(h.manager<DeadController>()->count_death_marks, marks_before + 1);
}

}  // namespace
