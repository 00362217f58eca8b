// The onboarding state and what it gates, the objects it unlocks, the dust
// earned while the app was away, the red-wisp and urn chances, and the drop
// tables. Saved as the 4th section.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "game/combat/DropChanceLogic.h"
#include "game/core/MegaInt.h"
#include "game/core/SingletonCrossScene.h"

class GameFlowManager : public SingletonCrossScene<GameFlowManager> {
 public:
  std::vector<engine::Ref<engine::Object>> objs;
  int32_t obj_count = 0;
  // The onboarding state: gates features by thresholds.
  int32_t state = 0;
  int32_t need_test_lvl = 0;
  // The last save (local seconds since 1970): the time away starts there.
  double start_time = 0.0;
  // The dust offered for the time away and not yet taken. An absence is
  // counted once, when it is offered (the time away then starts again), and
  // paid once, whatever the app does meanwhile.
  RPG::MegaInt wait_dust_offer;
  bool wait_dust_offered = false;
  std::unique_ptr<DropChanceLogic> drop_chance;

  void Init();
  void UpdateObjs();
  void SetObjsCount(int _count);
  void SetState(int _state);
  void UpdateNeedTestLvl(int _add);

  void OpenWaitWispDialog();
  engine::Routine SmallDelayForShowPassiveWispDialog();
  // The open offer, or the dust for the time away since start_time.
  RPG::MegaInt GetWaitDust();
  // The dust for `_seconds` away at location level `_lvl` over the enemy
  // hit points `_enemy_hp` of that level.
  static RPG::MegaInt WaitDustFor(double _seconds, int _lvl, const RPG::MegaInt& _enemy_hp);
  void GetPassiveWisps(bool _buy, bool _anim, bool _double);
  void GetPassiveWisps(RPG::MegaInt _dust);
  // `_dust` in `_n` amounts: equal shares and a last one that takes the rest,
  // never more in all than `_dust` (fewer shares when they would overpay).
  static std::vector<RPG::MegaInt> SplitDust(const RPG::MegaInt& _dust, int _n);

  float GetChanceRedWisp();
  float GetChanceDropUrn();
  DropFromUrn GetDropFromUrn(int _rare);
  float GetChanceDropGifstoneFromUrn();
  float GetChanceDropMiracleFromUrn() { return 0.0f; }
  RPG::MegaInt GetDustByWaitTime(int _hours);

  // The onboarding step of a kill (the kill runs it) on or above
  // need_test_lvl at a stage above 0: offers its tutorial stage, drops the
  // giftstone of the giftstone stages and moves the state on. Returns the
  // rarity of the giftstone dropped (-1: none); `ice` marks the common ice
  // giftstone of state 11.
  struct KillStep {
    int rare = -1;
    bool ice = false;
  };
  KillStep StepAtKill();

  std::string Save();
  void Load(const std::string& _text);
  // Back to a new game's values (after an unreadable save).
  void ResetToStart();

  // The text of the device's default date-and-time form.
  static std::string DateText(double _local);

 private:
  void Pay(const RPG::MegaInt& _dust, bool _anim);
  // The dust for the time since start_time (nothing under two minutes).
  RPG::MegaInt DustAway();
  engine::RoutineHandle offer_routine_;
};

// The onboarding state (GameFlowManager.state) of the flow manager that
// exists, else 0, the state of a new game. Never creates the manager.
int OnboardingState();
