// The hints seen only where their targets are, the giftstone list's stage
// lifting the list it is shown over; and screenshots, page by page at 750 × 1334, of the tutorial stages that come
// after the new player's road of the tutorial journey (which shoots its own
// stages as it meets them) and of the independent stage, each over the screen
// it is shown on (the panel raised where it lifts a panel's element): written
// only when SPIRITWALK_TUT_SHOTS names a folder, to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>

#include "engine/canvas.h"
#include "engine/rect_transform.h"
#include "game/giftstones/TalentsSystem.h"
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
  GameHarness h(GameHarness::Options::PastTutorial());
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

// Hint `id` is shown and drawn (its group not faded out for a covered target).
bool Seen(GameHarness& h, int id) {
  TutorialManager* t = h.manager<TutorialManager>();
  if (!t || !t->HintShown(id)) return false;
  auto* group = t->spec_objs[static_cast<size_t>(id)]->get_component<engine::CanvasGroup>();
  return group && group->alpha > 0.5f;
}

bool Covers(engine::Object& o, engine::Vec2 world) {
  engine::Vec3 c[4];
  engine::rect_of(o).world_corners(c);
  return world.x >= c[0].x && world.x <= c[2].x && world.y >= c[0].y && world.y <= c[2].y;
}

engine::Vec2 Centre(engine::Object& o) {
  engine::Vec3 c[4];
  engine::rect_of(o).world_corners(c);
  return {(c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f};
}

struct Road {
  GameHarness h;
  TutorialManager* t = nullptr;
  NavigationManager* nav = nullptr;

  static GameHarness::Options Over() {
    return GameHarness::Options::PastTutorial();
  }
  Road() : h(Over()) {}
  void Start() {
    ASSERT_TRUE(h.run_until_scene("Game"));
    h.run_for(3.0);
    t = h.manager<TutorialManager>();
    nav = h.manager<NavigationManager>();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(nav, nullptr);
    TalentsSystem* talents = h.manager<TalentsSystem>();
    ASSERT_NE(talents, nullptr);
    if (talents->inventory.empty()) talents->AddTalent(1, 0, true, 1);
  }
  void Settle() {
    ASSERT_TRUE(h.run_until([&] { return Idle(h); }, 300));
    h.run_for(0.5);
  }
  void Tap(const char* name, const char* under = nullptr) {
    engine::Object* p = under ? h.find(under) : nullptr;
    engine::Object* o = p ? p->find_descendant(name) : h.find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(h.reachable(*o)) << name;
    h.touch(o);
    Settle();
  }
};

TEST(TutorialScreens, AHintIsSeenOnlyWhileItsTargetIsOnScreen) {
  Road r;
  r.Start();
  // The user button (game screen), the Sign tab, the list's Details, the
  // detail screen's Insert, slot 7 on the sign panel.
  const int kHints[] = {12, 7, 8, 10, 11};
  struct Step {
    const char* what;
    std::function<void()> act;
    bool seen[5];
  };
  const Step steps[] = {
      {"the fight", [] {}, {true, false, false, false, false}},
      {"the raised panel", [&] { r.Tap("gp_toggle"); }, {false, true, false, false, false}},
      {"the sign panel", [&] { r.Tap("tab_2"); }, {false, false, false, false, true}},
      {"the giftstone list", [&] { r.Tap("sign_slot_7", "SignPanel"); }, {false, false, true, false, false}},
      {"the detail screen", [&] { r.Tap("more", "TalentColumn"); }, {false, false, false, true, false}},
      {"back to the list", [&] { r.Tap("back", "TalentDetailsPanel"); }, {false, false, true, false, false}},
      {"back to the sign panel", [&] { r.Tap("back", "TalentListPanel"); }, {false, false, false, false, true}},
      {"the Miracles panel", [&] { r.Tap("tab_1"); }, {false, true, false, false, false}},
      {"the fight again", [&] { r.Tap("close", "MiraclePanel"); }, {true, false, false, false, false}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    // Shown on every screen (the game hides some as the player follows
    // them): only where their targets lie decides what is drawn.
    for (int id : kHints) r.t->ShowSpecialAnimation(id);
    r.h.step();
    for (size_t k = 0; k < std::size(kHints); ++k) EXPECT_EQ(Seen(r.h, kHints[k]), s.seen[k]) << "hint " << kHints[k];
  }
}

TEST(TutorialScreens, TheListsStageLiftsTheListAndLightsTheDetailsItsHintPointsAt) {
  Road r;
  r.Start();
  r.Tap("gp_toggle");
  r.Tap("tab_2");
  r.Tap("sign_slot_7", "SignPanel");
  engine::Object* list = r.h.find("TalentListPanel");
  engine::Object* area = list ? list->find_descendant("TalentListArea") : nullptr;
  engine::Object* column = r.h.find("TalentColumn");
  engine::Object* more = column ? column->find_descendant("more") : nullptr;
  engine::Object* glow = list ? list->find_descendant("tut_details_glow") : nullptr;
  ASSERT_NE(area, nullptr);
  ASSERT_NE(more, nullptr);
  ASSERT_NE(glow, nullptr);
  engine::Object* home = area->parent();
  const engine::Vec2 more_at = Centre(*more);

  r.t->TestShow(16, true);
  ASSERT_TRUE(r.h.run_until([&] { return r.t->AcceptsTap(); }, 300));
  // Page 0: the list itself above the dimming, in place.
  ASSERT_NE(area->parent(), home);
  EXPECT_EQ(area->parent()->name(), "conteiner_16");
  EXPECT_TRUE(Covers(*more, more_at)) << "the lifted list moved";
  ASSERT_TRUE(r.h.touch("TutFade"));
  ASSERT_TRUE(r.h.run_until([&] { return r.t->AcceptsTap(); }, 300));
  // Page 1: the list with its first Details lit.
  EXPECT_EQ(r.t->PageOnScreen(), 1);
  EXPECT_EQ(area->parent()->name(), "conteiner_16");
  ASSERT_TRUE(glow->active_in_hierarchy());
  EXPECT_EQ(glow->parent()->name(), "conteiner_16");
  EXPECT_TRUE(Covers(*glow, more_at)) << "the glow is not on the Details button";
  ASSERT_TRUE(r.h.touch("TutFade"));
  ASSERT_TRUE(r.h.run_until([&] { return !r.t->nowTutorial && !r.t->OverlayFading(); }, 300));
  r.h.step(2);
  EXPECT_EQ(area->parent(), home);
  EXPECT_EQ(glow->parent(), home);
  EXPECT_TRUE(glow->active_in_hierarchy()) << "the Details button's glow went out before it was followed";

  // Hint 8's arrow points at that button, from just below it.
  ASSERT_TRUE(Seen(r.h, 8));
  engine::Object* arrow = r.t->spec_objs[8]->find_descendant("arrow");
  ASSERT_NE(arrow, nullptr);
  const engine::Vec2 arrow_at = Centre(*arrow);
  engine::Vec3 c[4];
  engine::rect_of(*more).world_corners(c);
  EXPECT_NEAR(arrow_at.x, more_at.x, 1.0f);
  EXPECT_LT(arrow_at.y, c[0].y);
  EXPECT_GT(arrow_at.y, c[0].y - 150.0f);

  // Followed: the glow goes out, the hint is no longer seen over the details.
  r.Tap("more", "TalentColumn");
  EXPECT_FALSE(glow->active_self());
  EXPECT_FALSE(Seen(r.h, 8));
}

TEST(TutorialScreens, TheOffersStageCarriesTheColumnOverTheSignPanelAndBack) {
  Road r;
  r.Start();
  r.Tap("gp_toggle");
  r.Tap("tab_2");
  engine::Object* column = r.h.find("OfferColumn");
  ASSERT_NE(column, nullptr);
  engine::Object* home = column->parent();
  const int index = column->sibling_index();
  const engine::Vec2 at = Centre(*column);
  r.t->TestShow(19, true);
  ASSERT_TRUE(r.h.run_until([&] { return r.t->AcceptsTap(); }, 300));
  EXPECT_EQ(column->parent()->name(), "conteiner_19");
  const engine::Vec2 lifted = Centre(*column);
  EXPECT_NEAR(lifted.x, at.x, 0.5f);
  EXPECT_NEAR(lifted.y, at.y, 0.5f);
  engine::Object* mark = r.h.find("offer_highlight");
  ASSERT_NE(mark, nullptr);
  // Round the two offers the stage adds.
  ASSERT_GE(column->children().size(), 2u);
  for (engine::Object* offer : column->children())
    EXPECT_TRUE(Covers(*mark, Centre(*offer))) << offer->name() << " is outside the highlight";
  ASSERT_TRUE(r.h.touch("TutFade"));
  ASSERT_TRUE(r.h.run_until([&] { return !r.t->nowTutorial && !r.t->OverlayFading(); }, 300));
  EXPECT_EQ(column->parent(), home);
  EXPECT_EQ(column->sibling_index(), index);
}

TEST(TutorialScreens, TheMiraclesStageLiftsOnlyRowsTheListShows) {
  Road r;
  r.Start();
  r.Tap("gp_toggle");
  r.Tap("tab_1");
  r.t->TestShow(7, true);
  engine::Object* lifted = r.h.find("conteiner_7");
  ASSERT_NE(lifted, nullptr);
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(r.h.run_until([&] { return r.t->AcceptsTap(); }, 300));
    ASSERT_EQ(r.t->PageOnScreen(), page);
    ASSERT_FALSE(lifted->children().empty()) << "nothing lifted";
    for (engine::Object* row : lifted->children()) EXPECT_TRUE(row->active_in_hierarchy()) << row->name() << " is not listed";
    ASSERT_TRUE(r.h.touch("TutFade"));
    r.h.step();
  }
  ASSERT_TRUE(r.h.run_until([&] { return !r.t->nowTutorial && !r.t->OverlayFading(); }, 300));
}

}  // namespace
