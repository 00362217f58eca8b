// A new player led by the tutorial, from the first tap towards the giftstone
// slots, acting only as a player does: strikes on the enemy card, wisps
// tapped home, the buttons each stage points at, and taps on the dimming
// overlay to page through and close each stage (GameHarness::
// play_tutorial_stage). The managers are read to know what is awaited and
// to check what the player sees: the stages in their order, and the
// features the onboarding states open, in the order of the onboarding table.
// Then the developer row plays a stage past the list and leaves the player's
// tutorial where it stood.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/controls.h"
#include "game/combat/GameFlowManager.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/support/game_harness.h"
#include "tests/support/input_helpers.h"
#include "tests/support/player.h"

namespace {

using testing_support::GameHarness;
using testing_support::RoadStage;

TutorialManager* Tutorial(GameHarness& h) { return h.manager<TutorialManager>(); }

std::string Listed(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += std::to_string(x) + " ";
  return s;
}

// The features the onboarding unlocks, in its table's order.
const char* const kFeatures[] = {"tab_0", "tab_1", "PB_concentration", "mini_sign_defend", "mini_sign_magic", "tab_2"};

int FeaturesShown(GameHarness& h) {
  int n = 0;
  for (const char* f : kFeatures) {
    engine::Object* o = h.find(f);
    if (!o) break;
    ++n;
  }
  return n;
}

TEST(TutorialJourney, ANewPlayerIsLedStageByStageAndTheFeaturesOpenInOrder) {
  GameHarness h;
  // SPIRITWALK_TUT_SHOTS names a folder for every page as the player meets it
  // on this road, at 750 x 1334, to be looked at.
  if (const char* shots = std::getenv("SPIRITWALK_TUT_SHOTS"); shots && *shots) {
    testing_support::headless(h.engine()).set_window_size(750, 1334);
    h.tutorial_shots_folder = shots;
  }
  ASSERT_TRUE(testing_support::EnterGame(h));
  TutorialManager* t = Tutorial(h);
  GameFlowManager* flow = h.manager<GameFlowManager>();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(FeaturesShown(h), 0) << "a new player sees features the onboarding has not opened";

  // Stage 0 comes 2.5 s into the game and pauses it until it is closed;
  // then stage after stage, each when its event comes, as the player plays on.
  std::vector<int> features_at_close;
  int last_state = flow->state;
  bool stage3_suspended = false;
  const int kGoal = 19;
  bool first = true;
  testing_support::TutorialRoad road = testing_support::PlayTutorial(h, kGoal, [&](const RoadStage& s) {
    if (first) {
      EXPECT_EQ(s.step.stage, 0);
      EXPECT_EQ(s.step.pages, 1);
      EXPECT_EQ(t->cur_stage, 1);
      first = false;
    }
    if (s.suspended) {
      stage3_suspended = true;
      EXPECT_GE(FeaturesShown(h), 1) << "stage 3 with the panel lowered opens the first feature";
      return;
    }
    EXPECT_EQ(s.step.stage, s.awaited) << "a stage other than the awaited one came up";
    features_at_close.push_back(FeaturesShown(h));
    EXPECT_GE(flow->state, last_state) << "the onboarding went back at stage " << s.step.stage;
    last_state = flow->state;
  });
  const std::vector<int>& played = road.played;
  EXPECT_EQ(road.fault, "");
  ASSERT_GE(played.size(), 2u) << "the tutorial stopped after stage 0";
  for (size_t k = 1; k < played.size(); ++k) EXPECT_EQ(played[k], played[k - 1] + 1) << "stages out of order";
  // Features only open, one after another, never ahead of their stages.
  for (size_t k = 1; k < features_at_close.size(); ++k) EXPECT_GE(features_at_close[k], features_at_close[k - 1]);
  const auto opened_by = [&](int stage) {
    for (size_t k = 0; k < played.size(); ++k)
      if (played[k] == stage) return features_at_close[k];
    return -1;
  };
  // Stage 3 sets state 1 (the first feature) when shown with the panel
  // lowered, 4 the count 2, 8 state 5 (3), 12 state 10 (5) and the kill
  // before 14 state 12 (6).
  const int kOpens[][2] = {{3, stage3_suspended ? 1 : 0}, {4, 2}, {8, 3}, {12, 5}, {14, 6}};
  for (const auto& [stage, count] : kOpens) {
    if (int n = opened_by(stage); n >= 0) {
      EXPECT_GE(n, count) << "features after stage " << stage << "; played: " << Listed(played) << "; features: " << Listed(features_at_close);
    }
  }
  EXPECT_EQ(played.back(), kGoal) << "the road stops after stage " << played.back() << " (awaited: " << testing_support::Awaited(*t)
                                  << "); played: " << Listed(played);
}

TEST(TutorialJourney, TheDeveloperRowPlaysAStagePastTheListAndLeavesThePlayersTutorialAsItWas) {
  GameHarness::Options o;
  o.developer = true;
  GameHarness h(o);
  ASSERT_TRUE(testing_support::EnterGame(h));
  TutorialManager* t = Tutorial(h);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(h.play_tutorial_stage(300).stage, 0);
  const int stage = t->cur_stage, tmp = t->cur_stage_tmp;

  // The settings, through the screen's own button.
  ASSERT_TRUE(h.touch("SettingsButton"));
  ASSERT_TRUE(h.run_until([&] { return h.find("DeveloperRow") && h.reachable(*h.find("dev_tut_show")); }, 300));
  // The picker starts past the player's list; two steps on: stage 22.
  ASSERT_EQ(h.label("dev_tut_stage_value"), "20");
  ASSERT_TRUE(h.touch("dev_tut_next"));
  ASSERT_TRUE(h.touch("dev_tut_next"));
  ASSERT_EQ(h.label("dev_tut_stage_value"), "22");
  ASSERT_TRUE(h.touch("dev_tut_show"));
  ASSERT_TRUE(h.run_until([&] { return t->nowTutorial; }, 60));
  // While it is up the row takes no taps.
  EXPECT_FALSE(h.find("dev_tut_show")->get_component<engine::Button>()->is_interactable());
  GameHarness::TutorialStep s = h.play_tutorial_stage(1);
  EXPECT_EQ(s.stage, 22);
  EXPECT_EQ(s.pages, 4);
  EXPECT_TRUE(s.closed);
  EXPECT_EQ(t->cur_stage, stage) << "the developer's stage moved the player's tutorial";
  EXPECT_EQ(t->cur_stage_tmp, tmp);
  EXPECT_FALSE(t->isEnded);
  h.step(2);
  EXPECT_TRUE(h.find("dev_tut_show")->get_component<engine::Button>()->is_interactable());
}

}  // namespace
