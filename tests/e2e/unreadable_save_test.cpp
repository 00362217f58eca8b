// A save that cannot be read: kept aside, the game starts new, and the player
// is told once in plain words.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game/ui/PopupManager.h"
#include "platform/files.h"
#include "platform/preferences.h"
#include "tests/support/game_harness.h"

namespace {

using testing_support::GameHarness;

TEST(UnreadableSave, IsKeptAsideAndThePlayerIsToldOnce) {
  GameHarness::Options options;
  options.test_scene = true;
  // The harness is built without booting so that the bad save and the two preferences are on disk
  // before h.boot() starts the game; booting first would let it begin with no save to fail on.
  options.boot = false;
  GameHarness h(options);
  platform::write_file_atomic(h.data_file("sdata.kvd"), "this is not a save");
  platform::Preferences::instance().set_int("save", 1);
  platform::Preferences::instance().set_int("app_version", 1);
  h.boot();
  ASSERT_TRUE(h.run_until_scene("Game"));
  h.step(5);

  int kept = 0;
  // rfind from position 0 matches only names that begin with the prefix, so any ending after the
  // dash counts while a plain sdata.kvd does not.
  for (const auto& e : std::filesystem::directory_iterator(h.data_dir()))
    if (e.path().filename().string().rfind("sdata.kvd.unreadable-", 0) == 0) ++kept;
  EXPECT_EQ(kept, 1);
  PopupManager* popups = h.manager<PopupManager>();
  ASSERT_NE(popups, nullptr);
  // Counting the entries, not just looking for one, is what proves the player is told once.
  EXPECT_EQ(std::count(popups->win_queue.begin(), popups->win_queue.end(), "Alert"), 1);
  ASSERT_TRUE(popups->alert_msg);
  EXPECT_EQ(popups->alert_msg->text, "Your saved game could not be read. It has been kept aside, and a new game begins.");
}

}  // namespace
