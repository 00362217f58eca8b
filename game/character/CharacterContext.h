// What the character sheet reads and calls in the other subsystems, gathered
// behind one seam. The default context reaches the real managers (the battle
// manager's records and stage, the onboarding state, the adventures,
// achievements). Texts and alerts go through FrameServices, the hit-point
// views through CombatServices. Tests install a context of their own.
#pragma once

#include <memory>
#include <string>

#include "game/core/Seam.h"

class UserInfo;
class SoulInfo;

class CharacterContext : public Seam<CharacterContext> {
 public:
  // The player record (GameManager.user).
  virtual UserInfo& User();
  // The soul record (GameManager.soul); one of its own once the battle
  // manager is gone.
  virtual SoulInfo& Soul();
  // Whether a save exists: SaveLoadSystem::SaveExists (the save file decides).
  virtual bool SaveExists();
  // GameFlowManager.state, the onboarding state: 0 in a new game.
  virtual int FlowState();
  // AdventureSystem.cur_adventure: -1 while no adventure runs; 4 is Forgotten_bound.
  virtual int CurAdventure();
  // GameManager.cur_stage == GameManager.cur_maxstage: the boss of the level.
  virtual bool IsBossStage();
  // GameManager.InitAfterLoadRPGSystem: resets the battle's meters.
  virtual void InitAfterLoadRPGSystem(bool _start_new_game);
  // GameManager.RestoreUserHP: the player's hit points are refilled.
  virtual void RestoreUserHP();
  // AchivementsManager.AddAchiv.
  virtual void AddAchiv(int _type, int _count);

 private:
  std::shared_ptr<SoulInfo> own_soul_;
};

// Achievement kinds reported by the purchases.
constexpr int UP_VIG = 5;
constexpr int UP_DEX = 6;
constexpr int UP_WILL = 7;

// AdventureSystem.cur_adventure value of the adventure that doubles damage and
// weakens enemies.
constexpr int Forgotten_bound = 4;
