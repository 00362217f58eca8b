// The finished map's prompt: once the map camera takes the player's drag and
// tap, the prompt to tap shows and the intro's skip button goes, so a tap
// anywhere on the map is the one way on.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

class CameraControl;

class MapPrompt : public engine::Behaviour {
 public:
  engine::Ref<CameraControl> control;
  engine::Ref<engine::Object> prompt;
  engine::Ref<engine::Object> skip;

  void update() override;
};
