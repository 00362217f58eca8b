// What the giftstones read and call in the other subsystems, behind one seam:
// the player's dust and essence, the onboarding state, the tutorial, the
// achievements, the effects, the sign manager's bonus record and the sign
// carousel. Texts, sounds, alerts and windows go through FrameServices. The
// default reaches the real managers; tests install a recorder.
#pragma once

#include <string>

#include "game/core/Seam.h"

class UserInfo;

class GiftstonesServices : public Seam<GiftstonesServices> {
 public:
  // The player record (GameManager.user): dust and essence are paid from it.
  virtual UserInfo& User();
  // Whether a save exists: the preference "save".
  virtual bool SaveExists();
  // GameFlowManager.state (0 without a flow manager) and SetState.
  virtual int FlowState();
  virtual void SetFlowState(int _state);
  // TutorialManager.GetCurrentStage (-1 when none), GetTutorial, HideSpecialAnimation.
  virtual int TutorialStage();
  virtual void GetTutorial(int _id, bool _show);
  virtual void HideSpecialAnimation(int _id);
  // AchivementsManager.AddAchiv.
  virtual void AddAchiv(int _type, int _count);
  // VFXManager.PlayEffect: 0 a stone breaks, 1 a repair completes.
  virtual void PlayEffect(int _id);
  // RPGSignManager.AddCharacteristic and UpdateCache.
  virtual void AddCharacteristic(const std::string& _name, bool _minus, float _val, int _sign_id);
  virtual void UpdateCache();
  // GameManager.sign_coverflow.RedrawParams.
  virtual void RedrawSignParams();
};
