// Makes the label on its own object pulse between transparent and opaque
// white, for the text of the loading screen. Runs on scaled game time.
#pragma once

#include "engine/object.h"
#include "engine/text.h"

class AnimLoadText : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> load_text;
  float alpha = 0.0f;
  float delta = 0.01f;
  float mult = 1.0f;

  void start() override;

 private:
  engine::Routine Pulse();
};
