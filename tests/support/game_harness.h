// The headless game harness: the real scenes without a window, with manual
// clocks, a seeded random source, a temporary data folder and the test
// doubles of every platform service. Tests step frames, send the app's
// lifecycle events and restart the game over the same data folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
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
    // As --test-scene: the first load goes straight to "Game".
    bool test_scene = false;
    // As --developer: the settings get the developer row.
    bool developer = false;
    // Start from a save whose tutorial is over (stage 20) and whose onboarding
    // features all stand open, written by the game's own save code
    // before the boot: for tests of other subsystems that need a running
    // battle, not the tutorial.
    bool tutorial_over = false;

    // Straight into a battle whose tutorial is over: for the screens' own
    // behaviour, not the tutorial that leads a new player to them.
    static Options PastTutorial() {
      Options o;
      o.test_scene = true;
      o.tutorial_over = true;
      return o;
    }
  };

  // What one tutorial step played: the stage (-1 none, or the independent
  // stage when `independent`), the pages shown (taps accepted, the closing
  // one included) and whether it closed and its overlay faded out.
  struct TutorialStep {
    int stage = -1;
    bool independent = false;
    int pages = 0;
    bool closed = false;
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

  // ----- input: each queues its events and steps the frames it needs -----
  // A tap (press, then release a frame later) at a canvas point of the
  // standard interface view, or at a screen point (pixels, lower-left origin).
  void tap(engine::Vec2 canvas_point);
  void tap_screen(engine::Vec2 screen_point);
  // Press, hold for `seconds` (frames stepped), release.
  void hold(engine::Vec2 canvas_point, double seconds);
  // Taps the centre of the object of that name, as its canvas shows it.
  // False (nothing tapped) when no active object has that name.
  bool press(const std::string& object_name);
  // The same for one object (names repeat: every window has its "close").
  bool press(engine::Object* object);
  // ----- as a player: only what can be touched on screen -----
  // Each finds the object's rectangle on screen and acts at its centre through
  // the backend's input events, as the mouse does; false (nothing sent) when
  // the object is not shown or something else is the topmost target there.
  bool touch(const std::string& object_name);
  bool touch(engine::Object* object);
  // Press, hold for `seconds` of frames, release.
  bool hold_on(const std::string& object_name, double seconds);
  // Press at the centre, move by `canvas_delta` in `steps` frames, release.
  bool drag_on(const std::string& object_name, engine::Vec2 canvas_delta, int steps = 6);
  bool drag_on(engine::Object* object, engine::Vec2 canvas_delta, int steps = 6);
  // Whether a touch at the object's centre would reach it (or a child).
  bool reachable(engine::Object& object) const;

  // ----- the tutorial, as a player meets it -----
  // Waits up to `max_frames` for a stage to come up, then for its continue
  // prompt (taps before it are ignored), and taps the overlay through input
  // events, page after page, until the stage has closed and its overlay has
  // faded out (the game runs again).
  TutorialStep play_tutorial_stage(int max_frames = 600);
  // The same for the stage on screen now; nothing (stage -1) when none is up.
  TutorialStep tutorial_close();
  // Steps until `done` holds, as a player who reads and closes every
  // tutorial stage that comes up on the way (each as play_tutorial_stage);
  // false after `max_frames` frames of waiting.
  bool run_until_playing(const std::function<bool()>& done, int max_frames = 3000);
  // The stages closed on the way by run_until_playing, in order.
  std::vector<int> tutorial_stages_played;
  // When set, play_tutorial_stage writes each page as the player sees it
  // before tapping on: "<folder>/stage_<id>_p<page>.png" ("indep_<id>" for an
  // independent stage).
  std::string tutorial_shots_folder;

  // The back key (Escape on the desktop), released in the next frame.
  void back_key();

  // ----- reading -----
  // The first active object of that name in the loaded scenes.
  engine::Object* find(const std::string& object_name) const;
  bool shown(const std::string& object_name) const { return find(object_name) != nullptr; }
  // Where an object's rect centre is on screen; nothing when it is not shown.
  bool screen_point_of(const std::string& object_name, engine::Vec2& out) const;
  bool screen_point_of(engine::Object& object, engine::Vec2& out) const;
  // The text of a label by its object's name (the label registry first);
  // the empty text when there is none.
  std::string label(const std::string& name) const;
  // A bar's value (ProgressBarControl.value) by name; -1 when there is none.
  float bar(const std::string& name) const;
  // The names of the shown objects whose name starts with "Window" or ends
  // with "Window": the open popup windows.
  std::vector<std::string> open_windows() const;
  // A manager as it lives in the scenes; never created by asking.
  template <class T>
  T* manager() const {
    return const_cast<GameHarness*>(this)->engine().find_first_active<T>();
  }
  bool scene_loaded(const std::string& name) { return engine().is_scene_loaded(name); }
  // Steps until the scene is loaded and the scene loader is idle.
  bool run_until_scene(const std::string& name, int max_frames = 3000);

 private:
  void make_engine();
  void write_save_past_tutorial();

  Options options_;
  TempDir data_;
  platform::RecordingAnalytics analytics_;
  platform::ScriptedRewardedVideos videos_;
  platform::ScriptedHttpClient http_;
  platform::RecordingAppServices app_;
  std::unique_ptr<TestEngine> test_engine_;
};

}  // namespace testing_support
