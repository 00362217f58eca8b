#include "engine/input.h"

namespace engine {

void Input::begin_frame() {
  touches_.clear();
  back_released_ = false;
}

}  // namespace engine
