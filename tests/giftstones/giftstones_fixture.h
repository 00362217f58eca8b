// A world for the giftstone system: a headless engine with a scripted random
// source, the shipped database's slot tables, a new character's sign record,
// and recorders of what the giftstones call in the other subsystems (the
// sign manager itself is the real one).
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/character/CharacteristicTable.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/combat/GameManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/giftstones/GiftstonesServices.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/ui/FrameServices.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_engine.h"

namespace gift_test {

using testing_support::ScriptedRandom;

class RecordingGiftServices : public GiftstonesServices {
 public:
  int flow_state = 20;
  int tutorial_stage = -1;
  std::vector<int> set_states, effects, tutorials, hidden_hints;
  std::vector<std::pair<int, int>> achievements;
  int cache_updates = 0;
  int redraws = 0;

  bool SaveExists() override { return false; }
  int FlowState() override { return flow_state; }
  void SetFlowState(int _state) override {
    set_states.push_back(_state);
    flow_state = _state;
  }
  int TutorialStage() override { return tutorial_stage; }
  void GetTutorial(int _id, bool) override { tutorials.push_back(_id); }
  void HideSpecialAnimation(int _id) override { hidden_hints.push_back(_id); }
  void AddAchiv(int _type, int _count) override { achievements.emplace_back(_type, _count); }
  void PlayEffect(int _id) override { effects.push_back(_id); }
  void UpdateCache() override {
    ++cache_updates;
    GiftstonesServices::UpdateCache();
  }
  void RedrawSignParams() override { ++redraws; }
};

class RecordingFrame : public FrameServices {
 public:
  std::vector<std::string> alerts, windows;
  std::vector<int> sfx;
  int closed = 0;
  int lang = 1;
  void RunSFX(int _id, float) override { sfx.push_back(_id); }
  void OpenAlert(const std::string& _text) override { alerts.push_back(_text); }
  void OpenWindow(const std::string& _name, bool) override { windows.push_back(_name); }
  void CloseWindow() override { ++closed; }
  int CurLang() override { return lang; }
};

// Everything a sign's bonus record holds, by key: the 44 mask fractions of
// each sign and the entries of its bonus list.
struct SignRecord {
  std::array<std::map<std::string, float>, 3> mask;
  std::array<std::map<std::string, float>, 3> list;
};

inline SignRecord RecordOf(const RPGSignManagerState& s) {
  SignRecord r;
  const OrderedMap<std::string, GiftParam>* lists[3] = {&s.sign1_params, &s.sign2_params, &s.sign3_params};
  for (size_t g = 0; g < 3; ++g) {
    for (const CharacteristicInfo& row : kCharacteristics)
      if (row.mask) r.mask[g][row.mask_key] = s.sign_characteristics[g].*row.mask;
    for (const auto& [key, p] : *lists[g]) r.list[g][key] = p.val;
  }
  return r;
}

// Two records agree within a float tolerance; a list entry missing on one
// side counts as 0 (an entry added and taken away again may stay behind
// with a rounding residue).
inline void ExpectSameRecord(const SignRecord& actual, const SignRecord& expected, const std::string& where) {
  for (size_t g = 0; g < 3; ++g) {
    for (const auto& [key, v] : expected.mask[g])
      EXPECT_NEAR(actual.mask[g].at(key), v, 1e-4f * std::max(1.0f, std::fabs(v))) << where << ": sign " << g << " mask " << key;
    std::map<std::string, float> keys = actual.list[g];
    keys.insert(expected.list[g].begin(), expected.list[g].end());
    for (const auto& [key, unused] : keys) {
      const auto a = actual.list[g].find(key);
      const auto e = expected.list[g].find(key);
      const float av = a == actual.list[g].end() ? 0.0f : a->second;
      const float ev = e == expected.list[g].end() ? 0.0f : e->second;
      EXPECT_NEAR(av, ev, 1e-4f * std::max(1.0f, std::fabs(ev))) << where << ": sign " << g << " list " << key;
    }
  }
}

class GiftTest : public ::testing::Test {
 protected:
  testing_support::TestEngine te;
  ScriptedRandom random;
  RecordingGiftServices services;
  RecordingFrame frame;
  TalentsSystem* talents = nullptr;
  RPGSignManager* signs = nullptr;
  GameManager* gm = nullptr;

  void SetUp() override {
    te->set_random(&random);
    GiftstonesServices::Install(&services);
    FrameServices::Install(&frame);
    gm = GameManager::Instance();
    SaveLoadSystem::Instance()->LoadDB();
    RPGSystem::Instance()->UpdateParamsCache(false);
    signs = RPGSignManager::Instance();
    signs->FillCache();
    talents = TalentsSystem::Instance();
  }
  void TearDown() override {
    GiftstonesServices::Install(nullptr);
    FrameServices::Install(nullptr);
    te->set_random(nullptr);
  }

  // A whole stone (a repair in full) at the end of the inventory.
  int WholeStone(int kind, int rare) {
    talents->AddTalent(kind, rare, true, 1);
    InvSlot& s = talents->inventory.back();
    s.Repair2();
    return static_cast<int>(talents->inventory.size()) - 1;
  }

  // The record a new character's signs have with exactly the set, whole
  // stones' bonuses added, built afresh on the real sign manager.
  SignRecord Expected() {
    const RPGSignManagerState live = *signs;
    signs->ResetToStart();
    signs->FillCache();
    for (int s = 0; s < TalentsSystem::kSignSlots; ++s) {
      const int i = talents->StoneInSlot(s);
      if (i < 0 || talents->inventory[static_cast<size_t>(i)].broken) continue;
      for (const auto& [key, p] : talents->GetParams(i, s))
        signs->AddCharacteristic(key, false, p.val, TalentsSystem::SignOfSlot(s));
    }
    const SignRecord expected = RecordOf(*signs);
    static_cast<RPGSignManagerState&>(*signs) = live;
    return expected;
  }

  void ExpectInvariant(const std::string& where) { ExpectSameRecord(RecordOf(*signs), Expected(), where); }
};

}  // namespace gift_test
