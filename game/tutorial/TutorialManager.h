// The tutorial: stages offered by number, shown only when current. (The
// stages themselves join with the tutorial.)
#pragma once

#include <vector>

#include "game/core/SingletonCrossScene.h"

class TutorialManager : public SingletonCrossScene<TutorialManager> {
 public:
  int cur_tutorial = -1;
  // Stages offered so far, in order (the stage machine joins with the tutorial).
  std::vector<int> offered;

  // The stage put aside while the game panel moves (3 resumes it).
  int cur_stage_tmp = -1;
  // A stage is shown now.
  bool nowTutorial = false;

  // Offers stage `id`; `show` asks for it to be shown now.
  void GetTutorial(int id, bool show);
  // The stage the tutorial waits at, -1 when none.
  int GetCurrentStage() const { return cur_tutorial; }
  // The pointing hints by number.
  void ShowSpecialAnimation(int id);
  void HideSpecialAnimation(int id);
  // Suspends (true) or resumes (false) the current stage.
  void BlockTutorial(bool block);
  // Offers a stage outside the main line.
  void GetIndependentTutorial(int id, bool show);
  void Init() {}
};
