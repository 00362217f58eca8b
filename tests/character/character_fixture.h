// A clean world for the character sheet: a headless engine, a scripted random
// source, and a context that records what the sheet asks of the other
// subsystems.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/character/CharacterContext.h"
#include "game/character/IRPGEvent.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/character/SoulInfo.h"
#include "game/core/UserInfo.h"
#include "game/ui/FrameServices.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_engine.h"

namespace character_test {

using testing_support::ScriptedRandom;

// The character sheet's context and the frame services it calls, in one recorder.
class TestContext : public CharacterContext, public FrameServices {
 public:
  UserInfo user;
  SoulInfo soul;
  bool save_exists = false;
  int flow_state = 0;
  int adventure = -1;
  bool boss_stage = false;
  int restore_calls = 0;
  std::vector<bool> init_after_load;
  std::vector<std::pair<int, int>> achievements;
  std::vector<std::string> alerts;

  UserInfo& User() override { return user; }
  SoulInfo& Soul() override { return soul; }
  bool SaveExists() override { return save_exists; }
  int FlowState() override { return flow_state; }
  int CurAdventure() override { return adventure; }
  bool IsBossStage() override { return boss_stage; }
  void InitAfterLoadRPGSystem(bool _start_new_game) override { init_after_load.push_back(_start_new_game); }
  void RestoreUserHP() override {
    ++restore_calls;
    CharacterContext::RestoreUserHP();
  }
  void AddAchiv(int _type, int _count) override { achievements.emplace_back(_type, _count); }
  void OpenAlert(const std::string& _text) override { alerts.push_back(_text); }
  std::string GetLocalText(const std::string& _key) override { return "<" + _key + ">"; }
};

// A listener that is a real engine component, as the battle manager is.
class RecordingListener : public engine::Behaviour, public IRPGEvent {
 public:
  std::vector<std::pair<int, std::string>> events;
  void EventHandler(int _eventid, const std::string& _params) override { events.emplace_back(_eventid, _params); }
};

class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    te->set_random(&random);
    CharacterContext::Install(&ctx);
    FrameServices::Install(&ctx);
    signs = RPGSignManager::Instance();
    rpg = RPGSystem::Instance();
  }
  void TearDown() override {
    CharacterContext::Install(nullptr);
    FrameServices::Install(nullptr);
    te->set_random(&te.random());
  }

  // A first start: the curves reset and the sign sets filled from the new player.
  void NewGame() {
    rpg->UpdateParamsCache(false);
    signs->FillCache();
  }

  RecordingListener* AddListener() {
    engine::Object* object = te->create_object("listener");
    auto* listener = object->add_component<RecordingListener>();
    rpg->Subscribe(listener);
    return listener;
  }

  RPGCharacteristics& Base() { return signs->characteristics[3]; }

  testing_support::TestEngine te;
  ScriptedRandom random;
  TestContext ctx;
  RPGSignManager* signs = nullptr;
  RPGSystem* rpg = nullptr;
};

inline RPG::MegaInt M(std::initializer_list<int32_t> groups) { return RPG::MegaInt(groups); }

}  // namespace character_test
