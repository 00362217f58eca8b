/*
 * Covers the popup stack and the tab markers, both reached through the shared UI fixture. Popups
 * are opened by name and stacked, with one pause for each entry, so stack depth and pause count
 * must move together. Tab markers are plain or green, choose the tab's icon and the notice on the
 * panel toggle, and are saved as a section of text. Loading has to reproduce that text exactly or
 * reject the section whole.
 */
#include <gtest/gtest.h>

#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/ui/TabControl.h"
#include "platform/error.h"
#include "platform/log.h"
#include "tests/ui/ui_fixture.h"

namespace {

using Popups = ui_testing::GameUi;

TEST_F(Popups, StackPausesOncePerWindow) {
  EXPECT_EQ(popups->cur_popup_name(), "");
  EXPECT_FALSE(popups->isOpen());

  popups->OpenWindow("GetWisps");
  popups->OpenAlert("first");
  popups->OpenAlert("second");  // already open: new text, no entry, no pause
  // The list runs from bottom to top: the alert lies over the window that was open before it.
  EXPECT_EQ(popups->win_queue, (std::vector<std::string>{"GetWisps", "Alert"}));
  EXPECT_EQ(popups->alert_msg->text, "second");
  EXPECT_EQ(Pauses(), 2);
  EXPECT_FLOAT_EQ(popups->conteiner->alpha, 1.0f);
  EXPECT_TRUE(popups->conteiner->blocks_raycasts);

  // Replacing the top closes the alert first: depth and pauses stay.
  popups->CloseWindow();
  popups->OpenAlert("again");
  // Unlike an alert, which goes on top, this window takes the place of the alert there. One entry
  // leaves and one comes, so the depth stays 2 and GetWisps below stays active.
  popups->OpenWindow("EndChoose");
  EXPECT_EQ(popups->win_queue, (std::vector<std::string>{"GetWisps", "EndChoose"}));
  EXPECT_EQ(Pauses(), 2);
  EXPECT_FALSE(popups->popups["Alert"]->active_self());
  EXPECT_TRUE(popups->popups["GetWisps"]->active_self());

  popups->CloseWindow();
  popups->CloseWindow();
  // With two entries the stack is empty after two closes. A third that still released a pause
  // could take one that belongs to something else.
  popups->CloseWindow();  // nothing open: no release
  EXPECT_EQ(Pauses(), 0);
  EXPECT_FLOAT_EQ(popups->conteiner->alpha, 0.0f);
  EXPECT_FALSE(popups->conteiner->blocks_raycasts);
  EXPECT_EQ(popups->cur_popup_name(), "");
}

TEST_F(Popups, UnknownWindowIsLoggedAndChangesNothing) {
  platform::LogCapture log;
  popups->OpenWindow("Nope");
  EXPECT_TRUE(log.contains(platform::LogLevel::error, "Window Nope is not registered"));
  EXPECT_TRUE(popups->win_queue.empty());
  EXPECT_EQ(Pauses(), 0);
  // A name that is taken keeps its first object: the entry is still the one called Alert, not the
  // GetWisps object passed here.
  popups->PopupRegister("Alert", popups->popups["GetWisps"].get());
  EXPECT_TRUE(log.contains(platform::LogLevel::error, "Window Alert is exist"));
  EXPECT_EQ(popups->popups["Alert"]->name(), "Alert");
}

TEST_F(Popups, UrnDialogShowsAndHidesItsEffect) {
  popups->OpenWindow("DropUrnDialog");
  EXPECT_TRUE(popups->effect->active_self());
  // The effect belongs to the dialog, not to whatever is on top: an alert opened and closed over
  // it leaves it showing.
  popups->OpenAlert("x");
  popups->CloseWindow();
  EXPECT_TRUE(popups->effect->active_self());
  popups->CloseWindow();
  EXPECT_FALSE(popups->effect->active_self());
}

TEST_F(Popups, EveryWindowTheSystemOpensIsRegistered) {
  // Windows are looked up by text at run time, so a missing one would show itself only as a logged
  // error when the game tries to open it.
  for (const char* name : {"Alert", "GetWisps", "Shards", "EndChoose", "DropUrnDialog", "NeedUpgrade", "ExtractGiftstonePrompt",
                           "NotEnoughEssence", "AncientFuryNowActive", "SuccessSendEmail", "FailureSendEmail"}) {
    EXPECT_TRUE(popups->popups.count(name)) << name;
    EXPECT_FALSE(popups->popups[name]->active_self()) << name;
  }
}

using Tabs = ui_testing::GameUi;

TEST_F(Tabs, MarkersSaveInInsertionOrderAndLoadBack) {
  TabControl* tc = nav->tab_control.get();
  tc->AddMarker(3, false);
  tc->AddMarker(1, true);
  tc->AddMarker(3, true);  // the first marker stays
  // The check is true for a plain marker and false for a green one. Marker 3 is still plain, so
  // the second AddMarker did not turn it green.
  EXPECT_TRUE(tc->CheckMarkerWithArrow(3));
  EXPECT_FALSE(tc->CheckMarkerWithArrow(1));
  const std::string saved = tc->Save();
  // Marker 3 comes before 1 because it was added first; sorting by id would change the saved text.
  EXPECT_EQ(saved,
            "\t<TabControl>\n"
            "\t\t<marker>\n\t\t\t<id>3</id>\n\t\t\t<green>False</green>\n\t\t</marker>\n"
            "\t\t<marker>\n\t\t\t<id>1</id>\n\t\t\t<green>True</green>\n\t\t</marker>\n"
            "\t</TabControl>\n\n");
  // The sprites lie in blocks of six: plain id for no marker, id + 6 for a plain one, id + 12 for
  // a green one. Green on tab 1 is sprite 13, plain on tab 3 is sprite 9.
  EXPECT_EQ(tc->tabs_icons[1]->sprite, tc->tab_sprites[1 + 12]);
  EXPECT_TRUE(tc->markers[3]->active_self());

  tc->RemoveMarker(3);
  tc->RemoveMarker(1);
  EXPECT_EQ(tc->Save(), "\t<TabControl>\n\t</TabControl>\n\n");
  EXPECT_EQ(tc->tabs_icons[3]->sprite, tc->tab_sprites[3]);

  // Both markers were removed first, so what is saved next can come only from the loaded text.
  tc->Load(saved);
  EXPECT_EQ(tc->Save(), saved);
  EXPECT_EQ(tc->tabs_icons[3]->sprite, tc->tab_sprites[3 + 6]);
}

// The game panel's toggle shows a notice while any tab carries a marker:
// the plain highlight for plain markers, the green one for green markers.
TEST_F(Tabs, TheToggleKeepsItsNoticeWhileOtherTabsCarryMarkers) {
  TabControl* tc = nav->tab_control.get();
  GameManager* gm = h.manager<GameManager>();
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->arrow_highlights[0] && gm->arrow_highlights[1]);
  tc->AddMarker(1, false);
  tc->AddMarker(2, true);
  tc->AddMarker(3, false);
  // After 1 goes, green 2 and plain 3 remain, so both highlights stay. After 2 only the plain one
  // stays, removing 2 again changes nothing, and after 3 both are off.
  const struct {
    int removed;
    bool plain, green;
  } steps[] = {{1, true, true}, {2, true, false}, {2, true, false}, {3, false, false}};
  for (const auto& step : steps) {
    tc->RemoveMarker(step.removed);
    EXPECT_EQ(gm->arrow_highlights[0]->active_self(), step.plain) << step.removed;
    EXPECT_EQ(gm->arrow_highlights[1]->active_self(), step.green) << step.removed;
  }
}

