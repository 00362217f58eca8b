// What the tutorial's manager, stages and hints read and call in the other
// subsystems, behind one seam: the onboarding state and its unlocks, the game
// panel and its tab markers, the giftstones, the drop presentation, the
// offer buttons, the player record, the detail screen, the notices and the
// achievements. The pause goes through FrameServices. The default reaches the
// real managers (each missing one is skipped with a log line); tests install
// a recorder.
#pragma once

#include <optional>

#include "game/core/Seam.h"

class TutorialServices : public Seam<TutorialServices> {
 public:
  // GameFlowManager.state (0 without a flow manager), SetState, SetObjsCount,
  // UpdateNeedTestLvl.
  virtual int FlowState();
  virtual void SetState(int _state);
  virtual void SetObjsCount(int _count);
  virtual void UpdateNeedTestLvl(int _add);
  // NavigationManager.isClosedGamePanel (true without a navigation).
  virtual bool PanelClosed();
  // TabControl.AddMarker(_id, false) on NavigationManager.tab_control.
  virtual void AddTabMarker(int _id);
  // Whether the stone at TalentsSystem.curent_gift is broken; nothing when
  // there is no stone there.
  virtual std::optional<bool> SelectedStoneBroken();
  // TalentsSystem.RemoveTalent(_id), when that stone exists.
  virtual void RemoveGiftstone(int _id);
  // VFXManager.StopFullScreenEffect.
  virtual void StopFullScreenEffect();
  // InGameNoticeManager.RegisterDeviceForNotifications.
  virtual void RegisterDeviceForNotifications();
  // CBtnsManager.AddBtn(_id).
  virtual void AddOfferButton(int _id);
  // GameManager.user: essence added, and the values "CompleteTutorial" records.
  virtual void AddEssence(int _amount);
  virtual int Essence();
  virtual int DustLength();
  virtual int UserLvl();
  // GUIManager.tal_det_screen.InitUI.
  virtual void RefreshGiftstoneDetail();
  // AchivementsManager.IsAchivementReached(LVL_COMPLETE, _type, _level).
  virtual bool LvlCompleteReached(int _type, int _level);
};
