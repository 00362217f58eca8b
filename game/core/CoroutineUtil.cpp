#include "game/core/CoroutineUtil.h"

#include "engine/engine.h"

engine::Routine CoroutineUtil::WaitForRealTime(float delay) {
  engine::Engine& e = engine::Engine::current();
  const double pauseEndTime = e.time().realtime_since_startup + delay;
  while (e.time().realtime_since_startup < pauseEndTime) co_await engine::next_frame();
}
