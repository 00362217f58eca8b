#include "tests/support/game_harness.h"

#include "platform/preferences.h"
#include "scenes/scenes.h"

namespace testing_support {

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) : options_(options) {
  platform::set_analytics(&analytics_);
  platform::set_rewarded_videos(&videos_);
  platform::set_http(&http_);
  platform::set_app_services(&app_);
  make_engine();
  if (options_.boot) boot();
}

GameHarness::~GameHarness() {
  test_engine_.reset();
  platform::set_app_services(nullptr);
  platform::set_http(nullptr);
  platform::set_rewarded_videos(nullptr);
  platform::set_analytics(nullptr);
}

void GameHarness::make_engine() {
  test_engine_ = std::make_unique<TestEngine>(options_.seed);
  platform::set_quit_handler([this] { test_engine_->engine().request_quit(); });
  scenes::register_all(engine());
}

void GameHarness::boot() { engine().load_scene("Main"); }

bool GameHarness::run_until(const std::function<bool()>& done, int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    if (done()) return true;
    step();
  }
  return done();
}

void GameHarness::background() {
  engine().send_app_focus(false);
  engine().send_app_pause(true);
}

void GameHarness::foreground() {
  engine().send_app_pause(false);
  engine().send_app_focus(true);
}

void GameHarness::quit() {
  engine().request_quit();
  step();
}

void GameHarness::restart() {
  if (!engine().has_quit()) quit();
  platform::set_quit_handler(nullptr);
  test_engine_.reset();
  // The preferences are read again from the data folder, as a new process would.
  platform::Preferences::instance().reload();
  make_engine();
  boot();
}

}  // namespace testing_support
