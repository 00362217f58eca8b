// What the battle calls in the frame and the screens (pause, sound, texts,
// windows, drop presentation, view refreshes, the scene loader), gathered
// behind one seam. The default reaches the real managers (PauseControl,
// AudioManager, LanguageSystem, PopupManager, VFXManager, GUIManager,
// MySceneManager, the sign switcher, buy buttons and fight views of the
// battle manager). Tests install their own to record the calls.
#pragma once

#include <string>

#include "game/ui/VFXManager.h"

namespace engine {
class Object;
}


class CombatServices {
 public:
  virtual ~CombatServices() = default;

  // The services installed for the current engine, else the default ones.
  static CombatServices& Current();
  // `services` stays owned by the caller while installed; nullptr restores the default.
  static void Install(CombatServices* services);

  // PauseControl.Pause: one nested level of the game pause.
  virtual void Pause(bool _pause, bool _fade);
  // AudioManager.RunSFX.
  virtual void RunSFX(int _id, float _perc);
  // LanguageSystem.GetLocalText: the empty text for an unknown key.
  virtual std::string GetLocalText(const std::string& _key);
  // PopupManager: windows stack, each holding one pause. With `_close_before`
  // the new window takes the top one's place; without it it opens over it.
  virtual void OpenWindow(const std::string& _name, bool _close_before);
  void OpenWindow(const std::string& _name) { OpenWindow(_name, true); }
  virtual void CloseWindow();
  virtual bool IsWindowOpen(const std::string& _name);
  virtual void OpenAlert(const std::string& _text);
  // VFXManager.
  virtual void Drop(DROPVFX _id, const std::string& _descr);
  virtual void PlayLvlUp();
  // GUIManager's screens.
  virtual void GUIInit();
  virtual void UpdateSpiritLvlViews();
  virtual void UpdateHPViews(bool _anim);
  virtual void UpdateStaminaViews(bool _anim);
  virtual void UpdateDustEssenceViews();
  // The battle manager's views: the combo label (ComboControl.SetText), the
  // price floating under the dust counter (SoulsCostPool.TakeSouls) and the
  // buy buttons (BuyBtnController.UpdateBtns).
  virtual void ComboSetText(const std::string& _text, bool _init);
  virtual void TakeSouls(const std::string& _souls);
  virtual void UpdateBuyBtns();
  // ChangeHPStaminaPool.ChangeHPStaminaPoints: a change floating over a lane.
  virtual void ChangeHPStaminaPoints(const std::string& _points, bool _plus, bool _hp);
  // Start-up calls into the frame and the screens.
  virtual void LanguageInit();
  virtual void AudioInit();
  virtual void SignSwitcherInit();
  virtual void SwitchSign(int _sign);
  // MySceneManager.RegisterUI; false when no scene loader runs.
  virtual bool RegisterUI(engine::Object* _game_ui);
  // The clock-integrity check's start step.
  virtual void ClockCheckInit() {}
  // The start-up's steps as they run, in order (tests record them).
  virtual void StartupStep(const char* /*_step*/) {}
};
