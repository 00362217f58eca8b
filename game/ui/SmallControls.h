// Small controls of the scenes: a panel that slides up and down on its
// button, and the player's name editor on the statistics panel.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/text.h"

class PanelControl : public engine::Behaviour {
 public:
  bool closed = true;
  engine::Ref<engine::RectTransform> pos;
  bool isAnim = false;
  engine::Ref<engine::RectTransform> but_arrow;

  void start() override;
  void TogglePanel();

 private:
  engine::Routine Anim();
};

class UserNameController : public engine::Behaviour {
 public:
  // The longest name the editor keeps, in characters.
  static constexpr size_t kMaxNameLength = 16;

  std::vector<engine::Ref<engine::Object>> state_objs;
  engine::Ref<engine::Text> label_username;
  bool nowEdit = false;

  void SwitchState();
  void ChangeName();
  // The typed name without control characters, cut to kMaxNameLength characters.
  static std::string CleanName(const std::string& typed);
};
