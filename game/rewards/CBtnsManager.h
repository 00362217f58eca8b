// The offer buttons of the game screen. (Joins with the rewards.)
#pragma once

#include "engine/object.h"
#include "game/core/SingletonCrossScene.h"

class CBtnsManager : public SingletonCrossScene<CBtnsManager> {
 public:
  // The offer buttons' glow.
  engine::Ref<engine::Object> glow;

  // Start-up step of the battle.
  void Init() {}
};
