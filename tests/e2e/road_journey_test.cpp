// The road of a new player after the tutorial, acting only as a player does
// (input events on what is on screen, tests/support/player.h): each test
// starts from a fresh data folder, plays the tutorial through, then goes on
// to what the game offers next. Managers are read only to know when to look
// and to check what the player sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/text.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/UrnSystem.h"
#include "game/ui/PopupManager.h"
#include "platform/ads.h"
#include "tests/support/game_harness.h"
#include "tests/support/player.h"

namespace {

using namespace testing_support;

constexpr double kHour = 3600.0;

// A fresh player through the tutorial's last stage, back on the game screen
// with an enemy to strike.
void PlayTheTutorialThrough(GameHarness& h) {
  ASSERT_TRUE(EnterGame(h));
  const TutorialRoad road = PlayTutorial(h, 19);
  ASSERT_EQ(road.fault, "");
  ASSERT_FALSE(road.played.empty());
  ASSERT_EQ(road.played.back(), 19);
}

// The window on top, by name; empty when none.
std::string TopWindow(GameHarness& h) {
  PopupManager* popups = h.manager<PopupManager>();
  engine::Object* w = popups ? popups->cur_popup() : nullptr;
  return w ? w->name() : std::string();
}

// Closes the panels and whatever else covers the game screen (an urn's
// dialog puts the urn into a waiting slot) and waits for a strikable enemy.
void BackToTheFight(GameHarness& h) {
  for (int i = 0; i < 20; ++i) {
    bool closed = false;
    for (const char* p : {"AchivementsPanel", "TalentDetailsPanel", "TalentListPanel", "MiraclePanel", "SignPanel"})
      for (const char* b : {"back", "close"})
        if (!closed && TouchShown(h, p, b)) closed = true;
    if (closed) continue;
    if (!PanelOpen(h) && !PanelBusy(h)) break;
    SetPanel(h, false);
  }
  for (int i = 0; i < 10 && CloseWhatCoversTheFight(h); ++i) h.run_for(0.3);
  ASSERT_TRUE(WaitForEnemy(h)) << "no enemy to strike on the game screen";
}

// Waits for the wisps in the air to fly home by themselves: a tap on one
// strikes the enemy behind it too, and a kill would pay dust of its own.
bool WispsHome(GameHarness& h) {
  return h.run_until_playing([&] { return WispsInTheAir(h) == 0; }, 900);
}

// Dust the player sees.
double Dust(GameHarness& h) { return Amount(h.label("L_dust")); }

// The offline window comes up after a return; the amount it shows.
double OfferShown(GameHarness& h) {
  if (!h.run_until_playing([&] { return TopWindow(h) == "GetWisps"; }, 600)) return -1.0;
  return Amount(h.label("L_passive_wisp_count"));
}

// Whether the dust label stands at `expected`, within what the label's
// rounding to three significant places hides.
::testing::AssertionResult DustNear(double shown, double expected) {
  const double slack = std::max(1.0, expected * 0.01);
  if (std::abs(shown - expected) <= slack) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "dust shows " << shown << ", expected " << expected;
}

// A row of the list in `viewport` that takes a touch, to drag the list by.
engine::Object* RowOnScreen(GameHarness& h, const char* viewport) {
  engine::Object* view = h.find(viewport);
  if (!view || view->children().empty()) return nullptr;
  for (engine::Object* row : view->children().front()->children())
    if (h.reachable(*row)) return row;
  return nullptr;
}

// Drags the list in `viewport` by one of its rows, `step` at a time, until
// `target` can be touched, letting each drag's coasting settle.
bool ScrollTo(GameHarness& h, const char* viewport, engine::Object* target, float step = 300.0f) {
  for (int i = 0; i < 12 && target; ++i) {
    if (h.reachable(*target)) return true;
    if (!h.drag_on(RowOnScreen(h, viewport), {0.0f, step}, 8)) return false;
    h.run_for(1.5);
  }
  return target && h.reachable(*target);
}

// The lists' rows take the drag: the space between them does not.
bool MiraclesShown(GameHarness& h) { return RowOnScreen(h, "MiracleScroll") && !PanelBusy(h); }

// The Miracles tab on the raised panel (the panel may rise on it already:
// a second touch on its tab would close it).
bool OpenMiracles(GameHarness& h) {
  SetPanel(h, true);
  if (!MiraclesShown(h) && !h.touch("tab_1")) return false;
  return h.run_until([&] { return MiraclesShown(h); }, 120);
}

// Claims every reward the achievement list offers, through its panel.
void ClaimAchievements(GameHarness& h) {
  if (!h.touch("AchivButton")) return;
  h.run_for(0.5);
  for (int i = 0; i < 40; ++i) {
    engine::Object* list = h.find("AchivementsPanel");
    if (!list) break;
    engine::Object* claim = list->find_descendant("claim");
    if (!claim || !claim->active_in_hierarchy()) break;
    if (!ScrollTo(h, "achiv_view", claim, -300.0f) || !h.touch(claim)) break;
    h.run_for(0.3);
  }
}

TEST(RoadJourney, AfterTheTutorialTheOfflineIncomeTheUrnAndTheEssenceShopPayWhatTheyShow) {
  GameHarness h;
  PlayTheTutorialThrough(h);
  GameFlowManager* flow = h.manager<GameFlowManager>();
  ASSERT_NE(flow, nullptr);
  EXPECT_GE(flow->state, 2) << "the tutorial leaves the onboarding before the offline income";

  // The stone the tutorial gave is in the inventory, repaired: its row in
  // the slot's list, opened from the sign panel, shows no "broken" mark.
  TalentsSystem* talents = h.manager<TalentsSystem>();
  ASSERT_NE(talents, nullptr);
  ASSERT_FALSE(talents->inventory.empty()) << "the tutorial's stone is not in the inventory";
  EXPECT_FALSE(talents->inventory[0].broken) << "the stone the tutorial repaired is still broken";
  BackToTheFight(h);
  SetPanel(h, true);
  if (!InWindow(h, "SignPanel", "sign_slot_7") || !h.reachable(*InWindow(h, "SignPanel", "sign_slot_7"))) h.touch("tab_2");
  h.run_for(0.5);
  ASSERT_TRUE(TouchShown(h, "SignPanel", "sign_slot_7")) << "the sign panel's slot cannot be touched";
  ASSERT_TRUE(h.run_until([&] { return InWindow(h, "TalentListPanel", "TalentRow") != nullptr; }, 120)) << "no stone in the slot's list";
  engine::Object* broken = InWindow(h, "TalentRow", "broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_FALSE(broken->active_in_hierarchy()) << "the repaired stone's row shows it broken";
  // Its details: set into the slot, upgraded with dust, then taken out of
  // the slot behind the prompt, which breaks it.
  ASSERT_TRUE(TouchShown(h, "TalentRow", "more")) << "the row's Details cannot be touched";
  h.run_for(1.0);
  ASSERT_TRUE(TouchShown(h, "TalentDetailsPanel", "TalentDetInsert")) << "the stone cannot be set";
  EXPECT_EQ(talents->sign_slots[7], 0) << "the stone is not in slot 7";
  const int power = talents->inventory[0].power;
  ASSERT_TRUE(TouchShown(h, "TalentDetailsPanel", "TalentDetUpgrade")) << "the stone cannot be upgraded";
  EXPECT_GT(talents->inventory[0].power, power) << "the upgrade raised nothing";
  ASSERT_TRUE(TouchShown(h, "TalentDetailsPanel", "back"));
  h.run_for(1.0);
  ASSERT_TRUE(TouchShown(h, "TalentSetStone", "extract")) << "the set stone offers no extraction";
  ASSERT_TRUE(TouchShown(h, "ExtractGiftstonePrompt", "confirm"));
  EXPECT_EQ(talents->sign_slots[7], -1) << "the stone is still in its slot";
  EXPECT_TRUE(talents->inventory[0].broken) << "the stone taken out is whole";
  BackToTheFight(h);

  // Away for two hours: the window offers the dust of that time; its take
  // button pays what it shows (the air cleared of wisps first, so the dust
  // label moves only by what the window pays).
  ASSERT_TRUE(WispsHome(h));
  h.background();
  h.test_engine().wall_clock().advance(2 * kHour);
  h.foreground();
  const double offer = OfferShown(h);
  ASSERT_GT(offer, 0.0) << "no offline income after two hours away";
  const double before_take = Dust(h);
  ASSERT_TRUE(h.touch(InWindow(h, "GetWisps", "take")));
  h.step(2);
  EXPECT_NE(TopWindow(h), "GetWisps");
  ASSERT_TRUE(WispsHome(h));
  EXPECT_TRUE(DustNear(Dust(h), before_take + offer));

  // Again, doubled for a video watched to the end.
  ASSERT_TRUE(WispsHome(h));
  h.background();
  h.test_engine().wall_clock().advance(2 * kHour);
  h.foreground();
  const double offer2 = OfferShown(h);
  ASSERT_GT(offer2, 0.0);
  const double before_double = Dust(h);
  h.videos().script(platform::ShowResult::finished);
  ASSERT_TRUE(h.touch(InWindow(h, "GetWisps", "double")));
  h.step(5);
  EXPECT_EQ(h.videos().shows.size(), 1u) << "the double button showed no video";
  ASSERT_TRUE(WispsHome(h));
  EXPECT_TRUE(DustNear(Dust(h), before_double + 2.0 * offer2));

  // A restart after time away offers it too.
  h.background();
  h.quit();
  h.test_engine().wall_clock().advance(kHour);
  h.restart();
  ASSERT_TRUE(EnterGame(h));
  const double offer3 = OfferShown(h);
  EXPECT_GT(offer3, 0.0) << "no offline income after a restart";
  if (offer3 > 0.0) {
    const double before = Dust(h);
    ASSERT_TRUE(h.touch(InWindow(h, "GetWisps", "take")));
    ASSERT_TRUE(WispsHome(h));
    EXPECT_TRUE(DustNear(Dust(h), before + offer3));
  }

  // The urn the tutorial put on its timer: ripe on the wall clock, opened
  // from the Miracles tab, it pays what it holds.
  UrnSystem* urns = h.manager<UrnSystem>();
  talents = h.manager<TalentsSystem>();
  ASSERT_NE(urns, nullptr);
  ASSERT_GE(urns->cur_urn_count, 1) << "the tutorial's urn is not waiting in a slot";
  BackToTheFight(h);
  h.test_engine().wall_clock().advance(std::max(0.0, urns->urns[0].end - h.engine().local_now()) + 1.0);
  ASSERT_TRUE(OpenMiracles(h));
  engine::Object* slot = InWindow(h, "MiraclePanel", "urn_slot_0");
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(h.run_until([&] { return slot->find_descendant("ready")->active_in_hierarchy(); }, 120)) << "the ripe urn shows no open button";
  const double dust = Dust(h);
  const int shards = Battle(h)->soul.soul_shards;
  const size_t stones = talents->inventory.size();
  ASSERT_TRUE(h.touch(slot->find_descendant("btn_open")));
  h.step(3);
  EXPECT_EQ(urns->cur_urn_count, 0);
  EXPECT_TRUE(slot->find_descendant("empty")->active_in_hierarchy()) << "the opened urn's slot is not empty";
  const bool paid = Dust(h) > dust || Battle(h)->soul.soul_shards > shards || talents->inventory.size() > stones ||
                    Battle(h)->now_ancientfury || WispsInTheAir(h) > 0;
  EXPECT_TRUE(paid) << "the urn paid nothing the player can see";
  CloseOverlays(h);
  BackToTheFight(h);

  // Essence earned in play (the tutorial's repair, the achievements' claims)
  // buys the hit-point refill: the essence label falls by its price and the
  // bar is full again.
  ClaimAchievements(h);
  BackToTheFight(h);
  ASSERT_GE(std::stoi(h.label("L_essence")), 5) << "the player earned too little essence for the refill";
  ASSERT_TRUE(h.run_until_playing([&] { return h.bar("PB_hp") < 0.9f; }, 6000)) << "the enemy never hurt the player";
  const int essence = std::stoi(h.label("L_essence"));
  ASSERT_TRUE(OpenMiracles(h));
  engine::Object* refill = InWindow(h, "row_8", "btn_buy");
  ASSERT_TRUE(ScrollTo(h, "MiracleScroll", refill)) << "the refill's row cannot be reached";
  const std::string price = InWindow(h, "row_8", "price") ? InWindow(h, "row_8", "price")->get_component<engine::Text>()->text : "";
  ASSERT_TRUE(h.touch(refill));
  h.step(3);
  EXPECT_EQ(std::stoi(h.label("L_essence")), essence - 5) << "the refill's price shown: " << price;
  EXPECT_FLOAT_EQ(h.bar("PB_hp"), 1.0f) << "the refill did not fill the hit points";
  EXPECT_TRUE(InWindow(h, "FullScreenEffect", "close")) << "no presentation of the miracle bought";
  CloseOverlays(h);
}

// Plays on without a tap until the enemy's blows bring the player down
// (the lock shows) or the run ends (its choice shows); closes the pause,
// presentations and tutorial stages on the way.
bool FallByTheEnemysBlows(GameHarness& h, int max_frames = 20000) {
  for (int i = 0; i < max_frames; ++i) {
    if (h.shown("GameBlocker") || TopWindow(h) == "EndChoose") return true;
    if (CloseWhatCoversTheFight(h)) continue;
    // The weaker level a death stepped back to cannot bring the player down
    // (its first enemies never strike): the strip's next button leads on.
    if (GameManager* gm = Battle(h); gm && gm->back_level && EnemyReady(h))
      if (engine::Object* next = h.find("btn_next_lvl"); next && h.reachable(*next)) {
        h.touch(next);
        continue;
      }
    h.step();
  }
  return false;
}

TEST(RoadJourney, TenDeathsEndTheRunAndANewGameBeginsWithTheShardsItEarned) {
  GameHarness h;
  PlayTheTutorialThrough(h);
  BackToTheFight(h);
  DeadController* marks = h.manager<DeadController>();
  GameManager* gm = Battle(h);
  ASSERT_NE(marks, nullptr);
  ASSERT_NE(gm, nullptr);

  // Ten marks by the enemy's own blows; each lock is waited out on the wall
  // clock and the mark's card closed.
  for (int mark = marks->count_death_marks + 1; mark <= 10; ++mark) {
    ASSERT_TRUE(FallByTheEnemysBlows(h)) << "the enemy never brought the player down for mark " << mark;
    if (h.shown("GameBlocker")) {
      h.test_engine().wall_clock().advance(16 * 60);
      ASSERT_TRUE(h.run_until_playing([&] { return !h.shown("GameBlocker"); }, 600)) << "the lock after mark " << mark << " never ended";
    }
    EXPECT_EQ(marks->count_death_marks, mark);
    if (mark < 10) {
      CloseOverlays(h);
      EXPECT_FLOAT_EQ(h.bar("PB_death_marks"), static_cast<float>(10 - mark) / 10.0f) << "the marks' bar after mark " << mark;
    }
  }

  // The end of the run: its choice, the shards it pays, and a new game.
  ASSERT_TRUE(h.run_until_playing([&] { return TopWindow(h) == "EndChoose"; }, 600)) << "no end-of-run choice";
  const int shards_before = gm->soul.soul_shards;
  const int earned = std::stoi(h.label("L_count_shards_01")) + std::stoi(h.label("L_count_shards_02"));
  EXPECT_GT(earned, 0) << "a run through several levels earned no shards";
  ASSERT_TRUE(h.touch(InWindow(h, "EndChoose", "choose")));
  ASSERT_TRUE(h.run_until_playing([&] { return TopWindow(h) == "Shards"; }, 300)) << "the choice opened no shards window";
  EXPECT_EQ(gm->soul.soul_shards, shards_before + earned);
  EXPECT_NE(h.label("all_shards").find(std::to_string(shards_before + earned)), std::string::npos) << h.label("all_shards");
  ASSERT_TRUE(h.touch(InWindow(h, "Shards", "new_game")));
  ASSERT_TRUE(h.run_until_playing([&] { return TopWindow(h).empty() && EnemyReady(h); }, 900)) << "no new game";
  EXPECT_EQ(marks->count_death_marks, 0);
  EXPECT_FLOAT_EQ(h.bar("PB_death_marks"), 1.0f);
  EXPECT_EQ(h.label("L_stage"), "1/10");
  const int shards = gm->soul.soul_shards;
  EXPECT_EQ(shards, shards_before + earned);

  // A restart keeps the new game: no end window, the shards kept.
  h.background();
  h.quit();
  h.restart();
  ASSERT_TRUE(EnterGame(h));
  ASSERT_TRUE(h.run_until_playing([&] { return EnemyReady(h); }, 2000));
  EXPECT_NE(TopWindow(h), "EndChoose");
  EXPECT_NE(TopWindow(h), "Shards");
  EXPECT_EQ(Battle(h)->soul.soul_shards, shards);
  EXPECT_EQ(h.manager<DeadController>()->count_death_marks, 0);
  EXPECT_EQ(h.label("L_stage"), "1/10");
}

}  // namespace
