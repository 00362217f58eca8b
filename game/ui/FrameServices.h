// What every subsystem calls in the frame and the screens: the game pause,
// sound effects, texts, and the window stack. The default reaches
// PauseControl, AudioManager, LanguageSystem and PopupManager (each created
// on first use, as those managers are); tests install a recorder.
#pragma once

#include <string>

#include "game/core/Seam.h"

class FrameServices : public Seam<FrameServices> {
 public:
  // PauseControl.Pause: one nested level of the game pause taken or released.
  virtual void Pause(bool _pause, bool _fade);
  // The pauses held now (PauseControl.m_pauseCounter).
  virtual int PauseCount();
  // PauseControl.counter: the idle-pause counter.
  virtual void SetIdleCounter(int _value);
  // AudioManager.RunSFX.
  virtual void RunSFX(int _id, float _perc);
  // LanguageSystem.GetLocalText: the empty text for an unknown key.
  virtual std::string GetLocalText(const std::string& _key);
  // LanguageSystem.GetCurLang: 1 (English) without a language manager.
  virtual int CurLang();
  // PopupManager: windows stack, each holding one pause. With `_close_before`
  // the new window takes the top one's place; without it it opens over it.
  virtual void OpenWindow(const std::string& _name, bool _close_before);
  void OpenWindow(const std::string& _name) { OpenWindow(_name, true); }
  virtual void CloseWindow();
  virtual bool IsWindowOpen(const std::string& _name);
  virtual void OpenAlert(const std::string& _text);
};
