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

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/controls.h"
#include "game/combat/CardView.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/rewards/WispManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/VFXManager.h"
#include "tests/support/game_harness.h"
#include "tests/support/input_helpers.h"

namespace {

using testing_support::GameHarness;

constexpr engine::Vec2 kCardPoint{0.0f, 160.0f};

GameManager* Battle(GameHarness& h) { return h.manager<GameManager>(); }
TutorialManager* Tutorial(GameHarness& h) { return h.manager<TutorialManager>(); }

bool EnemyReady(GameHarness& h) {
  GameManager* gm = Battle(h);
  if (!gm) return false;
  CardView* card = gm->cur_enemy_view.get();
  return card && !card->dead && !gm->isChangeEnemy && card->GetCurrentState() != NPCState::Start;
}

void TapWisps(GameHarness& h) {
  WispManager* wisps = h.manager<WispManager>();
  if (!wisps || !wisps->raycast_cam) return;
  for (const auto& w : wisps->pool) {
    if (!w.get() || !w->object().active_self() || w->nowEnd) continue;
    const engine::Vec3 at = wisps->raycast_cam->world_to_screen_point(w->transform().position());
    h.tap_screen({at.x, at.y});
  }
}

bool PanelOpen(GameHarness& h) {
  NavigationManager* nav = h.manager<NavigationManager>();
  return nav && !nav->isClosedGamePanel;
}

bool Busy(GameHarness& h) {
  NavigationManager* nav = h.manager<NavigationManager>();
  return nav && nav->isAnimSomething();
}

// The game panel raised or lowered through its toggle.
void SetPanel(GameHarness& h, bool open) {
  if (PanelOpen(h) == open || Busy(h)) return;
  h.touch("gp_toggle");
  h.run_until([&] { return !Busy(h); }, 120);
}

// A horizontal swipe across the game screen (the sign switcher's gesture).
void Swipe(GameHarness& h) {
  auto& te = h.test_engine();
  const engine::Vec2 from = testing_support::canvas_to_screen(h.engine(), {200.0f, -20.0f});
  const engine::Vec2 to = testing_support::canvas_to_screen(h.engine(), {-200.0f, -20.0f});
  testing_support::press(te, from);
  for (int i = 1; i <= 6; ++i) testing_support::move(te, {from.x + (to.x - from.x) * static_cast<float>(i) / 6.0f, from.y});
  testing_support::release(te, to);
}

// Touches `name` inside `parent` when it is on screen and takes the touch.
bool TouchShown(GameHarness& h, const char* parent, const char* name) {
  engine::Object* p = h.find(parent);
  engine::Object* o = p ? p->find_descendant(name) : nullptr;
  if (!o || !h.reachable(*o)) return false;
  h.touch(o);
  h.run_for(0.5);
  return true;
}

std::string Listed(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += std::to_string(x) + " ";
  return s;
}

// What a player does while stage `awaited` waits for its event.
void ActFor(GameHarness& h, int awaited) {
  PopupManager* popups = h.manager<PopupManager>();
  engine::Object* window = popups ? popups->cur_popup() : nullptr;
  // The urn's dialog: into a waiting slot (what stage 4's last page says).
  if (window && window->name() == "DropUrnDialog") {
    if (engine::Object* wait = window->find_descendant("btn_wait"); wait && h.reachable(*wait)) h.touch(wait);
    h.step();
    return;
  }
  if (window) {
    if (engine::Object* close = window->find_descendant("close"); close && h.reachable(*close)) h.touch(close);
    h.step();
    return;
  }
  if (Busy(h)) {
    h.step();
    return;
  }
  switch (awaited) {
    case 7:  // the Miracles tab
      if (!PanelOpen(h)) return SetPanel(h, true);
      h.touch("tab_1");
      h.run_for(0.5);
      return;
    case 13:  // the sign swipe
      Swipe(h);
      h.run_for(0.5);
      return;
    case 15:  // the Sign tab
      if (!PanelOpen(h)) return SetPanel(h, true);
      h.touch("tab_2");
      h.run_for(0.5);
      return;
    case 16:  // the glowing slot, on the sign panel
      if (TouchShown(h, "SignPanel", "sign_slot_7")) return;
      if (!PanelOpen(h)) return SetPanel(h, true);
      h.touch("tab_2");
      h.run_for(0.5);
      return;
    case 17:  // the stone in the list
      if (!TouchShown(h, "TalentColumn", "more")) h.step();
      return;
    case 18:  // its repair for essence
      if (!TouchShown(h, "TalentDetailsPanel", "TalentDetRepairFull") &&
          !TouchShown(h, "TalentDetailsPanel", "TalentDetRepairFullNo"))
        h.step();
      return;
    case 19:  // back to the sign panel
      if (!TouchShown(h, "TalentDetailsPanel", "back") && !TouchShown(h, "TalentListPanel", "back")) h.step();
      return;
    default:
      break;
  }
  // A full panel in the way of the fight: closed.
  if (PanelOpen(h)) {
    for (const char* p : {"MiraclePanel", "SignPanel"})
      if (engine::Object* panel = h.find(p))
        if (engine::Object* close = panel->find_descendant("close"); close && h.reachable(*close)) {
          h.touch(close);
          h.run_for(0.5);
          return;
        }
    return SetPanel(h, false);
  }
  // Dust to spend: the cheapest characteristic first (stage 3 waits for this).
  if (awaited > 3)
    for (const char* buy : {"buy_vigor", "buy_dexterity", "buy_willpower"}) h.touch(buy);
  if (!EnemyReady(h)) {
    TapWisps(h);
    h.step();
    return;
  }
  h.tap(kCardPoint);
  if (h.manager<GameManager>()->cur_enemy_view && h.manager<GameManager>()->cur_enemy_view->dead) {
    h.run_for(0.6);
    TapWisps(h);
  }
}

// The stage the tutorial waits for (the suspended one while one is).
int Awaited(TutorialManager& t) { return t.cur_stage >= 0 ? t.cur_stage : t.cur_stage_tmp; }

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
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.run_until([&] { return h.find("IntroTap") && h.reachable(*h.find("IntroTap")); }, 600));
  ASSERT_TRUE(h.touch("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  h.foreground();
  TutorialManager* t = Tutorial(h);
  GameFlowManager* flow = h.manager<GameFlowManager>();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(FeaturesShown(h), 0) << "a new player sees features the onboarding has not opened";

  // Stage 0 comes 2.5 s into the game and pauses it until it is closed.
  GameHarness::TutorialStep first = h.play_tutorial_stage(300);
  ASSERT_EQ(first.stage, 0);
  EXPECT_EQ(first.pages, 1);
  EXPECT_TRUE(first.closed);
  EXPECT_EQ(t->cur_stage, 1);

  // Then stage after stage, each when its event comes, as the player plays on.
  std::vector<int> played = {0};
  std::vector<int> features_at_close = {0};
  int last_state = flow->state;
  bool stage3_suspended = false;
  const int kGoal = 19;
  for (int frames = 0; frames < 60000 && Awaited(*t) <= kGoal && !t->isEnded;) {
    if (t->nowTutorial) {
      const int before = Awaited(*t);
      GameHarness::TutorialStep s = h.play_tutorial_stage(1);
      ASSERT_TRUE(s.closed) << "stage " << s.stage << " did not close";
      if (s.independent) continue;
      // Stage 3 shown with the panel lowered is suspended, then shown again.
      if (s.stage == 3 && t->cur_stage == -1) {
        stage3_suspended = true;
        EXPECT_GE(FeaturesShown(h), 1) << "stage 3 with the panel lowered opens the first feature";
        continue;
      }
      played.push_back(s.stage);
      EXPECT_EQ(s.stage, before) << "a stage other than the awaited one came up";
      features_at_close.push_back(FeaturesShown(h));
      EXPECT_GE(flow->state, last_state) << "the onboarding went back at stage " << s.stage;
      last_state = flow->state;
      continue;
    }
    const int64_t before = h.engine().time().frame_count;
    ActFor(h, Awaited(*t));
    frames += static_cast<int>(std::max<int64_t>(1, h.engine().time().frame_count - before));
    ASSERT_FALSE(h.shown("GameBlocker")) << "the player fell while stage " << Awaited(*t) << " was awaited; played: "
                                         << Listed(played);
  }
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
  EXPECT_EQ(played.back(), kGoal) << "the road stops after stage " << played.back() << " (awaited: " << Awaited(*t)
                                  << "); played: " << Listed(played);
}

TEST(TutorialJourney, TheDeveloperRowPlaysAStagePastTheListAndLeavesThePlayersTutorialAsItWas) {
  GameHarness::Options o;
  o.developer = true;
  GameHarness h(o);
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.run_until([&] { return h.find("IntroTap") && h.reachable(*h.find("IntroTap")); }, 600));
  ASSERT_TRUE(h.touch("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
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
