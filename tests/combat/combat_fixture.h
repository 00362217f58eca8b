// A clean world for the battle: a headless engine with manual clocks, a
// scripted random source, a temporary data folder, recording analytics and
// videos, and battle services that record every call (with a window stack
// and a pause count as the popups and the pause keep them).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/combat/CombatServices.h"
#include "game/ui/FrameServices.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/random.h"
#include "platform/text_format.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace combat_test {

// Queued draws first (the value itself, whatever the range), then the seeded source.
class ScriptedRandom : public platform::Random {
 public:
  std::deque<float> floats;
  std::deque<int> ints;
  float range(float min, float max) override {
    if (floats.empty()) return Random::range(min, max);
    const float v = floats.front();
    floats.pop_front();
    return v;
  }
  int range_exclusive(int min, int max_exclusive) override {
    if (ints.empty()) return Random::range_exclusive(min, max_exclusive);
    const int v = ints.front();
    ints.pop_front();
    return v;
  }
};

// The battle's services and the frame services, in one recorder.
class RecordingServices : public CombatServices, public FrameServices {
 public:
  std::vector<std::string> steps;
  std::vector<std::string> calls;
  std::vector<std::string> windows;  // the stack, top last
  std::vector<std::string> opened;   // every OpenWindow, with " (over)" when over the stack
  std::vector<std::string> alerts;
  std::vector<int> drops;
  int pauses = 0;
  int unmatched_releases = 0;
  bool has_scene_loader = true;

  void Pause(bool _pause, bool _fade) override {
    calls.push_back(std::string("Pause(") + (_pause ? "true" : "false") + (_fade ? ",fade)" : ")"));
    if (_pause) {
      ++pauses;
    } else if (pauses > 0) {
      --pauses;
    } else {
      ++unmatched_releases;
    }
  }
  std::string GetLocalText(const std::string& _key) override { return "<" + _key + ">{0}"; }
  void OpenWindow(const std::string& _name, bool _close_before) override {
    opened.push_back(_name + (_close_before ? "" : " (over)"));
    for (const std::string& w : windows)
      if (w == _name) return;
    if (_close_before && !windows.empty()) {
      windows.pop_back();
      Pause(false, false);
    }
    windows.push_back(_name);
    Pause(true, false);
  }
  void CloseWindow() override {
    calls.push_back("CloseWindow");
    if (windows.empty()) return;
    windows.pop_back();
    Pause(false, false);
  }
  bool IsWindowOpen(const std::string& _name) override {
    for (const std::string& w : windows)
      if (w == _name) return true;
    return false;
  }
  void OpenAlert(const std::string& _text) override { alerts.push_back(_text); }
  void Drop(DROPVFX _id, const std::string&) override { drops.push_back(static_cast<int>(_id)); }
  void SwitchSign(int _sign) override { calls.push_back("SwitchSign(" + std::to_string(_sign) + ")"); }
  void RunSFX(int _id, float) override { calls.push_back("RunSFX(" + std::to_string(_id) + ")"); }
  void PlayLvlUp() override { calls.push_back("PlayLvlUp"); }
  void UpdateSpiritLvlViews() override { calls.push_back("UpdateSpiritLvlViews"); }
  void TakeSouls(const std::string& _souls) override { calls.push_back("TakeSouls(" + _souls + ")"); }
  void UpdateBuyBtns() override { calls.push_back("UpdateBuyBtns"); }
  void ComboSetText(const std::string& _text, bool _init) override {
    calls.push_back("Combo(" + _text + (_init ? ",init)" : ")"));
  }
  bool RegisterUI(engine::Object*) override { return has_scene_loader; }
  void StartupStep(const char* _step) override { steps.emplace_back(_step); }

  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
};

// A local date-time as the wall clock's seconds.
inline double Date(int y, int mo, int d, int h, int mi, int s) {
  return platform::datetime_from_fields({y, mo, d, h, mi, s});
}

class CombatTest : public ::testing::Test {
 protected:
  CombatTest() {
    t.engine().set_random(&random);
    t.wall_clock().set(Date(2027, 3, 14, 10, 0, 0));
    CombatServices::Install(&services);
    FrameServices::Install(&services);
    platform::set_analytics(&analytics);
    platform::set_rewarded_videos(&videos);
  }
  ~CombatTest() override {
    CombatServices::Install(nullptr);
    FrameServices::Install(nullptr);
    platform::set_analytics(nullptr);
    platform::set_rewarded_videos(nullptr);
  }

  testing_support::TempDir data;
  testing_support::TestEngine t;
  ScriptedRandom random;
  RecordingServices services;
  platform::RecordingAnalytics analytics;
  platform::ScriptedRewardedVideos videos;
};

}  // namespace combat_test
