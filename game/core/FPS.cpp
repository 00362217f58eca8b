#include "game/core/FPS.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "platform/text_format.h"

void FPS::start() {
  if (!lbl) lbl = object().get_component<engine::Text>();
  start_routine("Average", Average());
}

void FPS::update() {
  const engine::Time& t = engine().time();
  // While paused the game's frame time is 0: the read-out shows the real
  // rate, and the average (which waits on game time) counts nothing.
  if (t.unscaled_delta_time <= 0.0f) return;
  if (engine::Text* label = lbl.get()) label->set_text("FPS: " + platform::format_general(1.0f / t.unscaled_delta_time));
  if (t.delta_time <= 0.0f) return;
  accum += t.time_scale / t.delta_time;
  ++frames;
}

engine::Routine FPS::Average() {
  while (true) {
    const float fps = accum / static_cast<float>(frames);
    if (engine::Text* label = lbl.get()) {
      label->set_text(std::isnan(fps) ? std::string("NaN") : platform::format_fixed(fps, std::clamp(nbDecimal, 0, 10)));
      if (fps >= 30.0f)
        label->color = {0.0f, 1.0f, 0.0f, 1.0f};
      else if (fps > 10.0f)
        label->color = {1.0f, 0.92f, 0.016f, 1.0f};
      else
        label->color = {1.0f, 0.0f, 0.0f, 1.0f};
    }
    accum = 0.0f;
    frames = 0;
    co_await engine::seconds(frequency);
  }
}
