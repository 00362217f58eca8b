// The stages: what each lifts above the overlay and puts back, its pages, and
// the onboarding steps, hints and markers it sets.
#include <gtest/gtest.h>

#include "tests/tutorial/stage_world.h"

namespace tutorial_testing {
namespace {

using Stages = TutorialWorld;

// Plays the stages one by one and checks what each does to the scene and to the services around
// it. The usual course is to note the sibling indexes, open a stage, tap through its pages while
// checking which container holds each element, and then let the fades run out and compare parents
// and indexes with the notes. Stage numbers count from 0. Several tests let one stage lead into
// the next, so their order and the growing lists of recorded states matter.
TEST_F(Stages, SevenLiftsOneElementSetPerPageAndPutsEachBackAtItsPlace) {
  tm->cur_stage = 7;
  StageParts& p = parts[7];
  // A position other than zero, so that a lift which reset the placement or recomputed it would be
  // noticed below.
  engine::rect_of(*p.el[1]).set_anchored_position({12.0f, -30.0f});
  // Noted before the stage opens, because lifting changes the indexes. Here they are 2 in the
  // first home, and 2, 3 and 4 in the second.
  const int i0 = Index(p.el[0]), i1 = Index(p.el[1]), i2 = Index(p.el[2]), i3 = Index(p.el[3]);
  ShowUp(7);
  EXPECT_EQ(p.el[0]->parent(), p.lift0);
  EXPECT_EQ(p.el[1]->parent(), p.home2);
  tm->Close();
  EXPECT_EQ(tm->PageOnScreen(), 1);
  EXPECT_EQ(p.el[0]->parent(), p.home);
  EXPECT_EQ(Index(p.el[0]), i0);
  EXPECT_EQ(p.el[1]->parent(), p.lift1);
  // Lifting keeps the local placement, not the place on screen.
  EXPECT_FLOAT_EQ(engine::rect_of(*p.el[1]).anchored_position().x, 12.0f);
  EXPECT_FLOAT_EQ(engine::rect_of(*p.el[1]).anchored_position().y, -30.0f);
  // Element 1 stays up while element 2 joins it, so page 2 shows both.
  tm->Close();
  EXPECT_EQ(tm->PageOnScreen(), 2);
  EXPECT_EQ(p.el[1]->parent(), p.lift1);
  EXPECT_EQ(p.el[2]->parent(), p.lift1);
  tm->Close();
  EXPECT_EQ(tm->PageOnScreen(), 3);
  EXPECT_FALSE(p.pages[2]->active_self());
  EXPECT_TRUE(p.pages[3]->active_self());
  EXPECT_EQ(p.el[1]->parent(), p.home2);
  EXPECT_EQ(p.el[2]->parent(), p.home2);
  // Two elements return in one step, and the order counts. Element 1 goes to 2 and then element 2
  // to 3; if element 2 went in first, inserting element 1 before it would push it to 4.
  EXPECT_EQ(Index(p.el[1]), i1);
  EXPECT_EQ(Index(p.el[2]), i2);
  EXPECT_EQ(p.el[3]->parent(), p.lift1);
  ASSERT_TRUE(tm->nowTutorial);
  tm->Close();  // continue_count 0: the close
  EXPECT_EQ(tm->cur_stage, 8);
  // The last element is still lifted when the close begins and returns only when the fade has
  // ended, hence the extra frame before the check.
  StepUntil([&] { return !tm->OverlayFading(); });
  te.step();
  EXPECT_EQ(p.el[3]->parent(), p.home2);
  EXPECT_EQ(Index(p.el[3]), i3);
  EXPECT_EQ(svc.states, std::vector<int>{4});
  EXPECT_EQ(svc.registered, 0);  // 0.4 s after the fade out
  EXPECT_TRUE(StageObj(7).active_self());
  // Just past the 0.4 second delay. The stage object has to stay active until then, and is
  // switched off once the registration is done.
  te.run_for(0.45);
  EXPECT_EQ(svc.registered, 1);
  EXPECT_FALSE(StageObj(7).active_self());
}

TEST_F(Stages, PanelDependentContainers) {
  struct Case {
    int stage;
    bool closed;
    bool into_lift1;
  };
  // Stages 1 and 8 use the first container while the panel is closed, and stage 5 does the
  // reverse. Each stage is played with both panel states, so a fixed choice of container would
  // fail one of them.
  const Case cases[] = {{1, true, false}, {1, false, true}, {5, true, true}, {5, false, false},
                        {8, true, false}, {8, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " closed " << c.closed);
    tm->cur_stage = c.stage;
    // Has to be set before the stage is shown, since the container is chosen at that point.
    svc.panel_closed = c.closed;
    ShowUp(c.stage);
    EXPECT_EQ(parts[static_cast<size_t>(c.stage)].el[0]->parent(),
              c.into_lift1 ? parts[static_cast<size_t>(c.stage)].lift1 : parts[static_cast<size_t>(c.stage)].lift0);
    // Stage 5 opens stage 6 when it closes, so a plain PlayOut would leave a stage open for the
    // next case.
    PlayOutAll();
    EXPECT_EQ(parts[static_cast<size_t>(c.stage)].el[0]->parent(), parts[static_cast<size_t>(c.stage)].home);
  }
}

TEST_F(Stages, OneAndEightPutTheirElementsBackBeforeTheirFadeOutFiveAndNineAtItsEnd) {
  // Stage 8 must come before 9: it shows hint 1, which 9 hides, and the expected state list has
  // its 5 before the 7 of stage 9.
  for (int stage : {1, 8, 5, 9}) {
    SCOPED_TRACE(stage);
    tm->cur_stage = stage;
    StageParts& p = parts[static_cast<size_t>(stage)];
    const int index = Index(p.el[2]);
    ShowUp(stage);
    // Makes sure the element really was lifted; otherwise the later checks that it is home would
    // prove nothing.
    ASSERT_NE(p.el[0]->parent(), p.home);
    tm->Close();
    const bool early = stage == 1 || stage == 8;
    // No frame runs between the close and this check, so it separates the stages that return their
    // elements at once from those that wait for the fade.
    EXPECT_EQ(p.el[0]->parent() == p.home, early);
    if (early) {
      EXPECT_FALSE(p.glows[0]->active_self());
    }
    StepUntil([&] { return !tm->OverlayFading(); });
    te.step(2);
    EXPECT_EQ(p.el[0]->parent(), p.home);
    EXPECT_EQ(Index(p.el[2]), index);
    // Finishes stage 6, which stage 5 has opened, before the loop moves on.
    if (tm->nowTutorial) PlayOutAll();
  }
  // Stage 8 set state 5 at its fade-in end and showed hint 1; 9 hid it, set 7 and the next level.
  EXPECT_EQ(svc.states, (std::vector<int>{5, 7}));
  EXPECT_EQ(svc.need_adds, std::vector<int>{1});
  EXPECT_FALSE(Hint(1));
}

TEST_F(Stages, FourCountsTheUrnsAndShowsItsButtonsPageByPage) {
  tm->cur_stage = 4;
  StageParts& p = parts[4];
  ShowUp(4);
  EXPECT_EQ(svc.objs_counts, std::vector<int>{2});
  EXPECT_EQ(svc.markers, std::vector<int>{1});
  EXPECT_EQ(p.el[0]->parent(), p.lift0);
  tm->Close();
  EXPECT_EQ(p.el[0]->parent(), p.home);
  // Each button belongs to one page: the first is shown on page 1, the second replaces it on page
  // 2, and the close hides that one too.
  EXPECT_TRUE(p.btns[0]->active_self());
  tm->Close();
  EXPECT_FALSE(p.btns[0]->active_self());
  EXPECT_TRUE(p.btns[1]->active_self());
  PlayOut();
  EXPECT_FALSE(p.btns[1]->active_self());  // closed on page 2
  EXPECT_EQ(tm->cur_stage, 5);
}

TEST_F(Stages, TenLiftsOnlyElementOneAndLeavesElementZeroAlone) {
  tm->cur_stage = 10;
  StageParts& p = parts[10];
  // Element 0 stands behind two spacers at index 2, so putting it back to an index that was never
  // recorded, such as 0, would move it and be caught at the end.
  const int index0 = Index(p.el[0]);
  ShowUp(10);
  EXPECT_EQ(svc.states, std::vector<int>{8});
  EXPECT_TRUE(Hint(2));
  tm->Close();
  EXPECT_EQ(p.el[1]->parent(), p.lift0);
  EXPECT_EQ(Index(p.el[0]), index0);
  tm->Close();
  EXPECT_EQ(p.el[1]->parent(), p.home);
  EXPECT_EQ(tm->PageOnScreen(), 2);
  PlayOut();
  EXPECT_EQ(Index(p.el[0]), index0);
}

TEST_F(Stages, TwelveAndThirteenMoveTheOnboardingAlongTheSigns) {
  tm->cur_stage = 12;
  ShowUp(12);
  EXPECT_TRUE(Hint(3));
  tm->Close();
  EXPECT_EQ(svc.states, std::vector<int>{10});
  EXPECT_EQ(parts[12].el[0]->parent(), parts[12].lift0);
  PlayOut();
  EXPECT_EQ(parts[12].el[0]->parent(), parts[12].home);
  // No stage number is set here: closing stage 12 must already have moved the manager on to 13.
  ShowUp(13);
  tm->Close();
  EXPECT_EQ(tm->PageOnScreen(), 1);
  PlayOut();
  EXPECT_EQ(svc.states.back(), 11);
  EXPECT_EQ(tm->cur_stage, 14);
}

TEST_F(Stages, FourteenReturnsItsElementsAtPageOneAndEndsThePresentation) {
  tm->cur_stage = 14;
  ShowUp(14);
  EXPECT_EQ(parts[14].el[0]->parent(), parts[14].lift0);
  // The elements go back on the first tap although two more pages follow.
  tm->Close();
  EXPECT_EQ(parts[14].el[0]->parent(), parts[14].home);
  tm->Close();
  tm->Close();
  EXPECT_EQ(tm->PageOnScreen(), 3);
  PlayOut();
  EXPECT_EQ(svc.fullscreen_stops, 1);
  EXPECT_EQ(tm->cur_stage, 15);
}

TEST_F(Stages, FifteenToSeventeenLeadToTheGiftstoneList) {
  tm->cur_stage = 15;
  // Written directly, so the list of states stays empty and the 12 checked below can only come
  // from stage 15.
  svc.state = 11;
  svc.panel_closed = false;
  ShowUp(15);
  EXPECT_EQ(svc.markers, std::vector<int>{2});
  PlayOut();
  EXPECT_EQ(svc.states, std::vector<int>{12});
  EXPECT_TRUE(Hint(7));

  StageParts& p = parts[16];
  const int i1 = Index(p.el[1]), i2 = Index(p.el[2]);
  // Hidden beforehand, so that the check after the tap proves page 1 switches it on.
  p.el[1]->set_active(false);
  ShowUp(16);
  tm->Close();  // page 1: only elements 1 and 2 stay lifted, element 1 shown
  EXPECT_EQ(p.el[0]->parent(), p.home);
  EXPECT_EQ(p.el[3]->parent(), p.home);
  EXPECT_EQ(p.el[1]->parent(), p.lift0);
  EXPECT_EQ(p.el[2]->parent(), p.lift0);
  EXPECT_TRUE(p.el[1]->active_self());
  PlayOut();
  EXPECT_EQ(p.el[1]->parent(), p.home);
  EXPECT_EQ(p.el[2]->parent(), p.home);
  EXPECT_EQ(Index(p.el[1]), i1);
  EXPECT_EQ(Index(p.el[2]), i2);
  EXPECT_EQ(svc.states.back(), 14);
  EXPECT_TRUE(Hint(8));

  // The builder leaves all glows off, so this one is lit first; otherwise the check that stage 17
  // turns it off could not fail.
  parts[17].glows[1]->set_active(true);  // mslot1_glow
  ShowUp(17);
  EXPECT_FALSE(parts[17].glows[1]->active_self());
  PlayOut();
  EXPECT_TRUE(Hint(9));
  EXPECT_EQ(tm->cur_stage, 18);
}

TEST_F(Stages, EighteenWalksItsElementsThroughThePagesAndShowsTheLastInPlace) {
  tm->cur_stage = 18;
  StageParts& p = parts[18];
  // Shows hint 9 by hand, as stage 17 would have done, so that stage 18 has something to hide.
  tm->ShowSpecialAnimation(9);
  // Hidden so that page 3 can be seen switching it on. Unlike the other three it is never lifted,
  // and the close hides it again.
  p.el[3]->set_active(false);
  const int i1 = Index(p.el[1]);
  ShowUp(18);
  EXPECT_FALSE(Hint(9));
  EXPECT_EQ(p.el[0]->parent(), p.lift0);
  tm->Close();
  EXPECT_EQ(p.el[0]->parent(), p.home);
  EXPECT_EQ(p.el[1]->parent(), p.lift1);
  tm->Close();
  EXPECT_EQ(p.el[1]->parent(), p.home2);
  EXPECT_EQ(Index(p.el[1]), i1);
  EXPECT_EQ(p.el[2]->parent(), p.lift1);
  tm->Close();
  EXPECT_EQ(p.el[2]->parent(), p.home2);
  EXPECT_TRUE(p.el[3]->active_self());
  EXPECT_EQ(p.el[3]->parent(), p.home2);
  PlayOut();
  EXPECT_FALSE(p.el[3]->active_self());
}

TEST_F(Stages, NineteenShowsHintElevenOnlyWithItsThirdGlowOn) {
  for (bool third : {false, true}) {
    SCOPED_TRACE(third);
    tm->cur_stage = 19;
    StageParts& p = parts[19];
    // The second pass reuses the same stage, so the glows, the hint and the recorded buttons are
    // set afresh each time. Only the third glow differs between the passes, and both glow 1 and
    // hint 11 must follow it.
    for (engine::Object* g : p.glows) g->set_active(true);
    p.glows[1]->set_active(false);
    p.glows[2]->set_active(third);
    hints[11]->set_active(false);
    tm->ShowSpecialAnimation(10);
    svc.offer_buttons.clear();
    ShowUp(19);
    EXPECT_FALSE(Hint(10));
    EXPECT_EQ(svc.offer_buttons, (std::vector<int>{1, 2}));
    // The first pass ends with this element hidden, so in the second pass this also shows that
    // opening the stage turns it back on.
    EXPECT_TRUE(p.el[0]->active_self());
    PlayOut();
    EXPECT_EQ(Hint(11), third);
    EXPECT_EQ(p.glows[1]->active_self(), third);
    EXPECT_FALSE(p.glows[0]->active_self());
    EXPECT_FALSE(p.el[0]->active_self());
    EXPECT_EQ(svc.states.back(), 15);
    EXPECT_EQ(tm->cur_stage, 20);
  }
}

TEST_F(Stages, DeveloperStagesTwentyOneToTwentyFourPageAndReturnTheirElements) {
  svc.panel_closed = true;
  // These stages are opened through TestShow and not through the normal progress, so cur_stage
  // must still be 0 at the end of the test.
  tm->TestShow(21, true);
  ASSERT_LT(StepUntil([&] { return tm->AcceptsTap(); }), 400);
  EXPECT_EQ(parts[21].el[0]->parent(), parts[21].home);  // nothing lifted before page 1
  tm->Close();
  EXPECT_EQ(parts[21].el[0]->parent(), parts[21].lift1);
  PlayOut();
  EXPECT_EQ(parts[21].el[0]->parent(), parts[21].home);

  for (int stage : {22, 23, 24}) {
    tm->TestShow(stage, true);
    ASSERT_LT(StepUntil([&] { return tm->AcceptsTap(); }), 400);
    std::vector<int> pages;
    for (int i = 0; i < 3; ++i) {
      tm->Close();
      pages.push_back(tm->PageOnScreen());
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3}));
    // Checked on the last page before the close, so these stages have to return the element while
    // paging and not at the fade.
    EXPECT_EQ(parts[static_cast<size_t>(stage)].el[0]->parent(), parts[static_cast<size_t>(stage)].home);
    PlayOut();
  }
  EXPECT_EQ(tm->cur_stage, 0);
}

}  // namespace
}  // namespace tutorial_testing
