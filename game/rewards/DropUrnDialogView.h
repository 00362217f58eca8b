// The window "DropUrnDialog": the dropped urn and the choices that can be
// made with it, set up anew each time the window is shown.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/text.h"

class DropUrnDialogView : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> illustration;
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Text> wait;
  engine::Ref<engine::Text> minus;
  engine::Ref<engine::Object> btn_open_now;
  engine::Ref<engine::Object> btn_wait;
  engine::Ref<engine::Object> btn_see_video;
  std::vector<engine::SpritePtr> sprites;
  int32_t urn_id = 0;

  void on_enable() override;
  // The set-up of one showing (also what on_enable runs).
  void SetUp();
};
