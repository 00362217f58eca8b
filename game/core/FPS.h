// A developer read-out of the frame rate on a label: the rate of every frame,
// and every `frequency` seconds of game time the average, coloured by it.
#pragma once

#include "engine/object.h"
#include "engine/text.h"

class FPS : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> lbl;
  float frequency = 0.5f;
  int nbDecimal = 1;
  float accum = 0.0f;
  int frames = 0;

  void start() override;
  void update() override;

 private:
  engine::Routine Average();
};
