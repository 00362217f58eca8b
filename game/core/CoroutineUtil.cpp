#include "game/core/CoroutineUtil.h"

engine::detail::WaitAwaiter CoroutineUtil::WaitForRealTime(float delay) {
  // The engine's real-time wait: unaffected by the time scale, resolution one
  // frame, and a delay of 0 or less ends at once.
  return engine::realtime(delay);
}
