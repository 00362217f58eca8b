// The game pause: the one owner of the engine's time scale. Pauses nest; the
// game runs again when every pause has been released. An idle player is
// paused after a while, with the pause overlay faded in and its label pulsing.
// The overlay's fade and pulse run on real time, so they play while paused.
#pragma once

#include "engine/canvas.h"
#include "engine/color.h"
#include "engine/text.h"
#include "game/core/SingletonCrossScene.h"

class PauseControl : public SingletonCrossScene<PauseControl> {
 public:
  static constexpr int kStartTicks = 50;    // 10 s at start
  static constexpr int kActiveTicks = 35;   // 7 s after input or a resume
  static constexpr float kTick = 0.2f;      // seconds of real time
  static constexpr int kIdleMinState = 4;   // no auto-pause at this onboarding state or lower

  engine::Ref<engine::Text> pause_text;
  engine::Ref<engine::CanvasGroup> fade;
  bool nowPause = false;
  int m_pauseCounter = 0;
  engine::Color start_color;
  float tscale = 1.0f;
  int counter = kStartTicks;

  void on_enable() override;

  // A release with `fade` gives back only a pause taken with `fade`; with
  // none held it changes nothing while other pauses stand.
  void Pause(bool pause, bool fade);
  void PauseWithFade(bool pause) { Pause(pause, true); }
  void UpdateCounter() { counter = kActiveTicks; }

  // The overlay is faded in, or fading in.
  bool OverlayShown() const { return overlay_shown_; }

 private:
  void StartFade(bool reverse);
  engine::Routine Fade(bool reverse);
  engine::Routine PauseAnim();
  engine::Routine UpdateState();
  int OnboardingState() const;

  bool overlay_shown_ = false;
  // The pauses held now that came with the overlay (taken with `fade`).
  int fade_pauses_ = 0;
};
