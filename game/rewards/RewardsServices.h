// What the rewards need from the other subsystems beyond the frame services
// (game/ui/FrameServices.h) and the battle's drop presentation
// (game/combat/CombatServices.h): the player's essence, the battle's
// hand-over to and from adventures, the panels and tabs, the shop's rows, the
// idle counter, the labels of the support form, the store page, the top
// window, tutorial stages and the achievement counters. The default reaches
// the real managers (and does nothing where there are none); tests install a
// recorder.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/Seam.h"

class RewardsServices : public Seam<RewardsServices> {
 public:
  // GameManager.user.essence += `_amount`, then the currency labels follow.
  // False when there is no battle manager.
  virtual bool AddEssence(int32_t _amount);
  // ShopManager: the shop's rows follow a new essence balance.
  virtual void UpdateShopItems();
  // TabControl on the game panel.
  virtual void AddTabMarker(int _id, bool _green);
  virtual void ChangeOnlyTab(int _id);
  // NavigationManager.CloseFullPanel.
  virtual void CloseFullPanel();
  // GameManager.back_level: the player replays the level before a death.
  virtual bool BackLevel();
  // GameManager.StartAdveture / StopAdveture.
  virtual void StartAdveture();
  virtual void StopAdveture(bool _kill_cur_enemy);
  // PauseControl.UpdateCounter: the player is active.
  virtual void UpdateIdleCounter();
  // GUIManager.GetText.
  virtual std::string GetLabelText(const std::string& _name);
  // HardwareManager.OpenStore: the game's page in the store.
  virtual void OpenStorePage();
  // The name of the window in front; empty when none is open.
  virtual std::string TopWindow();
  // TutorialManager.GetTutorial.
  virtual void GetTutorial(int _stage, bool _save_time);
  // AchivementsManager.AddAchiv.
  virtual void AddAchiv(int _type, int _count);
};

// The achievement indices the rewards count.
constexpr int kAchivSeeVision = 4;  // AchivType SEE_VISION
