// The scene loader: loads the next scene additively on top of the boot scene
// "Main", unloads the previous one, and covers the switch with the fade
// overlay and the loading screen with its bar "PB_loading".
//
// Every wait of the load routine runs on the monotonic real clock sampled at
// the start of each frame, so neither the game's time scale nor a change of
// the player's wall clock stretches or skips the loading screen.
#pragma once

#include <memory>
#include <string>

#include "engine/graphic.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "game/core/SingletonCrossScene.h"

class MySceneManager : public SingletonCrossScene<MySceneManager> {
 public:
  static constexpr int kFrameRate = 30;
  static constexpr float kFadeTime = 0.5f;          // seconds of real time
  static constexpr double kScreenLead = 0.5;        // the bar creeps before the load starts
  static constexpr double kScreenHold = 5.0;        // from the load's start to the fade-in
  static constexpr double kStepHold = 0.5;          // each of the two steps after the hold
  static constexpr float kCreepLimit = 0.4f;
  static constexpr float kCreepStep = 0.005f;

  bool isTestScene = true;
  bool isTest = false;
  engine::Ref<engine::Graphic> fade;
  engine::Ref<engine::Object> load_screen;
  std::string cur_scene = "Main";
  std::shared_ptr<engine::AsyncOperation> async;
  bool first = false;
  engine::Ref<engine::Object> game_ui;
  // A deadline on the real clock (seconds since start-up).
  double timeToShowNextElement = 0.0;

  void awake() override;
  void on_disable() override { loading_ = false; }

  // Called once by the asset manager when it first runs.
  void Load();
  // Refused, with a log line, while a load runs. A scene that cannot be
  // built stops the game when it is the first after the boot or the battle
  // "Game" (platform::report_fatal); any other brings back the scene it
  // replaced, with a log line.
  void LoadScene(std::string level_to_load);
  void RegisterUI(engine::Object* _game_ui);

  bool IsLoading() const { return loading_; }

 private:
  engine::Routine LoadLevel(std::string level_to_load);
  engine::Routine WaitDeadline();
  void StartLoad(std::string level_to_load);
  // A scene the game cannot go on without failed to build: the start-up stops.
  void StopGame(const std::string& scene, const std::string& error);
  void SetBar(float value);
  void FadeTo(float alpha);
  void ShowGameUI();
  double Now() const;

  bool loading_ = false;
};
