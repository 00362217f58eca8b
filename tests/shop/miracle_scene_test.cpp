// The miracle panel on the real "Game" scene, played through touches: the
// video row scrolled into view, a video watched to the end paying its essence
// and counting towards its achievement.
#include <gtest/gtest.h>

#include <string>

#include "game/combat/GameManager.h"
#include "game/rewards/AchivementsManager.h"
#include "game/ui/NavigationManager.h"
#include "platform/ads.h"
#include "tests/support/game_harness.h"

namespace {

using testing_support::GameHarness;

bool Idle(GameHarness& h) {
  NavigationManager* nav = h.manager<NavigationManager>();
  return h.manager<GameManager>() && nav && !nav->isAnimSomething();
}

void Settle(GameHarness& h, double seconds = 1.2) {
  h.run_for(seconds);
  ASSERT_TRUE(h.run_until([&] { return Idle(h); }, 300));
}

engine::Object* In(GameHarness& h, const std::string& parent, const std::string& name) {
  engine::Object* p = h.find(parent);
  return p ? p->find_descendant(name) : nullptr;
}

TEST(MiracleScene, AVideoWatchedFromTheListPaysEssenceAndCountsForItsAchievement) {
  GameHarness h(GameHarness::Options::PastTutorial());
  ASSERT_TRUE(h.run_until_scene("Game"));
  ASSERT_TRUE(h.run_until([&] { return Idle(h); }, 300));
  h.run_for(3.0);
  GameManager* gm = h.manager<GameManager>();
  AchivementsManager* achievements = AchivementsManager::Instance();
  ASSERT_NE(achievements, nullptr);
  const auto seen = [&] {
    return achievements->achivements_list[static_cast<size_t>(AchivType::SEE_VISION)].cur_need.ToSaveString();
  };
  const std::string seen_before = seen();
  const int essence = gm->user.essence;

  ASSERT_TRUE(h.touch("gp_toggle"));
  Settle(h);
  ASSERT_TRUE(h.touch("tab_1"));
  Settle(h, 1.5);
  // The video row lies below the urns and the items: dragged up into view.
  engine::Object* see = nullptr;
  for (int drags = 0; drags < 12; ++drags) {
    see = In(h, "MiracleScroll", "btn_see");
    if (see && h.reachable(*see)) break;
    ASSERT_TRUE(h.drag_on("MiracleScroll", {0.0f, 300.0f}, 8));
    h.run_for(0.8);
  }
  ASSERT_TRUE(see && h.reachable(*see)) << "the video row never came into view";

  h.videos().script(platform::ShowResult::finished);
  ASSERT_TRUE(h.touch(see));
  h.run_for(1.0);
  EXPECT_EQ(h.videos().shows.size(), 1u);
  EXPECT_GT(gm->user.essence, essence) << "a video watched to the end paid no essence";
  EXPECT_NE(seen(), seen_before) << "the video did not count towards its achievement";
}

}  // namespace
