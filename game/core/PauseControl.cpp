#include "game/core/PauseControl.h"

#include "engine/engine.h"
#include "game/combat/GameFlowManager.h"
#include "game/core/CoroutineUtil.h"
#include "game/core/Managers.h"
#include "platform/log.h"

void PauseControl::on_enable() {
  if (engine::Text* label = pause_text.get()) start_color = label->color;
  tscale = 1.0f;
  counter = kStartTicks;
  start_routine("UpdateState", UpdateState());
}

void PauseControl::Pause(bool pause, bool _fade) {
  engine::Time& time = engine().time();
  if (pause) {
    ++m_pauseCounter;
    if (_fade) ++fade_pauses_;
    time.time_scale = 0.0f;
    if (_fade) StartFade(false);
  } else {
    // A release with the overlay (its Resume button, the lowered game panel)
    // gives back only a pause that came with the overlay. Without one it
    // would release a window's or the lock's pause.
    if (_fade && fade_pauses_ == 0 && m_pauseCounter > 0) {
      platform::log_warning("[PauseControl] a release with the overlay but no overlay pause: kept " +
                            std::to_string(m_pauseCounter) + " pause(s)");
      return;
    }
    if (_fade) --fade_pauses_;
    --m_pauseCounter;
    if (m_pauseCounter <= 0) {
      counter = kActiveTicks;
      m_pauseCounter = 0;
      fade_pauses_ = 0;
      // Whichever release ends the pause takes the overlay away: left up it
      // would block every touch of a running game.
      if (_fade || overlay_shown_) StartFade(true);
      time.time_scale = tscale;
    } else if (_fade && fade_pauses_ == 0 && overlay_shown_) {
      // The last pause that showed the overlay is gone; the pauses left (a
      // window, the lock) show their own panels.
      StartFade(true);
    }
  }
  nowPause = pause;
}

void PauseControl::StartFade(bool reverse) {
  if (!is_active_and_enabled()) return;
  stop_routines("Fade");
  start_routine("Fade", Fade(reverse));
}

engine::Routine PauseControl::Fade(bool reverse) {
  float delta;
  float mult;
  engine::CanvasGroup* group = fade.get();
  overlay_shown_ = !reverse;
  if (!reverse) {
    delta = 0.0f;
    mult = 0.1f;
    if (group) group->blocks_raycasts = true;
  } else {
    delta = 1.0f;
    mult = -0.1f;
    if (group) group->blocks_raycasts = false;
  }
  do {
    co_await CoroutineUtil::WaitForRealTime(0.02f);
    delta += mult;
    if (engine::CanvasGroup* g = fade.get()) g->alpha = delta;
  } while (delta < 1.0f && delta > 0.0f);
  if (!reverse) {
    stop_routines("PauseAnim");
    start_routine("PauseAnim", PauseAnim());
  }
}

engine::Routine PauseControl::PauseAnim() {
  float delta = 0.0f;
  float mult = 0.025f;
  while (true) {
    engine::Text* label = pause_text.get();
    if (!nowPause) {
      if (label) label->color = start_color;
      co_return;
    }
    co_await CoroutineUtil::WaitForRealTime(0.002f);
    delta += mult;
    if ((label = pause_text.get())) label->color = {start_color.r, start_color.g, start_color.b, delta};
    if (delta >= 1.0f || delta <= 0.0f) mult = -mult;
  }
}

int PauseControl::OnboardingState() const {
  // Read where it lives; the accessor would make an empty one.
  const GameFlowManager* flow = Find<GameFlowManager>();
  return flow ? flow->state : 0;
}

engine::Routine PauseControl::UpdateState() {
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(kTick);
    if (engine().time().time_scale > 0.0f && OnboardingState() > kIdleMinState && counter > 0) {
      --counter;
      if (counter == 0 && !nowPause) Pause(true, true);
    }
  }
}
