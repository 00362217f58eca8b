// The battle's clean world (manual clocks, scripted draws and videos,
// recorded windows, alerts and drops) with the rewards' own calls recorded:
// the top window is the recorded stack's.
#pragma once

#include <string>
#include <vector>

#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/rewards/RewardsServices.h"
#include "tests/combat/combat_fixture.h"

namespace shop_test {

class RewardsRecorder : public RewardsServices {
 public:
  explicit RewardsRecorder(combat_test::RecordingServices& frame) : frame_(frame) {}
  std::vector<int> tutorials;
  std::vector<int> achivs;
  std::string TopWindow() override { return frame_.windows.empty() ? std::string() : frame_.windows.back(); }
  void GetTutorial(int _stage, bool) override { tutorials.push_back(_stage); }
  void AddAchiv(int _type, int _count) override {
    for (int i = 0; i < _count; ++i) achivs.push_back(_type);
  }

 private:
  combat_test::RecordingServices& frame_;
};

class ShopTest : public combat_test::CombatTest {
 protected:
  ShopTest() : rewards(services) {
    RewardsServices::Install(&rewards);
    gm = GameManager::Instance();
    flow = GameFlowManager::Instance();
  }
  ~ShopTest() override { RewardsServices::Install(nullptr); }

  double Now() { return t.wall_clock().now_local(); }
  // Opens the window as the battle does, then clears what the set-up recorded.
  void OpenWindow(const std::string& name) { services.OpenWindow(name, true); }

  RewardsRecorder rewards;
  GameManager* gm = nullptr;
  GameFlowManager* flow = nullptr;
};

}  // namespace shop_test
