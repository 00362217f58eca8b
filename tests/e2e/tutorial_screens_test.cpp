// Screenshots, page by page at 750 × 1334, of the tutorial stages that come
// after the new player's road of the tutorial journey (which shoots its own
// stages as it meets them) and of the independent stage, each over the screen
// it is shown on (the panel raised where it lifts a panel's element): written
// only when SPIRITWALK_TUT_SHOTS names a folder, to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/tutorial/TutorialManager.h"
#include "game/ui/NavigationManager.h"
#include "tests/support/game_harness.h"
#include "tests/support/input_helpers.h"

namespace {

using testing_support::GameHarness;

// The tutorial journey plays stages 0 to 19.
constexpr int kFirstStagePastTheRoad = 20;

bool Idle(GameHarness& h) {
  NavigationManager* nav = h.manager<NavigationManager>();
  return nav && !nav->isAnimSomething();
}

void Shot(GameHarness& h, const std::string& path) {
  h.step();
  EXPECT_TRUE(testing_support::headless(h.engine()).write_screenshot(path, true)) << path;
}

// Shows stage `id` (-1: the independent one) and shoots each page.
void ShootStage(GameHarness& h, const std::string& dir, int id) {
  TutorialManager* t = h.manager<TutorialManager>();
  ASSERT_NE(t, nullptr);
  if (id < 0) {
    t->isIndepShows[0] = false;
    t->GetIndependentTutorial(0, true);
  } else {
    t->TestShow(id, true);
  }
  const std::string name = dir + "/stage_" + (id < 0 ? std::string("indep_0") : std::to_string(id));
  for (int page = 0; page < 6 && t->nowTutorial; ++page) {
    ASSERT_TRUE(h.run_until([&] { return !t->nowTutorial || t->AcceptsTap(); }, 300));
    if (!t->nowTutorial) break;
    h.run_for(0.3);
    Shot(h, name + "_p" + std::to_string(page) + ".png");
    ASSERT_TRUE(h.touch("TutFade"));
    h.step();
  }
  ASSERT_TRUE(h.run_until([&] { return !t->nowTutorial && !t->OverlayFading(); }, 300));
  h.run_for(0.3);
}

void Panel(GameHarness& h, bool open) {
  NavigationManager* nav = h.manager<NavigationManager>();
  ASSERT_TRUE(h.run_until([&] { return Idle(h); }, 300));
  if (nav->isClosedGamePanel == !open) return;
  ASSERT_TRUE(h.touch("gp_toggle"));
  ASSERT_TRUE(h.run_until([&] { return Idle(h); }, 300));
  h.run_for(0.5);
}

TEST(TutorialScreens, Screenshots) {
  const char* env = std::getenv("SPIRITWALK_TUT_SHOTS");
  if (!env || !*env) GTEST_SKIP() << "set SPIRITWALK_TUT_SHOTS to a folder to write them";
  const std::string dir = env;
  GameHarness::Options o;
  o.test_scene = true;
  o.tutorial_over = true;
  GameHarness h(o);
  testing_support::headless(h.engine()).set_window_size(750, 1334);
  ASSERT_TRUE(h.run_until_scene("Game"));
  h.run_for(3.0);
  for (int id = -1; id < TutorialManager::kStageCount; ++id) {
    if (id >= 0 && id < kFirstStagePastTheRoad) continue;
    const bool raised = id == 3 || id == 7 || id == 15 || id == 16 || id == 22 || id == 24;
    Panel(h, raised);
    if (id == 7) {
      ASSERT_TRUE(h.touch("tab_1"));
      h.run_for(1.0);
    } else if (id == 15 || id == 16) {
      ASSERT_TRUE(h.touch("tab_2"));
      h.run_for(1.0);
    }
    ShootStage(h, dir, id);
    if (id == 7 || id == 15 || id == 16) {
      NavigationManager* nav = h.manager<NavigationManager>();
      nav->CloseFullPanel();
      h.run_for(1.0);
    }
  }
}

}  // namespace
