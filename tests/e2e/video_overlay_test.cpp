// The desktop stand-in of the rewarded videos: a window with a countdown over
// the game, and a skip button that ends the video as skipped.
#include <gtest/gtest.h>

#include <optional>

#include "platform/ads.h"
#include "tests/support/game_harness.h"

namespace {

using testing_support::GameHarness;

TEST(VideoOverlay, ShowsTheVideoAndItsSkipButtonEndsItAsSkipped) {
  platform::DesktopRewardedVideos desktop;  // outlives the engine that presents for it
  GameHarness::Options options;
  options.boot = false;
  GameHarness h(options);
  platform::set_rewarded_videos(&desktop);
  h.boot();
  h.step();
  desktop.initialize("spiritwalk-desktop", true);
  std::optional<platform::ShowResult> result;
  desktop.show("rewardedVideo", [&](platform::ShowResult r) { result = r; });
  h.step(3);
  ASSERT_TRUE(h.shown("VideoWindow"));
  EXPECT_EQ(h.label("L_video_countdown").empty(), false);
  ASSERT_TRUE(h.press("VideoSkip"));
  h.step(3);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, platform::ShowResult::skipped);
  EXPECT_FALSE(h.shown("VideoWindow"));
}

TEST(VideoOverlay, AVideoWatchedToTheEndFinishes) {
  platform::DesktopRewardedVideos desktop;
  GameHarness::Options options;
  options.boot = false;
  GameHarness h(options);
  platform::set_rewarded_videos(&desktop);
  h.boot();
  h.step();
  desktop.initialize("spiritwalk-desktop", true);
  std::optional<platform::ShowResult> result;
  desktop.show("rewardedVideo", [&](platform::ShowResult r) { result = r; });
  h.run_for(6.0);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, platform::ShowResult::finished);
  EXPECT_FALSE(h.shown("VideoWindow"));
}

}  // namespace
