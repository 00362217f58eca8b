// The battle in the real scene "Game": the walk in, a death that locks the
// game, the lock surviving a restart, and the walk's own rules.
#include <string>

#include "engine/engine.h"
#include "engine/sprite_renderer.h"
#include "game/combat/BackgroundSystem.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameManager.h"
#include "platform/log.h"
#include "tests/combat/combat_fixture.h"
#include "tests/support/game_harness.h"

namespace combat_test {
namespace {

using testing_support::GameHarness;

// Plays the battle at two scales. The scene test drives the whole game through GameHarness, where
// EnterGame taps its way from IntroMap to Game, and follows one death into a lock that must
// outlive a restart. WalkTest builds a BackgroundSystem by hand on the fixture's engine. Its tests
// set GameManager::isMove themselves and watch it fall when the walk gives way to the battle.
GameManager* EnterGame(GameHarness& h) {
  EXPECT_TRUE(h.run_until_scene("IntroMap"));
  EXPECT_TRUE(h.press("IntroTap"));
  EXPECT_TRUE(h.run_until_scene("Game"));
  h.step(2);
  return h.manager<GameManager>();
}

TEST(BattleScene, WalksInThenADeathLocksTheGameAcrossARestart) {
  GameHarness h;
  platform::LogCapture log;
  GameManager* gm = EnterGame(h);
  ASSERT_NE(gm, nullptr);
  h.run_for(1.5);
  EXPECT_FALSE(gm->isMove);
  EXPECT_FALSE(log.contains(platform::LogLevel::error, "BackgroundSystem"));
  EXPECT_FALSE(h.shown("GameBlocker"));

  gm->user.cur_hp = RPG::MegaInt::Zero;
  // A restore chance of 0 keeps luck out of the death, so the mark and the lock below are certain.
  gm->user.chance_restore_hp = 0.0f;
  gm->KillUser();
  EXPECT_EQ(h.manager<DeadController>()->count_death_marks, 1);
  EXPECT_TRUE(h.shown("GameBlocker"));
  // The lock runs 15 minutes and its text changes once a second, so 1.2 s allows one tick, down to
  // 14:59.
  h.run_for(1.2);
  EXPECT_EQ(h.label("timer"), "14:59");

  h.restart();
  gm = EnterGame(h);
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(h.manager<DeadController>()->count_death_marks, 1);
  EXPECT_TRUE(h.shown("GameBlocker"));
  GameBlocker* blocker = gm->m_GameBlocker.get();
  ASSERT_NE(blocker, nullptr);
  h.run_for(1.2);
  // The restarted clock reads the lock's own time left.
  EXPECT_TRUE(blocker->Shown());
  // The cast drops the fraction, and the label dates from the last tick, up to a second ago. With
  // 892.4 s left this gives 892 while the label may still show 893, hence the two accepted texts.
  const auto left = static_cast<int64_t>(blocker->m_EndLockTime - h.engine().local_now());
  const std::string shown = h.label("timer");
  EXPECT_TRUE(shown == GameBlocker::TimerText(left) || shown == GameBlocker::TimerText(left + 1)) << shown;
}

class WalkTest : public CombatTest {
 protected:
  // Objects and renderers are pushed in pairs, so one index means the same scenery in both lists
  // of a side.
  BackgroundSystem* MakeWalk(int per_row) {
    engine::Object* o = t->create_object("walk");
    BackgroundSystem* bg = o->add_component<BackgroundSystem>();
    for (int i = 0; i < 9; ++i) bg->sprites.push_back(nullptr);
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < per_row; ++i) {
        engine::Object* s = t->create_object("scenery", o);
        auto* r = s->add_component<engine::SpriteRenderer>();
        (side ? bg->anim_objs2 : bg->anim_objs).push_back(s);
        (side ? bg->anim_materials2 : bg->anim_materials).push_back(r);
      }
    return bg;
  }
};

TEST_F(WalkTest, OneCycleStartsTheBattleOnceAndAPauseFreezesIt) {
  GameManager* gm = GameManager::Instance();
  BackgroundSystem* bg = MakeWalk(4);
  gm->isMove = true;
  t->time().time_scale = 0.0f;
  bg->StartMovement(1);
  t.run_for(2.0);
  EXPECT_TRUE(gm->isMove);  // paused: the walk stands
  t->time().time_scale = 1.0f;
  // The two seconds at time scale 0 count for nothing: the walk ends between 0.5 and 0.8 s after
  // time resumes.
  t.run_for(0.5);
  EXPECT_TRUE(gm->isMove);
  t.run_for(0.3);
  EXPECT_FALSE(gm->isMove);
  EXPECT_TRUE(gm->isChangeEnemy);  // one enemy change, started by the walk's end
  // The far object of each row fades in from 0 with a new kind of scenery.
  EXPECT_EQ(bg->left_types.size(), 4u);
}

TEST_F(WalkTest, ARowWithMoreObjectsThanSlotsIsRefused) {
  // Capturing starts before the row is built, so an error logged at creation or in the first frame
  // is caught.
  platform::LogCapture log;
  GameManager* gm = GameManager::Instance();
  BackgroundSystem* bg = MakeWalk(5);
  t.step();
  EXPECT_FALSE(bg->LeftRowUsable());
  EXPECT_FALSE(bg->RightRowUsable());
  EXPECT_TRUE(log.contains(platform::LogLevel::error, "the left row has 5 objects"));
  gm->isMove = true;
  bg->StartMovement(1);
  t.run_for(1.0);
  EXPECT_FALSE(gm->isMove);  // the battle still starts
}

TEST_F(WalkTest, ClosingThePortal) {
  GameManager* gm = GameManager::Instance();
  BackgroundSystem* bg = MakeWalk(4);
  bg->portal = t->create_object("portal");
  gm->isMove = true;
  bg->start_routine(bg->ClosePortal());
  t.run_for(2.9);
  EXPECT_TRUE(gm->isMove);
  t.run_for(0.2);
  EXPECT_FALSE(gm->isMove);
  t.run_for(4.8);
  EXPECT_TRUE(bg->portal);
  t.run_for(0.3);
  EXPECT_FALSE(bg->portal);
}

}  // namespace
}  // namespace combat_test