TEST_F(Tabs, BadMarkersAreSectionErrors) {
  TabControl* tc = nav->tab_control.get();
  // Ids run from 0 to 5, so 6 and -1 fail. The others lack a green value, have an id that is no
  // number, or have a green value that is neither true nor false. In the last text a good marker
  // follows the bad one and must not be kept either.
  const char* bad[] = {
      "<TabControl><marker><id>6</id><green>False</green></marker></TabControl>",
      "<TabControl><marker><id>-1</id><green>False</green></marker></TabControl>",
      "<TabControl><marker><id>2</id></marker></TabControl>",
      "<TabControl><marker><id>x</id><green>True</green></marker></TabControl>",
      "<TabControl><marker><id>1</id><green>yes</green></marker><marker><id>2</id><green>True</green></marker></TabControl>",
  };
  for (const char* text : bad) {
    EXPECT_ANY_THROW(tc->Load(text)) << text;
    EXPECT_TRUE(tc->markers_state.empty()) << text;
  }
  // Case does not matter in the green value, although Save writes it as True or False.
  tc->Load("<TabControl><marker><id>2</id><green>TRUE</green></marker></TabControl>");
  EXPECT_TRUE(*tc->markers_state.find(2));
}

TEST_F(Tabs, ActivatingTheHighlightedTabOrDuringTutorialStageSixteenDoesNothing) {
  TabControl* tc = nav->tab_control.get();
  nav->GamePanelToggle();
  Settle();
  // Tab 0 is the highlighted one at the start, so the panel stays on Info.
  tc->Activate(0);
  Settle();
  EXPECT_EQ(nav->cur_panel, PanelName::Info);
  tc->AddMarker(4, false);
  tc->Activate(4);
  // Marker and cur_tab change at once, before the movement; cur_panel is checked only after
  // Settle.
  EXPECT_FALSE(tc->markers[4]->active_self());
  EXPECT_EQ(tc->cur_tab, 4);
  Settle();
  EXPECT_EQ(nav->cur_panel, PanelName::Cards);
  // Below onboarding state 15 ChangeOnlyTab leaves everything.
  tc->AddMarker(2, false);
  tc->ChangeOnlyTab(2);
  EXPECT_EQ(tc->cur_tab, 4);
  EXPECT_TRUE(tc->markers[2]->active_self());
  GameFlowManager::Instance()->state = 15;
  tc->ChangeOnlyTab(2);
  EXPECT_EQ(tc->cur_tab, 2);
  EXPECT_FALSE(tc->markers[2]->active_self());
}

}  // namespace
