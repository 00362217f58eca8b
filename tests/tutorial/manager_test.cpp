// The stage machine: reports, the overlay and its pause, the prompt, closing,
// suspending, the independent stage, the restart points and the developer entries.
#include <gtest/gtest.h>

#include "tests/tutorial/stage_world.h"

namespace tutorial_testing {
namespace {

using Machine = TutorialWorld;

TEST_F(Machine, TenStepFadesInSinglePrecision) {
  // Ten steps of 0.1f reach 1; in double they would not (0.99999...) and take eleven.
  double dd = 0.0;
  int double_steps = 0;
  while (dd < 1.0) dd += 0.1, ++double_steps;
  ASSERT_EQ(double_steps, 11);

  // Both waits below count ten frames, one after the other: the stage object is switched on only
  // when the overlay has reached 1, and only then does the stage's own fade run.
  tm->GetTutorial(0, true);
  EXPECT_TRUE(tm->fade->blocks_raycasts);
  EXPECT_EQ(StepUntil([&] { return StageObj(0).active_self(); }), 10);  // the overlay: one step a frame
  EXPECT_FLOAT_EQ(tm->fade->alpha, 1.0f);
  EXPECT_EQ(StepUntil([&] { return !Stage(0)->Fading(); }), 10);  // the stage's own fade
  EXPECT_FLOAT_EQ(Stage(0)->alpha_control->alpha, 1.0f);

  // 28 frames are still too few and fewer than 5 more are enough, which brackets the prompt's
  // delay without tying the test to one exact frame.
  te.step(28);
  EXPECT_FALSE(tm->AcceptsTap());  // the prompt waits 1 s of real time
  ASSERT_LT(StepUntil([&] { return tm->AcceptsTap(); }), 5);
  tm->Close();
  // Raycasts are let through as soon as the stage is closed, while the overlay itself still needs
  // its ten frames to vanish.
  EXPECT_FALSE(tm->fade->blocks_raycasts);
  EXPECT_EQ(StepUntil([&] { return !tm->OverlayFading(); }), 10);
  EXPECT_FLOAT_EQ(tm->fade->alpha, 0.0f);
}

// Follows one stage from report to cleanup. Closing clears nowTutorial and advances cur_stage at
// once, but the pause is given back only when the overlay's fade has ended, so nowTutorial alone
// does not tell whether the game is still held.
TEST_F(Machine, AStageShowsOverAPauseReleasedOnlyAtTheFadeOutsEnd) {
  tm->GetTutorial(0, true);
  EXPECT_TRUE(tm->nowTutorial);
  EXPECT_TRUE(tm->block);
  EXPECT_EQ(frame.held, 1);
  tm->Close();  // before the prompt: ignored
  EXPECT_TRUE(tm->nowTutorial);
  ASSERT_LT(StepUntil([&] { return tm->AcceptsTap(); }), 400);
  te.step();
  EXPECT_GT(tm->continue_obj->alpha, 0.0f);  // the prompt pulses
  EXPECT_EQ(tm->StageIdOnScreen(), 0);

  tm->Close();
  EXPECT_FALSE(tm->nowTutorial);
  EXPECT_EQ(tm->cur_stage, 1);
  EXPECT_FLOAT_EQ(tm->continue_obj->alpha, 0.0f);
  // Nine of the fade's ten steps leave the pause held; the tenth gives it back, exactly once.
  te.step(9);
  EXPECT_EQ(frame.held, 1);  // the overlay is still fading out
  te.step();
  EXPECT_EQ(frame.held, 0);
  EXPECT_EQ(frame.released, 1);
  te.step(12);
  EXPECT_FALSE(StageObj(0).active_self());  // the stage switched itself off

  ASSERT_EQ(analytics.count("CompleteTutorial"), 1);
  const auto& params = analytics.events().back().params;
  // An assertion rather than an expectation, because the loop and the lines below index the
  // parameters by position.
  ASSERT_EQ(params.size(), 5u);
  const char* names[] = {"stage", "game_flow_state", "dust", "essence", "user_lvl"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(params[i].name, names[i]);
  // The stage parameter is cur_stage after the close: stage 0 was closed, and 1 is sent. std::get
  // also pins the types, since it throws on another alternative: dust travels as a string, stage
  // and user_lvl as integers.
  EXPECT_EQ(std::get<int64_t>(params[0].value), 1);
  EXPECT_EQ(std::get<std::string>(params[2].value), "2");
  EXPECT_EQ(std::get<int64_t>(params[4].value), 4);
}

// The stage machine starts at 0, so reports of 3 and 6 do not match and take no pause, yet both
// land in offered.
TEST_F(Machine, ReportsThatDoNotMatchAreDroppedButLogged) {
  tm->GetTutorial(3, true);
  tm->GetTutorial(6, true);
  EXPECT_FALSE(tm->nowTutorial);
  EXPECT_EQ(frame.taken, 0);
  EXPECT_EQ(tm->offered, (std::vector<int>{3, 6}));
  ShowUp(0);
  tm->GetTutorial(0, true);  // a stage on screen: nothing more
  EXPECT_EQ(frame.taken, 1);
  // Set while stage 0 is still up, so that stage can play out normally. The report of 1 would then
  // be the next in turn, and isEnded is what stops it.
  tm->isEnded = true;
  PlayOut();
  tm->GetTutorial(1, true);
  EXPECT_FALSE(tm->nowTutorial);
}

TEST_F(Machine, ASecondTapBeforeTheFadeOutClosesNothingMore) {
  tm->cur_stage = 5;
  ShowUp(5);
  tm->Close();
  tm->Close();  // a second thumb
  EXPECT_EQ(tm->cur_stage, 6);
  EXPECT_EQ(analytics.count("CompleteTutorial"), 1);
  // Stage 5 leads on to 6, which takes a pause of its own, but nothing closes 6 here. One release
  // is therefore the total, and a second would mean that the extra tap had counted.
  StepUntil([&] { return !tm->OverlayFading(); });
  EXPECT_EQ(frame.released, 1);
}

TEST_F(Machine, StageFiveChainsToSixOnlyAfterItsOverlayFadedOut) {
  tm->cur_stage = 5;
  ShowUp(5);
  tm->Close();
  // Nine frames are one short of the fade's end. On the tenth the old pause is released and stage
  // 6 reported in the same frame, so held reads 1 both before and after.
  te.step(9);
  EXPECT_FALSE(tm->nowTutorial);
  te.step();
  EXPECT_TRUE(tm->nowTutorial);  // the manager reported 6 itself
  EXPECT_EQ(tm->StageIdOnScreen(), 6);
  EXPECT_EQ(frame.held, 1);  // one released, one taken
  EXPECT_EQ(tm->offered.back(), 6);
  ASSERT_LT(StepUntil([&] { return tm->AcceptsTap(); }), 400);
  PlayOut();
  EXPECT_EQ(tm->cur_stage, 7);
  EXPECT_FALSE(tm->nowTutorial);  // 6 does not chain
  EXPECT_EQ(frame.held, 0);
}

TEST_F(Machine, ANewReportDuringTheFadeOutShowsAtOnceAndEndsAtFullOverlay) {
  ShowUp(0);
  tm->Close();
  te.step(3);
  tm->GetTutorial(1, true);
  EXPECT_TRUE(tm->nowTutorial);
  EXPECT_EQ(frame.held, 2);
  StepUntil([&] { return !tm->OverlayFading(); });
  EXPECT_FLOAT_EQ(tm->fade->alpha, 1.0f);
  EXPECT_EQ(frame.held, 1);
  EXPECT_TRUE(StageObj(1).active_self());
}

TEST_F(Machine, SeventeenWithAWholeStoneShowsEighteenBrokenShowsSeventeenNoneWaits) {
  tm->cur_stage = 17;
  // stone_broken has three states. With no value the report of 17 is dropped and cur_stage stays
  // at 17, so a later report can still show it; true shows 17, and false goes straight to 18.
  svc.stone_broken = std::nullopt;
  tm->GetTutorial(17, true);
  EXPECT_FALSE(tm->nowTutorial);
  EXPECT_EQ(tm->cur_stage, 17);

  svc.stone_broken = true;
  ShowUp(17);
  EXPECT_EQ(tm->StageIdOnScreen(), 17);
  PlayOut();
  EXPECT_EQ(tm->cur_stage, 18);

  tm->cur_stage = 17;
  svc.stone_broken = false;
  ShowUp(17);
  EXPECT_EQ(tm->StageIdOnScreen(), 18);
  // Checked through the hierarchy, because a page's own flag may be on while its stage object is
  // off.
  EXPECT_FALSE(parts[17].pages[0]->active_in_hierarchy());
  PlayOut();
  EXPECT_EQ(tm->cur_stage, 19);
  EXPECT_EQ(svc.essence, 0);  // the skip from 17 pays nothing
}

// The counterpart of the skip above: here 18 is reached by its own report, and closing it pays one
// essence, refreshes the details once and leaves its glow and hint 10 on.
TEST_F(Machine, StageEighteenPaysItsEssenceOnlyWhenItsRepairShowedIt) {
  tm->cur_stage = 18;
  ShowUp(18);
  PlayOut();
  EXPECT_EQ(svc.essence, 1);
  EXPECT_EQ(svc.detail_refreshes, 1);
  EXPECT_TRUE(parts[18].glows[0]->active_self());
  EXPECT_TRUE(Hint(10));
}

// Stage 3 has two forms. With the panel closed it shows only its last page, and closing it parks
// the stage: cur_stage becomes -1 and cur_stage_tmp keeps the 3. BlockTutorial(false) with the
// panel open swaps them back and shows the stage again from page 0, turned page by page.
TEST_F(Machine, StageThreeIsSuspendedWithThePanelClosedAndResumedWhenItOpens) {
  tm->cur_stage = 3;
  svc.panel_closed = true;
  ShowUp(3);
  EXPECT_TRUE(Stage(3)->special_logic);
  EXPECT_TRUE(parts[3].pages.back()->active_self());
  EXPECT_EQ(svc.states, std::vector<int>{1});
  EXPECT_TRUE(Hint(0));
  EXPECT_EQ(parts[3].special[0]->parent(), parts[3].lift0);
  tm->Close();  // pages are not turned while suspended: it closes
  EXPECT_EQ(tm->cur_stage, -1);
  EXPECT_EQ(tm->cur_stage_tmp, 3);
  EXPECT_EQ(std::get<int64_t>(analytics.events().back().params[0].value), -1);
  StepUntil([&] { return !tm->OverlayFading(); });
  te.step(2);
  EXPECT_TRUE(Hint(5));
  // Elements are moved under a lift parent while the stage shows them and must return to their
  // home parent afterwards, or they would stay outside their own layout.
  EXPECT_EQ(parts[3].special[0]->parent(), parts[3].home);
  tm->GetTutorial(3, true);  // suspended: no numbered report shows
  EXPECT_FALSE(tm->nowTutorial);

  // The panel's state has to change before BlockTutorial, which brings the stage back within the
  // call itself.
  svc.panel_closed = false;
  tm->BlockTutorial(false);
  EXPECT_EQ(tm->cur_stage, 3);
  EXPECT_EQ(tm->cur_stage_tmp, -1);
  ASSERT_TRUE(tm->nowTutorial);
  ASSERT_LT(StepUntil([&] { return tm->AcceptsTap(); }), 400);
  EXPECT_FALSE(Stage(3)->special_logic);
  EXPECT_EQ(tm->PageOnScreen(), 0);
  EXPECT_TRUE(parts[3].pages[0]->active_self());
  EXPECT_FALSE(parts[3].pages.back()->active_self());
  EXPECT_EQ(parts[3].el[0]->parent(), parts[3].lift1);
  tm->Close();  // page 1: the elements go back at their index + 10, clamped
  EXPECT_EQ(tm->PageOnScreen(), 1);
  EXPECT_EQ(parts[3].el[0]->parent(), parts[3].home);
  // An index + 10 beyond the children is clamped to size() - 1, so this element ends as the last
  // sibling.
  const int last = static_cast<int>(parts[3].home->children().size()) - 1;
  EXPECT_EQ(Index(parts[3].el[3]), last);
  PlayOut();
  EXPECT_EQ(tm->cur_stage, 4);
  EXPECT_EQ(svc.states.back(), 2);
  EXPECT_EQ(frame.held, 0);
}

// An independent stage is tracked by cur_indep_id and leaves cur_stage at 9, with no analytics
// event when it closes. Its cleanup runs at the end of its fade out, when stage 9 may already be
// up, and must then touch only its own id and elements.
TEST_F(Machine, TheIndependentStageShowsOnceAndItsFadeOutLeavesANumberedStageAlone) {
  tm->cur_stage = 9;
  tm->GetIndependentTutorial(0, true);
  ASSERT_TRUE(tm->nowTutorial);
  EXPECT_EQ(tm->cur_indep_id, 0);
  ASSERT_LT(StepUntil([&] { return tm->AcceptsTap(); }), 400);
  EXPECT_EQ(indep.el[0]->parent(), indep.lift0);
  EXPECT_EQ(tm->StageIdOnScreen(), -1);
  tm->GetTutorial(9, true);  // the numbered one waits for its next report
  tm->Close();
  EXPECT_EQ(tm->cur_stage, 9);
  EXPECT_EQ(analytics.count("CompleteTutorial"), 0);
  te.step(4);
  tm->GetTutorial(9, true);  // during the independent fade out
  ASSERT_TRUE(tm->nowTutorial);
  StepUntil([&] { return !tm->OverlayFading(); });
  EXPECT_EQ(tm->cur_indep_id, -1);
  EXPECT_TRUE(StageObj(9).active_self());
  EXPECT_TRUE(Hint(4));
  EXPECT_EQ(indep.el[0]->parent(), indep.home);
  ASSERT_LT(StepUntil([&] { return tm->AcceptsTap(); }), 400);
  EXPECT_EQ(tm->StageIdOnScreen(), 9);
  PlayOut();
  EXPECT_EQ(tm->cur_stage, 10);

  // The second request is refused because the stage has been shown once, but it is still logged,
  // which gives the two zeros.
  tm->GetIndependentTutorial(0, true);
  EXPECT_FALSE(tm->nowTutorial);
  EXPECT_EQ(tm->offered_indep, (std::vector<int>{0, 0}));
}

TEST_F(Machine, NothingShowsAfterNineteen) {
  tm->cur_stage = 19;
  ShowUp(19);
  PlayOut();
  EXPECT_EQ(tm->cur_stage, 20);
  for (int s = 0; s <= TutorialManager::kLastPlayedStage; ++s) tm->GetTutorial(s, true);
  EXPECT_FALSE(tm->nowTutorial);
  // taken is a running total, so 1 is the pause of stage 19 and none of the reports in the loop
  // added to it.
  EXPECT_EQ(frame.taken, 1);
}

TEST_F(Machine, WithoutAnOverlayNothingShowsAndNoPauseIsTaken) {
  tm->fade = nullptr;
  tm->GetTutorial(0, true);
  tm->GetIndependentTutorial(0, true);
  tm->TestShow(3, true);
  EXPECT_FALSE(tm->nowTutorial);
  EXPECT_EQ(frame.taken, 0);
  EXPECT_EQ(tm->cur_stage, 0);
  // The refused independent stage must not be marked as shown, or its single showing would be
  // lost. offered holds just the 0, since TestShow does not log there.
  EXPECT_FALSE(tm->isIndepShows[0]);
  EXPECT_EQ(tm->offered, std::vector<int>{0});
}

// TestShow borrows the machine for one stage and then restores cur_stage and cur_stage_tmp
// together. The second half starts from a suspended stage, the pair -1 and 3, which would be lost
// if only cur_stage were put back.
TEST_F(Machine, TestShowPutsThePlayersStageBackAndNeverPastTheList) {
  tm->cur_stage = 22;
  tm->cur_stage_tmp = -1;
  tm->TestShow(24, true);
  ASSERT_TRUE(tm->nowTutorial);
  tm->TestShow(3, true);  // refused while a stage is up
  ASSERT_LT(StepUntil([&] { return tm->AcceptsTap(); }), 400);
  EXPECT_EQ(tm->StageIdOnScreen(), 24);
  PlayOut();
  EXPECT_EQ(tm->cur_stage, 22);
  EXPECT_EQ(frame.held, 0);

  tm->cur_stage = -1;
  tm->cur_stage_tmp = 3;
  tm->TestShow(22, true);
  ASSERT_LT(StepUntil([&] { return tm->AcceptsTap(); }), 400);
  PlayOut();
  EXPECT_EQ(tm->cur_stage, -1);
  EXPECT_EQ(tm->cur_stage_tmp, 3);
}

TEST_F(Machine, SetCurrentStageShowsTheStageWithoutOverlayOrPause) {
  tm->SetCurrentStage(20);
  EXPECT_EQ(tm->cur_stage, 20);
  EXPECT_TRUE(StageObj(20).active_self());
  EXPECT_FALSE(tm->nowTutorial);
  EXPECT_EQ(frame.taken, 0);
  // Twelve frames outlast the stage's own ten-step fade, after which its element is found under
  // the lift parent.
  te.step(12);
  EXPECT_EQ(parts[20].el[0]->parent(), parts[20].lift0);
}

TEST_F(Machine, HintsShowAndHideByIdAndIgnoreIdsOutOfRange) {
  tm->ShowSpecialAnimation(7);
  EXPECT_TRUE(tm->HintShown(7));
  tm->HideSpecialAnimation(7);
  // Hiding a hint that is already hidden has to be harmless.
  tm->HideSpecialAnimation(7);
  EXPECT_FALSE(Hint(7));
  tm->ShowSpecialAnimation(13);
  tm->ShowSpecialAnimation(-1);
  tm->HideSpecialAnimation(40);
  EXPECT_FALSE(tm->HintShown(13));
}

// ----- the start of a game -----

struct RestartCase {
  // cur, tmp and state are what Init starts from, the want_ fields what it must leave behind, and
  // the lists the markers, states and visible hints it must produce.
  int cur, tmp, state;
  bool ended;
  int want_cur, want_tmp;
  bool want_ended;
  std::vector<int> markers, states, hints;
};

TEST_F(Machine, InitRestartPoints) {
  // A suspended stage becomes current first and is then treated like any other: -1 with 3 gives 3,
  // and -1 with 7 gives 6, just as 7 does. State matters too: 19 in state 15 falls back to 15 with
  // its marker, state 13 and hint 5, while 20 in the same state stays where it is.
  const RestartCase cases[] = {
      {-1, 3, 0, false, 3, -1, false, {}, {}, {}},
      {7, -1, 4, true, 6, -1, false, {1}, {}, {}},
      {-1, 7, 4, false, 6, -1, false, {1}, {}, {}},
      {9, -1, 5, true, 8, -1, false, {}, {}, {}},
      {14, -1, 12, false, 14, -1, false, {}, {}, {}},
      {13, -1, 10, false, 13, -1, false, {}, {}, {3}},
      {15, -1, 12, false, 15, -1, false, {2}, {13}, {5}},
      {19, -1, 15, false, 15, -1, false, {2}, {13}, {5}},
      {17, -1, 20, false, 17, -1, false, {}, {}, {}},
      {20, -1, 15, false, 20, -1, false, {}, {}, {}},
      {5, -1, 3, false, 5, -1, false, {}, {}, {}},
  };
  for (const RestartCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cur " << c.cur << " tmp " << c.tmp << " state " << c.state);
    tm->cur_stage = c.cur;
    tm->cur_stage_tmp = c.tmp;
    tm->isEnded = c.ended;
    svc.state = c.state;
    svc.markers.clear();
    svc.states.clear();
    svc.removed.clear();
    // One manager serves all the rows, so leftovers must go: hint 3 from the row at 13 could
    // otherwise turn the next row's {5} into {3, 5}.
    for (engine::Object* h : hints) h->set_active(false);
    tm->Init();
    EXPECT_EQ(tm->cur_stage, c.want_cur);
    EXPECT_EQ(tm->cur_stage_tmp, c.want_tmp);
    // Only these two rows start with isEnded set, so only they can tell whether Init cleared it.
    if (c.cur == 7 || c.cur == 9) {
      EXPECT_EQ(tm->isEnded, c.want_ended);
    }
    EXPECT_EQ(svc.markers, c.markers);
    EXPECT_EQ(svc.states, c.states);
    EXPECT_TRUE(svc.removed.empty());  // a restart at 14 keeps the giftstone
    std::vector<int> shown;
    for (int i = 0; i < TutorialManager::kHintCount; ++i)
      if (Hint(i)) shown.push_back(i);
    EXPECT_EQ(shown, c.hints);
  }
}

TEST_F(Machine, ARestartAtSevenStaysRestartedOnlyOnce) {
  // The stored suspended stage stays -1, so a later start does not fall back to 6.
  tm->cur_stage = 7;
  tm->Init();
  ASSERT_EQ(tm->cur_stage, 6);
  EXPECT_EQ(tm->cur_stage_tmp, -1);
  // Stands for a player who has moved on before the next start.
  tm->cur_stage = 12;
  tm->Init();
  EXPECT_EQ(tm->cur_stage, 12);
}

}  // namespace
}  // namespace tutorial_testing
