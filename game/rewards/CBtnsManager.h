// The column of offer buttons. (Joins with the rewards.)
#pragma once

#include "game/core/SingletonCrossScene.h"

class CBtnsManager : public SingletonCrossScene<CBtnsManager> {
 public:
  void Init() {}
};
