// The column of offer buttons. (Joins with the rewards.)
#pragma once

#include "engine/object.h"
#include "game/core/SingletonCrossScene.h"

class CBtnsManager : public SingletonCrossScene<CBtnsManager> {
 public:
  void Init() {}
  // The offer buttons' glow.
  engine::Ref<engine::Object> glow;
};
