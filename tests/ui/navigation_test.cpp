/*
 * Checks that panels, windows and drops leave the right number of pauses behind, whatever order
 * they are opened and closed in. The ledger tests run a table of step lists against a new fixture
 * and compare only the end state: pauses, time scale, screen and panel. The movement tests count
 * frames instead, to fix how long each animation takes and which ones follow each other. The last
 * two cover pauses held by the lock and by the pause overlay, which other users of the pause count
 * must not release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphic.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/ui/TabControl.h"
#include "tests/ui/ui_fixture.h"

namespace {

using ui_testing::GameUi;

// The meaning of a step's arg depends on its act: a tab index, a side panel from 0 to 4, a choice
// of window or a state number. The other acts ignore it.
enum class Act { Toggle, Tab, CloseFull, OpenSide, BackSide, CloseSide, Window, Alert, CloseWindow, Drop, CloseDrop, State };

struct Step {
  Act act;
  int arg = 0;
};

// The expected values hold after the last step. Time scale has no field, since it follows from
// pauses: 0 while at least one stands, otherwise 1.
struct LedgerCase {
  const char* name;
  std::vector<Step> steps;
  int pauses;
  bool game_screen;
  PanelName panel;
};

// Carries out one step and waits for its movement to end. Without the wait the next step could be
// ignored, as a tab press is during a panel movement.
void Apply(GameUi& t, const Step& s) {
  NavigationManager& nav = *t.nav;
  switch (s.act) {
    case Act::Toggle: nav.GamePanelToggle(); break;
    case Act::Tab: nav.tab_control->Activate(s.arg); break;
    case Act::CloseFull: nav.CloseFullPanel(); break;
    case Act::OpenSide:
      if (s.arg == 0) nav.OpenUserPanel();
      if (s.arg == 1) nav.OpenSettingsPanel();
      if (s.arg == 2) nav.OpenTalentList(7);
      // Slot 7 is one that OpenTalentList accepts; with slot 3 the list would stay shut and the
      // ledger cases would test nothing.
      if (s.arg == 3) nav.OpenTalentDetails();
      if (s.arg == 4) nav.OpenAchivements();
      break;
    case Act::BackSide:
      if (s.arg == 0) nav.BackUserPanel();
      if (s.arg == 1) nav.BackSettingsPanel();
      if (s.arg == 2) nav.BackTalentList();
      if (s.arg == 3) nav.BackTalentDetails();
      if (s.arg == 4) nav.BackAchivements();
      break;
    // Only side panels 0 and 2 are closed this way here. With another arg the step does nothing,
    // so a new case for those panels must use BackSide.
    case Act::CloseSide:
      if (s.arg == 0) nav.CloseUserPanel();
      if (s.arg == 2) nav.CloseTalentList();
      break;
    case Act::Window: t.popups->OpenWindow(s.arg == 0 ? "GetWisps" : "EndChoose"); break;
    case Act::Alert: t.popups->OpenAlert("alert"); break;
    case Act::CloseWindow: t.popups->CloseWindow(); break;
    case Act::Drop: t.vfx->Drop(DROPVFX::Dust, "+5"); break;
    case Act::CloseDrop:
      // The close is refused for 1.5 s of real time after the drop.
      t.h.run_for(1.6);
      t.vfx->StopFullScreenEffect();
      break;
    case Act::State: GameFlowManager::Instance()->state = s.arg; break;
  }
  t.Settle();
}

// Raising the panel takes one pause and opening a tab a second, so "open a tab" ends at 2 and
// CloseFull releases both. Over a full panel, BackSide returns to that panel with its 2 pauses,
// while CloseSide closes it too and ends at 0. At state 14 the full panel cannot close, so even
// CloseSide ends at 2.
const LedgerCase kLedger[] = {
    {"raise", {{Act::Toggle}}, 1, true, PanelName::Info},
    {"raise and lower", {{Act::Toggle}, {Act::Toggle}}, 0, true, PanelName::Info},
    {"open a tab", {{Act::Toggle}, {Act::Tab, 2}}, 2, false, PanelName::Sign},
    {"switch tabs", {{Act::Toggle}, {Act::Tab, 2}, {Act::Tab, 1}}, 2, false, PanelName::Miracle},
    {"close the full panel", {{Act::Toggle}, {Act::Tab, 2}, {Act::CloseFull}}, 0, true, PanelName::Info},
    {"close twice", {{Act::Toggle}, {Act::Tab, 2}, {Act::CloseFull}, {Act::CloseFull}}, 0, true, PanelName::Info},
    {"close with none open", {{Act::CloseFull}}, 0, true, PanelName::Info},
    {"side panel from the fight", {{Act::OpenSide, 0}}, 1, false, PanelName::Info},
    {"side panel back", {{Act::OpenSide, 0}, {Act::BackSide, 0}}, 0, true, PanelName::Info},
    {"side panel closed", {{Act::OpenSide, 0}, {Act::CloseSide, 0}}, 0, true, PanelName::Info},
    {"side panel opened twice", {{Act::OpenSide, 1}, {Act::OpenSide, 1}, {Act::BackSide, 1}}, 0, true, PanelName::Info},
    {"two side panels", {{Act::OpenSide, 2}, {Act::OpenSide, 3}, {Act::BackSide, 3}, {Act::BackSide, 2}}, 0, true, PanelName::Info},
    {"side panel over a full panel, back",
     {{Act::Toggle}, {Act::Tab, 2}, {Act::OpenSide, 2}, {Act::BackSide, 2}}, 2, false, PanelName::Sign},
    {"side panel over a full panel, back, close",
     {{Act::Toggle}, {Act::Tab, 2}, {Act::OpenSide, 2}, {Act::BackSide, 2}, {Act::CloseFull}}, 0, true, PanelName::Info},
    {"side panel over a full panel, closed",
     {{Act::Toggle}, {Act::Tab, 2}, {Act::OpenSide, 2}, {Act::CloseSide, 2}}, 0, true, PanelName::Info},
    {"full panel that cannot close at state 14",
     {{Act::Toggle}, {Act::Tab, 2}, {Act::State, 14}, {Act::OpenSide, 2}, {Act::CloseSide, 2}}, 2, false, PanelName::Sign},
    {"window", {{Act::Window, 0}}, 1, true, PanelName::Info},
    {"window over window", {{Act::Window, 0}, {Act::Alert}}, 2, true, PanelName::Info},
    {"window replaces window", {{Act::Alert}, {Act::Window, 0}}, 1, true, PanelName::Info},
    {"windows closed", {{Act::Window, 0}, {Act::Alert}, {Act::CloseWindow}, {Act::CloseWindow}, {Act::CloseWindow}}, 0, true,
     PanelName::Info},
    {"drop", {{Act::Drop}}, 1, true, PanelName::Info},
    {"drop closed", {{Act::Drop}, {Act::CloseDrop}}, 0, true, PanelName::Info},
    {"drop while paused", {{Act::Window, 0}, {Act::Drop}, {Act::CloseDrop}}, 1, true, PanelName::Info},
    {"drop while paused, all closed", {{Act::Window, 0}, {Act::Drop}, {Act::CloseDrop}, {Act::CloseWindow}}, 0, true,
     PanelName::Info},
};

class Ledger : public GameUi, public ::testing::WithParamInterface<LedgerCase> {};

// One failed expectation does not stop the others, so a bad case reports its whole end state at
// once, each line with the case's name.
TEST_P(Ledger, EndsWithTheExpectedPauses) {
  const LedgerCase& c = GetParam();
  for (const Step& s : c.steps) Apply(*this, s);
  EXPECT_EQ(Pauses(), c.pauses) << c.name;
  EXPECT_FLOAT_EQ(TimeScale(), c.pauses > 0 ? 0.0f : 1.0f) << c.name;
  EXPECT_EQ(nav->nowGameScreen(), c.game_screen) << c.name;
  EXPECT_EQ(nav->cur_panel, c.panel) << c.name;
}

// GoogleTest accepts only letters, digits and underscores in these names, so "raise and lower"
// becomes raise_and_lower. The results must also be unique: two names that differ only in
// punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Navigation, Ledger, ::testing::ValuesIn(kLedger), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

using Movements = GameUi;

TEST_F(Movements, PanelMovesInStepsOfAFrame) {
  // Raising: ten steps of the panel, then ten of the tabs.
  nav->GamePanelToggle();
  EXPECT_TRUE(nav->isAnimGP);
  int gp = 0;
  // The flag falls on the last frame of the movement, so the loop's count is its length in frames.
  while (nav->isAnimGP) {
    h.step();
    ++gp;
  }
  EXPECT_EQ(gp, 10);
  EXPECT_FLOAT_EQ(nav->pos_gp_bg->anchored_position().y, 0.0f);
  EXPECT_FLOAT_EQ(nav->pos_gp_content->anchored_position().y, 610.0f);
  EXPECT_FLOAT_EQ(nav->btn_gp_arrow->transform().local_scale.y, -1.0f);
  int tabs = 0;
  // The tab flag must already be up when the panel's flag falls; with a gap between them this loop
  // would count 0.
  while (nav->isAnimTab) {
    h.step();
    ++tabs;
  }
  EXPECT_EQ(tabs, 10);
  EXPECT_FLOAT_EQ(nav->pos_tabs->anchored_position().y, -5.0f);
  EXPECT_FALSE(nav->isClosedGamePanel);

  // A tab press mid-movement is ignored.
  nav->tab_control->Activate(1);
  EXPECT_TRUE(nav->isAnimFP);
  // Tab 2 would lead to Sign. That cur_panel ends as Miracle, the panel of tab 1, proves that this
  // press was dropped and not queued.
  nav->tab_control->Activate(2);
  int fp = 0;
  while (nav->isAnimFP) {
    h.step();
    ++fp;
  }
  EXPECT_EQ(fp, 10);
  EXPECT_EQ(nav->cur_panel, PanelName::Miracle);
  EXPECT_FLOAT_EQ(nav->pos_gp_bg->size_delta().y, nav->ui_scale_height);
  EXPECT_FLOAT_EQ(nav->content[0]->alpha, 0.0f);
  // The content fades in five steps after the panel has grown.
  h.step(4);
  EXPECT_LT(nav->content[1]->alpha, 1.0f);
  h.step();
  EXPECT_FLOAT_EQ(nav->content[1]->alpha, 1.0f);

  // Closing runs the tabs, then the panel down, beside the shrink.
  nav->CloseFullPanel();
  // Settle returns the frames it needed: ten for the tabs and ten for the panel. The shrink adds
  // none, as it runs at the same time.
  EXPECT_EQ(Settle(), 20);
  EXPECT_FLOAT_EQ(nav->pos_tabs->anchored_position().y, -110.0f);
  EXPECT_FLOAT_EQ(nav->pos_gp_bg->anchored_position().y, -365.0f);
  EXPECT_FLOAT_EQ(nav->pos_gp_bg->size_delta().y, 556.0f);
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(Movements, SidePanelContentFadesInEightStepsAfterTheSlide) {
  UIPanelHelper* panel = nav->side_panels[0].get();
  nav->OpenUserPanel();
  int slide = 0;
  // The second condition forces one step even if the flag is not yet up when the loop starts.
  while (nav->isAnimSide || slide == 0) {
    h.step();
    ++slide;
  }
  EXPECT_EQ(slide, 10);
  EXPECT_FLOAT_EQ(panel->rect->anchored_position().x, 0.0f);
  EXPECT_FALSE(panel->content->active_self());
  // 0.05 s of real time, then the content shows and fades in.
  h.step(2);
  EXPECT_TRUE(panel->content->active_self());
  int fade = 0;
  // The limit of 30 ends the loop if the fade stalls, so the test fails on the count and does not
  // hang.
  while (panel->content_alpha->alpha < 1.0f && fade < 30) {
    h.step();
    ++fade;
  }
  EXPECT_EQ(fade, 8);
  // Leaving backwards hides the content before the slide.
  nav->BackUserPanel();
  EXPECT_FLOAT_EQ(panel->content_alpha->alpha, 0.0f);
  EXPECT_FALSE(panel->content->active_self());
  Settle();
  // The panel rests one full screen width to the left, just out of view.
  EXPECT_FLOAT_EQ(panel->rect->anchored_position().x, -nav->ui_scale_width);
}

TEST_F(Movements, TalentListOpensOnlyFromSlotSevenBeforeStateFifteen) {
  nav->OpenTalentList(3);
  Settle();
  // Index 2 is the talent list, as in the ledger's side panel steps.
  EXPECT_FALSE(nav->SidePanelBusyOrShown(2));
  nav->OpenTalentList(7);
  Settle();
  EXPECT_TRUE(nav->SidePanelBusyOrShown(2));
}

// The lock after death holds its own pause: the bottom panel stays down under
// it, and nothing opened and closed over it, nor the overlay's Resume,
// releases that pause; the lock's end does.
TEST_F(Movements, NothingOverTheLockReleasesItsPause) {
  GameManager* gm = h.manager<GameManager>();
  ASSERT_NE(gm, nullptr);
  GameBlocker* lock = gm->m_GameBlocker.get();
  ASSERT_NE(lock, nullptr);
  lock->BlockGame();
  ASSERT_EQ(Pauses(), 1);
  // The press is refused under the lock: the panel stays closed and takes no pause on top of the
  // lock's.
  nav->GamePanelToggle();
  Settle();
  EXPECT_TRUE(nav->isClosedGamePanel);
  EXPECT_EQ(Pauses(), 1);
  // The window and then the settings panel each take and release a pause of their own, which must
  // leave the lock's single one standing.
  popups->OpenWindow("GetWisps");
  popups->CloseWindow();
  nav->OpenSettingsPanel();
  Settle();
  nav->BackSettingsPanel();
  Settle();
  EXPECT_EQ(Pauses(), 1);
  // The overlay's Resume button with no overlay pause of its own.
  pause->PauseWithFade(false);
  EXPECT_EQ(Pauses(), 1);
  EXPECT_FLOAT_EQ(TimeScale(), 0.0f);
  lock->RemoveBlockNow();
  h.run_for(1.5);
  EXPECT_FALSE(lock->Shown());
  EXPECT_EQ(Pauses(), 0);
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
}

// The overlay shown by a pause with it goes when that pause goes, also while
// other pauses stand: its Resume would release theirs.
TEST_F(Movements, TheOverlayLeavesWithItsOwnPause) {
  popups->OpenWindow("GetWisps");
  // Two pauses now stand, the window's and this one. Only this one asks for the overlay, so its
  // release takes the overlay away and leaves the count at 1.
  pause->Pause(true, true);
  h.run_for(0.5);
  EXPECT_TRUE(pause->OverlayShown());
  pause->Pause(false, true);
  h.run_for(0.5);
  EXPECT_FALSE(pause->OverlayShown());
  // A faded overlay that still caught raycasts would block the window below it.
  EXPECT_FALSE(pause->fade->blocks_raycasts);
  EXPECT_EQ(Pauses(), 1);
  popups->CloseWindow();
  EXPECT_EQ(Pauses(), 0);
}

}  // namespace
