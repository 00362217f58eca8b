// The headless game harness: the real scenes without a window, with manual
// clocks, a seeded random source, a temporary data folder and the test
// doubles of every platform service. Tests step frames, send the app's
// lifecycle events and restart the game over the same data folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/app_services.h"
#include "platform/http.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace testing_support {

class GameHarness {
 public:
  struct Options {
    uint64_t seed = 1234;
    // Load the boot scene "Main" at once.
    bool boot = true;
  };

  GameHarness();
  explicit GameHarness(Options options);
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  engine::Engine& engine() { return test_engine_->engine(); }
  TestEngine& test_engine() { return *test_engine_; }
  const std::string& data_dir() const { return data_.path(); }
  std::string data_file(const std::string& name) const { return data_.file(name); }

  platform::RecordingAnalytics& analytics() { return analytics_; }
  platform::ScriptedRewardedVideos& videos() { return videos_; }
  platform::ScriptedHttpClient& http() { return http_; }
  platform::RecordingAppServices& app() { return app_; }

  void boot();
  void step(int frames = 1) { test_engine_->step(frames); }
  void run_for(double seconds) { test_engine_->run_for(seconds); }
  // Steps until `done` holds (tested before each frame); false after `max_frames`.
  bool run_until(const std::function<bool()>& done, int max_frames = 3000);

  // The app's lifecycle, as the window reports it.
  void background();
  void foreground();
  // Quits as closing the window does; the engine is gone afterwards.
  void quit();
  // A fresh engine over the same data folder, booted: a restart of the app.
  void restart();

 private:
  void make_engine();

  Options options_;
  TempDir data_;
  platform::RecordingAnalytics analytics_;
  platform::ScriptedRewardedVideos videos_;
  platform::ScriptedHttpClient http_;
  platform::RecordingAppServices app_;
  std::unique_ptr<TestEngine> test_engine_;
};

}  // namespace testing_support
