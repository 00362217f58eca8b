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

  // Offers stage `id`; `show` asks for it to be shown now.
  void GetTutorial(int id, bool show);
  void Init() {}
  // Plays hint animation `_id`.
  void ShowSpecialAnimation(int _id);
};
