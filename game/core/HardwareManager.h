// The app as a whole: the screen never sleeps, the back key (Escape on the
// desktop) quits, the game is saved when the app goes to the background or
// quits, and the dust earned while away is offered when it comes back.
//
// Saving and the return dialog act only while the battle scene "Game" is
// loaded, and reach its managers without their accessors: during boot, the
// intro and the map nothing is created empty and nothing is written.
#pragma once

#include <functional>
#include <string>

#include "game/core/SingletonCrossScene.h"

class HardwareManager : public SingletonCrossScene<HardwareManager> {
 public:
  int fps = 30;
  std::string m_appID_Android;
  // True until the return from the background that follows the app's start.
  bool first = true;
  // Run in place of GameFlowManager.OpenWaitWispDialog on a return from the
  // background, when set (tests watch the returns through it).
  std::function<void()> open_wait_wisp_dialog;

  void awake() override;
  void start() override;
  void update() override;
  void on_app_pause(bool paused) override;
  void on_app_quit() override;

  void QuitGame();
  void OpenUrl(const std::string& url);
  void OpenStore();

  // SaveLoadSystem.Save when the battle scene is loaded; otherwise nothing.
  void SaveGame();

 private:
  void ReturnFromBackground();
  bool GameLoaded() const;
};
