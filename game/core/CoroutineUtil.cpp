#include "game/core/CoroutineUtil.h"

engine::Routine CoroutineUtil::WaitForRealTime(float delay) {
  // The engine's real-time wait: unaffected by the time scale, resolution one
  // frame, and a delay of 0 or less ends at once.
  co_await engine::realtime(delay);
}
