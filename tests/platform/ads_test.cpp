/*
 * Drives the rewarded-video classes with invented times passed to poll(), so five seconds of video
 * take no real waiting. A show() only starts or queues a video, and its result reaches the
 * callback in a later poll(), which is why the tests look at the collected results both before and
 * after each poll. The desktop class also reports to a presenter, whose log shows when the picture
 * opened and closed. The last test installs scripted doubles as the process-wide services and
 * advances them together through poll_services().
 */
#include "platform/ads.h"

#include <gtest/gtest.h>

#include "platform/http.h"
#include "platform/services.h"

namespace {

using platform::ShowResult;

// Opening and closing go into one string, so a single comparison checks their order, number and
// arguments. Progress comes far too often for that and is only counted.
struct FakePresenter : platform::VideoPresenter {
  // The cast keeps the log short: a duration of 5.0 is written as "5", where std::to_string on the
  // double would give "5.000000".
  void open(const std::string& placement, double duration) override { log += "open " + placement + " " + std::to_string(static_cast<int>(duration)) + ";"; }
  void progress(double) override { ++progress_calls; }
  void close() override { log += "close;"; }
  std::string log;
  int progress_calls = 0;
};

// The callback holds a pointer to this object, so a Results must outlive each show it was passed
// to.
struct Results {
  platform::ShowCallback callback() {
    return [this](ShowResult r) { got.push_back(r); };
  }
  std::vector<ShowResult> got;
};

TEST(RewardedVideos, DesktopVideoFinishesAfterFiveSecondsOfRealTime) {
  platform::DesktopRewardedVideos videos;
  FakePresenter presenter;
  videos.set_presenter(&presenter);
  EXPECT_TRUE(videos.is_supported());
  videos.initialize("spiritwalk-desktop", true);
  ASSERT_TRUE(videos.is_initialized());
  EXPECT_TRUE(videos.test_mode());

  Results results;
  double now = 100.0;
  videos.poll(now);
  videos.show("rewardedVideo", results.callback());
  EXPECT_TRUE(videos.is_showing());
  EXPECT_EQ(presenter.log, "open rewardedVideo 5;");
  // 30 frames a second; the video's clock starts at the first poll after show().
  for (int frame = 1; frame <= 149; ++frame) videos.poll(now + frame / 30.0);
  // Frame 1 starts the clock, so frame 149 is 148 / 30 = 4.93 s into the video.
  EXPECT_TRUE(results.got.empty());  // 4.93 s shown
  EXPECT_GT(presenter.progress_calls, 100);
  // Counted from frame 1 this is 151 / 30 = 5.03 s, just past the end.
  videos.poll(now + 152 / 30.0);  // 5.03 s
  EXPECT_EQ(results.got, std::vector<ShowResult>{ShowResult::finished});
  EXPECT_FALSE(videos.is_showing());
  EXPECT_EQ(presenter.log, "open rewardedVideo 5;close;");
}

TEST(RewardedVideos, DesktopSkipFailureAndBusyCases) {
  platform::DesktopRewardedVideos videos;
  Results results;
  // Before initialisation (and with an empty identifier) every show fails, in a later poll.
  videos.initialize("", false);
  EXPECT_FALSE(videos.is_initialized());
  videos.show("rewardedVideo", results.callback());
  EXPECT_TRUE(results.got.empty());
  videos.poll(0.0);
  EXPECT_EQ(results.got, std::vector<ShowResult>{ShowResult::failed});

  videos.initialize("id", false);
  results.got.clear();
  videos.show("rewardedVideo", results.callback());
  videos.show("rewardedVideo", results.callback());  // one runs: the second fails
  videos.poll(1.0);
  // The first video is still running here, so the one result belongs to the refused second show.
  EXPECT_EQ(results.got, std::vector<ShowResult>{ShowResult::failed});
  videos.skip();
  EXPECT_EQ(results.got.size(), 1u);  // not inside skip()
  videos.poll(1.1);
  EXPECT_EQ(results.got, (std::vector<ShowResult>{ShowResult::failed, ShowResult::skipped}));
  videos.skip();  // nothing runs: nothing happens
  // Eight seconds after the first poll: a video that skip() had not really ended would report
  // finished here.
  videos.poll(9.0);
  EXPECT_EQ(results.got.size(), 2u);
}

TEST(RewardedVideos, AShowFromAResultHandlerRunsInTheNextFrames) {
  platform::ScriptedRewardedVideos videos;
  videos.initialize("g", true);
  Results results;
  // Only the first show is scripted; the second one gets the double's default, finished.
  videos.script(ShowResult::skipped);
  // This handler runs inside poll() and calls show() again, so the client has to accept a new show
  // while it is delivering a result. The nested result must wait for the next poll.
  videos.show("rewardedVideo", [&](ShowResult r) {
    results.got.push_back(r);
    videos.show("rewardedVideo", results.callback());
  });
  videos.poll(0.0);
  EXPECT_EQ(results.got, std::vector<ShowResult>{ShowResult::skipped});
  videos.poll(0.1);
  EXPECT_EQ(results.got, (std::vector<ShowResult>{ShowResult::skipped, ShowResult::finished}));
  EXPECT_EQ(videos.shows, (std::vector<std::string>{"rewardedVideo", "rewardedVideo"}));
  EXPECT_EQ(videos.initialize_calls, 1);
  EXPECT_EQ(videos.game_id, "g");
  EXPECT_TRUE(videos.test_mode);
}

TEST(RewardedVideos, PollServicesAdvancesHttpAndVideos) {
  platform::ScriptedRewardedVideos videos;
  platform::ScriptedHttpClient http;
  http.set_responder([](const platform::HttpRequestSpec&) { return platform::ScriptedHttpClient::ok("v"); });
  platform::set_rewarded_videos(&videos);
  platform::set_http(&http);
  Results results;
  std::string body;
  platform::rewarded_videos().show("rewardedVideo", results.callback());
  platform::http().get("http://127.0.0.1/x", [&](const platform::HttpResponse& r) { body = r.body; });
  platform::poll_services(1.0);
  // The installed pointers refer to locals of this test, so they are taken out before those go out
  // of scope.
  platform::set_rewarded_videos(nullptr);
  platform::set_http(nullptr);
  EXPECT_EQ(results.got, std::vector<ShowResult>{ShowResult::finished});
  EXPECT_EQ(body, "v");
  EXPECT_STREQ(platform::to_string(ShowResult::skipped), "skipped");
}

}  // namespace
