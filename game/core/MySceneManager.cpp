/*
 * Switches scenes one at a time through a coroutine. Load and LoadScene both go through StartLoad,
 * which sets loading_ and starts LoadLevel; the flag stays set until the routine ends or StopGame
 * clears it, so every exit has to clear it or later loads are refused. Steps are paced by one
 * shared real-time deadline, timeToShowNextElement, which is set before each wait.
 */
#include "game/core/MySceneManager.h"

#include "engine/engine.h"
#include "game/ui/GUIManager.h"
#include "platform/log.h"
#include "platform/run_report.h"

void MySceneManager::awake() { engine().time().target_frame_rate = kFrameRate; }

double MySceneManager::Now() const { return engine().time().realtime_since_startup; }

void MySceneManager::Load() {
  if (isTestScene) return;
  StartLoad(isTest ? "Game" : "IntroMap");
}

void MySceneManager::LoadScene(std::string level_to_load) { StartLoad(std::move(level_to_load)); }

void MySceneManager::StartLoad(std::string level_to_load) {
  if (loading_) {
    platform::log_warning("MySceneManager: a load is under way; loading '" + level_to_load + "' refused");
    return;
  }
  // Tested before loading_ is set, so a refusal here leaves the manager free to accept a later
  // load.
  if (!is_active_and_enabled()) {
    platform::log_error("MySceneManager: inactive; loading '" + level_to_load + "' refused");
    return;
  }
  loading_ = true;
  start_routine("LoadLevel", LoadLevel(std::move(level_to_load)));
}

void MySceneManager::RegisterUI(engine::Object* _game_ui) { game_ui = _game_ui; }

void MySceneManager::SetBar(float value) {
  if (GUIManager* gui = GUIManager::Instance()) gui->SetProgress2("PB_loading", value, false);
}

void MySceneManager::FadeTo(float alpha) {
  if (engine::Graphic* f = fade.get()) f->cross_fade_alpha(alpha, kFadeTime, true);
}

void MySceneManager::ShowGameUI() {
  if (engine::Object* ui = game_ui.get()) ui->set_active(true);
}

void MySceneManager::StopGame(const std::string& scene, const std::string& error) {
  loading_ = false;
  // Reported as the failure that stops the game: the loop ends this frame,
  // tells the player and exits without saving.
  platform::report_fatal("The game cannot start: its screen '" + scene + "' could not be built (" + error +
                         "). Reinstalling the game mends this; your saved game has not been touched.");
}

// Returns without giving up a frame when the deadline has already passed.
engine::Routine MySceneManager::WaitDeadline() {
  while (Now() < timeToShowNextElement) co_await engine::next_frame();
}

engine::Routine MySceneManager::LoadLevel(std::string level_to_load) {
  if (level_to_load.empty()) co_await engine::next_frame();

  // "Main" is never unloaded here. The test needs the old cur_scene, so it comes before the new
  // name is stored.
  if (cur_scene != "Main") {
    if (!isTest) FadeTo(1.0f);
    // At once: the old scene goes while the overlay darkens.
    engine().unload_scene_async(cur_scene);
  }

  if (!first) {
    if (engine::Object* screen = load_screen.get()) screen->set_active(true);
    timeToShowNextElement = Now() + kScreenLead;
    float perc = 0.0f;
    SetBar(perc);
    while (Now() < timeToShowNextElement) {
      if (perc < kCreepLimit) {
        perc += kCreepStep;
        SetBar(perc);
      }
      co_await engine::next_frame();
    }
  }

  const std::string previous = cur_scene;
  cur_scene = level_to_load;
  // The hold runs alongside the load: a load that outlasts kScreenHold adds no further wait at
  // WaitDeadline below.
  timeToShowNextElement = Now() + kScreenHold;
  async = engine().load_scene_async(cur_scene);
  while (!async->is_done) {
    // Real progress shows only above the limit where the creep stops, so low early values do not
    // pull the bar back.
    if (async->progress > kCreepLimit) SetBar(async->progress);
    co_await engine::next_frame();
  }

  if (async->failed) {
    // The first scene after the boot and the battle are what the game is
    // played in: without them it stops as a broken installation does. Any
    // other scene is given up for the one the player was on.
    if (previous == "Main" || level_to_load == "Game") {
      StopGame(level_to_load, async->error);
      co_return;
    }
    platform::log_error("MySceneManager: the scene '" + level_to_load + "' could not be built (" + async->error +
                        "); the game stays on '" + previous + "'");
    cur_scene = previous;
    // The previous scene's unload was already requested above, so staying on it means loading it
    // again.
    async = engine().load_scene_async(cur_scene);
    while (!async->is_done) co_await engine::next_frame();
    if (async->failed) {
      StopGame(previous, async->error);
      co_return;
    }
  }

  // The first load showed no loading screen, so only the overlay has to clear.
  if (first) {
    FadeTo(0.0f);
    first = false;
  } else {
    co_await WaitDeadline();
    FadeTo(1.0f);
    timeToShowNextElement = Now() + kStepHold;
    co_await WaitDeadline();
    if (engine::Object* screen = load_screen.get()) screen->set_active(false);
    ShowGameUI();
    timeToShowNextElement = Now() + kStepHold;
    co_await WaitDeadline();
    FadeTo(0.0f);
  }

  // A test run's first load skips the branch that shows the game UI, so it is shown here.
  if (isTest) ShowGameUI();
  loading_ = false;
}
