// The lock after a death: a panel that covers and pauses the game for
// m_LockTime minutes of wall-clock time, counted down each real-time second.
// A video takes 10 minutes off; essence ends it at once, the price falling
// with the time left. Saved as the 22nd section, so a lock survives a restart.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/text.h"

class GameBlocker : public engine::Behaviour {
 public:
  bool m_IsGameWithBlocker = true;
  double m_StartLockTime = 0.0;
  double m_EndLockTime = 0.0;
  int32_t m_LockTime = 15;
  engine::Ref<engine::Text> m_TimerView;
  engine::Ref<engine::Text> m_BuyPriseView;
  engine::Ref<engine::Object> m_watchVideoButton;
  bool m_IsAdsWatched = false;
  int32_t m_UnlockPrise = 10;

  void BlockGame();
  void ShowFade(bool _fade);
  engine::Routine UpdateTimer();
  void RemoveBlockNow();
  double GetCurrentTime() const;
  void WatchVideo();
  void UnlockForEssentials();
  bool IsGameStillBlocked() const;
  engine::Routine BlockGameWithDelay();
  std::string Save() const;
  void Load(const std::string& _text);
  // No lock at all, as a new game starts: what Load read and started (the
  // panel, its pause, the countdown) is taken back.
  void ResetToStart();

  // One tick of the countdown: the price and the timer text for the time left.
  void ShowTimeLeft();
  // "m:ss" and the price for `_seconds` left (whole seconds, any length).
  static std::string TimerText(int64_t _seconds);
  static int PriceFor(int64_t _seconds);
  // The default text of the section (no lock), for a game without the panel.
  static std::string DefaultSave();

  bool Shown() const { return shown_; }

 private:
  void StartTimer();
  static std::string SaveOf(bool _with, double _start, double _end, bool _ads, int _lock);
  engine::RoutineHandle timer_;
  bool shown_ = false;  // the panel holds one game pause while shown
};
