// The "Game" scene booted headless, with its interface managers at hand.
#pragma once

#include <gtest/gtest.h>

#include "game/core/PauseControl.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/VFXManager.h"
#include "tests/support/game_harness.h"

namespace ui_testing {

class GameUi : public ::testing::Test {
 public:
  GameUi() : h(Options()) {}

  static testing_support::GameHarness::Options Options() {
    testing_support::GameHarness::Options o;
    o.test_scene = true;
    return o;
  }

  void SetUp() override {
    ASSERT_TRUE(h.run_until_scene("Game"));
    // Let the boot fade and the first starts settle.
    h.run_for(1.0);
    nav = h.manager<NavigationManager>();
    popups = h.manager<PopupManager>();
    vfx = h.manager<VFXManager>();
    pause = h.manager<PauseControl>();
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(popups, nullptr);
    ASSERT_NE(vfx, nullptr);
    ASSERT_NE(pause, nullptr);
    base_pauses = pause->m_pauseCounter;
  }

  // Frames until every interface movement has ended (at most `max`).
  int Settle(int max = 120) {
    int frames = 0;
    do {
      h.step();
      ++frames;
    } while (frames < max && (nav->isAnimSomething() || vfx->isAnimContent));
    return frames;
  }

  int Pauses() const { return pause->m_pauseCounter - base_pauses; }
  float TimeScale() { return h.engine().time().time_scale; }

  testing_support::GameHarness h;
  NavigationManager* nav = nullptr;
  PopupManager* popups = nullptr;
  VFXManager* vfx = nullptr;
  PauseControl* pause = nullptr;
  int base_pauses = 0;
};

}  // namespace ui_testing
