// Waits that keep running while the game's time scale is 0.
#pragma once

#include "engine/routine.h"

class CoroutineUtil {
 public:
  // Ends on the first frame at which `delay` seconds of real time have passed;
  // a delay of 0 or less ends without waiting a frame. The engine's wait
  // itself, not a routine around it: a routine that waits in a loop
  // allocates nothing.
  static engine::detail::WaitAwaiter WaitForRealTime(float delay);
};
