// Routes pointers to interface elements (frame step 1, after input is polled).
#pragma once

namespace engine {

class Engine;

class EventSystem {
 public:
  void process(Engine& engine);
  // True when the finger is over a raycast target of the interface.
  bool is_pointer_over_ui(int finger_id) const;
  void clear();
};

}  // namespace engine
