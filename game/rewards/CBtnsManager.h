<<<<<<< HEAD
// The column of offer buttons. (Joins with the rewards.)
#pragma once

=======
// The offer buttons of the game screen. (Joins with the rewards.)
#pragma once

#include "engine/object.h"
>>>>>>> screens
#include "game/core/SingletonCrossScene.h"

class CBtnsManager : public SingletonCrossScene<CBtnsManager> {
 public:
<<<<<<< HEAD
  void Init() {}
=======
  // The offer buttons' glow.
  engine::Ref<engine::Object> glow;
>>>>>>> screens
};
