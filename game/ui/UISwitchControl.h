// The row of language buttons: marks the chosen one and switches the language.
#pragma once

#include <vector>

#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/sprite.h"

class UISwitchControl : public engine::Behaviour {
 public:
  // 0 the chosen button's look, 1 the others'.
  std::vector<engine::SpritePtr> btn_sprites;
  // One per language button; the index is the language id.
  std::vector<engine::Ref<engine::Image>> states;
  int cur_state = -1;

  // Becomes the language manager's row of buttons when it has none.
  void awake() override;
  void SwitchState(int id);
};
