// What the battle needs from the screens and the frame beyond the shared
// frame services (game/ui/FrameServices.h): the drop presentation, view
// refreshes, start-up steps and the scene loader. The default reaches the
// real managers (VFXManager, GUIManager, LanguageSystem, AudioManager,
// MySceneManager, the sign switcher, buy buttons and fight views of the
// battle manager). Tests install their own to record the calls.
#pragma once

#include <string>

#include "game/core/Seam.h"
#include "game/ui/VFXManager.h"

namespace engine {
class Object;
}


class CombatServices : public Seam<CombatServices> {
 public:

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
