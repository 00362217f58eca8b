/*
 * Fades a label's alpha up and down in an endless routine, begun once the label is found.
 */
#include "game/core/AnimLoadText.h"

#include "engine/engine.h"

void AnimLoadText::start() {
  load_text = object().get_component<engine::Text>();
  start_routine("Pulse", Pulse());
}

engine::Routine AnimLoadText::Pulse() {
  while (true) {
    const float frame_time = engine().time().delta_time;
    co_await engine::seconds(frame_time * 0.033f);
    // 0.01 × 60 is 0.6 per second of game time: about 1.7 s per fade.
    alpha += delta * mult * engine().time().delta_time * 60.0f;
    if (engine::Text* label = load_text.get()) label->color = {1.0f, 1.0f, 1.0f, alpha};
    if (alpha >= 1.0f) {
      alpha = 1.0f;
      mult = -mult;
    }
    if (alpha <= 0.0f) {
      alpha = 0.0f;
      mult = -mult;
    }
  }
}
