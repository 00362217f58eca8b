// The lock after death: its countdown and price over the whole time left, the
// two ways out, a new lock over a running one, and the save section.
#include <string>

#include "engine/engine.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameManager.h"
#include "tests/combat/combat_fixture.h"

namespace combat_test {
namespace {

class BlockerTest : public CombatTest {
 protected:
  BlockerTest() {
    t.set_dt(0.25);  // whole seconds of real time in four frames
    gm = GameManager::Instance();
    engine::Object* panel = t->create_object("lock_panel");
    blocker = panel->add_component<GameBlocker>();
    timer = t->create_object("timer", panel)->add_component<engine::Text>();
    price = t->create_object("price", panel)->add_component<engine::Text>();
    video = t->create_object("video", panel);
    blocker->m_TimerView = timer;
    blocker->m_BuyPriseView = price;
    blocker->m_watchVideoButton = video;
    panel->set_active(false);
    gm->m_GameBlocker = blocker;
  }
  double Now() { return t.wall_clock().now_local(); }
  // Leaves `seconds` of the lock and lets the countdown tick once.
  void Leave(double seconds) {
    t.wall_clock().set(blocker->m_EndLockTime - seconds - 1.0);
    t.step(4);
  }

  GameManager* gm;
  GameBlocker* blocker;
  engine::Text* timer;
  engine::Text* price;
  engine::Object* video;
};

TEST_F(BlockerTest, CountdownAndPriceOverTheTimeLeft) {
  blocker->BlockGame();
  EXPECT_TRUE(blocker->object().active_self());
  EXPECT_TRUE(video->active_self());
  EXPECT_EQ(services.pauses, 1);
  t.step(4);
  EXPECT_EQ(timer->text, "14:59");
  EXPECT_EQ(price->text, "10");
  Leave(89);
  EXPECT_EQ(timer->text, "1:29");
  EXPECT_EQ(blocker->m_UnlockPrise, 1);
  Leave(7);
  EXPECT_EQ(timer->text, "0:07");
  EXPECT_EQ(blocker->m_UnlockPrise, 0);
  t.wall_clock().set(blocker->m_EndLockTime);
  t.step(4);
  EXPECT_FALSE(blocker->object().active_self());
  EXPECT_EQ(services.pauses, 0);
  EXPECT_EQ(services.unmatched_releases, 0);
}

TEST_F(BlockerTest, ALockOfAnHourOrMoreShowsAndPricesAllOfIt) {
  blocker->m_LockTime = 75;
  blocker->BlockGame();
  t.step(4);
  EXPECT_EQ(timer->text, "74:59");
  EXPECT_EQ(blocker->m_UnlockPrise, 50);
  Leave(60 * 60 + 5);
  EXPECT_EQ(timer->text, "60:05");
  EXPECT_EQ(blocker->m_UnlockPrise, 40);
}

TEST_F(BlockerTest, EssenceEndsTheLockAndChargesOnce) {
  blocker->BlockGame();
  Leave(89);
  gm->user.essence = 0;
  blocker->UnlockForEssentials();
  EXPECT_EQ(services.alerts, std::vector<std::string>{"<alert_03>{0}"});
  EXPECT_TRUE(blocker->IsGameStillBlocked());
  gm->user.essence = 5;
  blocker->UnlockForEssentials();
  blocker->UnlockForEssentials();
  EXPECT_EQ(gm->user.essence, 4);
  t.step(4);
  EXPECT_FALSE(blocker->object().active_self());
  EXPECT_EQ(services.pauses, 0);
}

TEST_F(BlockerTest, TheVideoShortensTheLockOnlyWhenWatched) {
  blocker->BlockGame();
  const double end = blocker->m_EndLockTime;
  videos.script(platform::ShowResult::skipped);
  blocker->WatchVideo();
  EXPECT_FALSE(video->active_self());
  t.step();
  EXPECT_EQ(blocker->m_EndLockTime, end);
  EXPECT_TRUE(video->active_self());  // another try
  EXPECT_FALSE(blocker->m_IsAdsWatched);
  videos.script(platform::ShowResult::finished);
  blocker->WatchVideo();
  t.step();
  EXPECT_EQ(blocker->m_EndLockTime, end - 600.0);
  EXPECT_TRUE(blocker->m_IsAdsWatched);
  EXPECT_FALSE(video->active_self());
  // Eight minutes left: the video ends the lock at the next tick.
  blocker->m_EndLockTime = end;
  Leave(480);
  videos.script(platform::ShowResult::finished);
  blocker->WatchVideo();
  t.step(4);
  EXPECT_FALSE(blocker->object().active_self());
}

TEST_F(BlockerTest, ANewLockReplacesTheRunningCountdown) {
  blocker->BlockGame();
  t.step(2);
  blocker->BlockGame();
  EXPECT_EQ(services.pauses, 1);
  t.step(4);
  EXPECT_EQ(timer->text, "14:59");  // one countdown, counting from the new lock
  t.wall_clock().set(blocker->m_EndLockTime);
  t.step(8);
  EXPECT_EQ(services.pauses, 0);
  EXPECT_EQ(services.unmatched_releases, 0);
  // The death that ends the run locks nothing; nor does a game without locks.
  DeadController::Instance()->count_death_marks = 10;
  blocker->BlockGame();
  EXPECT_FALSE(blocker->object().active_self());
  DeadController::Instance()->count_death_marks = 3;
  blocker->m_IsGameWithBlocker = false;
  blocker->BlockGame();
  EXPECT_FALSE(blocker->object().active_self());
}

TEST_F(BlockerTest, SaveSectionRoundTripsAndResumesALock) {
  blocker->BlockGame();
  blocker->m_IsAdsWatched = true;
  const std::string text = blocker->Save();
  EXPECT_EQ(text,
            "\t<GameBlocker>\n\t\t<IsGameWithBlocker>True</IsGameWithBlocker>\n"
            "\t\t<StartLockTime>2027-03-14 10:00:00</StartLockTime>\n\t\t<EndLockTime>2027-03-14 10:15:00</EndLockTime>\n"
            "\t\t<IsAdsWatched>True</IsAdsWatched>\n\t\t<LockTime>15</LockTime>\n\t</GameBlocker>\n");
  std::string flat = text;
  std::erase(flat, '\n');
  blocker->ShowFade(false);
  EXPECT_EQ(services.pauses, 0);
  blocker->m_IsAdsWatched = false;
  blocker->Load(flat);
  EXPECT_EQ(blocker->Save(), text);
  EXPECT_TRUE(blocker->object().active_self());
  t.step();
  EXPECT_EQ(services.pauses, 1);
  EXPECT_FALSE(video->active_self());  // a video was watched: no second one
  // A lock that ended while the app was closed is not resumed.
  blocker->ShowFade(false);
  t.wall_clock().set(Now() + 3600.0);
  blocker->Load(flat);
  EXPECT_FALSE(blocker->object().active_self());
  EXPECT_ANY_THROW(blocker->Load("<GameBlocker><IsGameWithBlocker>True</IsGameWithBlocker></GameBlocker>"));
}

}  // namespace
}  // namespace combat_test
