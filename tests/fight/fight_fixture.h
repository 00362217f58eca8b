// A clean world for the fight: a headless engine with a scripted random
// source, the battle manager as a plain holder of the records, a roster of
// twelve kinds and recording battle services.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/character/RPGSystem.h"
#include "game/combat/BalanceManager.h"
#include "game/combat/CombatServices.h"
#include "game/combat/GameManager.h"
#include "game/combat/NPCSystem.h"
#include "game/ui/FrameServices.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_engine.h"

namespace fight_test {

using testing_support::ScriptedRandom;

// The battle's services and the frame services, in one recorder.
class RecordingServices : public CombatServices, public FrameServices {
 public:
  // Sound id and the second argument of RunSFX, in the order played, so back() is the latest
  // sound.
  std::vector<std::pair<int, float>> sfx;
  std::vector<std::string> hp_changes;
  int hp_view_updates = 0;
  void RunSFX(int _id, float _perc) override { sfx.emplace_back(_id, _perc); }
  void UpdateHPViews(bool) override { ++hp_view_updates; }
  // Sign, amount and unit are joined into one string, such as "-100 hp", so a test can compare a
  // whole list at once.
  void ChangeHPStaminaPoints(const std::string& _points, bool _plus, bool _hp) override {
    hp_changes.push_back(std::string(_plus ? "+" : "-") + _points + (_hp ? " hp" : " stamina"));
  }
};

// Twelve kinds with distinct, recognisable values.
inline std::vector<NPCInfo> Roster() {
  std::vector<NPCInfo> list;
  for (int i = 0; i < 12; ++i) {
    NPCInfo n;
    // The id equals the position in the list, which lets tests pick a kind by its index.
    n.id = i;
    n.name = "kind" + std::to_string(i);
    n.exp = 10.0f + static_cast<float>(i);
    n.hp_rate = 1.0f;
    n.dmg = 1.0f;
    n.agility = 1.0f;
    n.atk_speed = 1.0f;
    n.resist_phys = n.resist_fire = n.resist_ice = n.resist_poison = n.resist_shock = 1.0f;
    n.behaviour_type = 3;
    n.hp_regen = 0.5f;
    n.vampiric = 0.25f;
    n.lunge = 2;
    n.strikes = 2;
    n.death_spawn_card = 4;
    // Kind 9 alone has a kamikaze time and power; for the others both are 0.
    n.kamikaze_time = i == 9 ? 5.0f : 0.0f;
    n.kamikaze_power = i == 9 ? 3.0f : 0.0f;
    list.push_back(n);
  }
  return list;
}

class FightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    te->set_random(&random);
    CombatServices::Install(&services);
    // One object serves both interfaces, so its records cover the two kinds of call.
    FrameServices::Install(&services);
    gm = GameManager::Instance();
    npcs = NPCSystem::Instance();
    npcs->Load(Roster());
    rpg = RPGSystem::Instance();
    balance = BalanceManager::Instance();
    // High enough to keep the tap limit out of the way; a test of the limit sets its own values.
    balance->m_MaxTapHitsPerTic = 1000;
    balance->m_TicTimeForTapHits = 1.0f;
  }
  // The installed pointers lead to members of this fixture, so they are taken back before those
  // members are destroyed.
  void TearDown() override {
    CombatServices::Install(nullptr);
    FrameServices::Install(nullptr);
    te->set_random(&te.random());
  }

  // Declared first, so the engine exists before the other members and is destroyed after them.
  testing_support::TestEngine te;
  ScriptedRandom random;
  RecordingServices services;
  GameManager* gm = nullptr;
  NPCSystem* npcs = nullptr;
  RPGSystem* rpg = nullptr;
  BalanceManager* balance = nullptr;
};

// Groups of three digits, lowest first: M({999}) is 999 and M({0, 500}) is 500 000.
inline RPG::MegaInt M(std::initializer_list<int32_t> groups) { return RPG::MegaInt(groups); }

}  // namespace fight_test
