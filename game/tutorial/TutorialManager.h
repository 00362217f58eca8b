// The tutorial: stages offered by number, shown only when current. (The
// stages themselves join with the tutorial.)
#pragma once

#include "game/core/SingletonCrossScene.h"

class TutorialManager : public SingletonCrossScene<TutorialManager> {
 public:
  int cur_tutorial = -1;

  // Offers stage `id`; `show` asks for it to be shown now.
  void GetTutorial(int id, bool show);
};
