// A clean world for the intro and the map: a headless engine with manual
// clocks, a data folder of its own, a test device that speaks English, and
// small builders for paths and frame-by-frame runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/math.h"
#include "game/tutorial/WayPoints.h"
#include "platform/app_services.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace tutorial_test {

using engine::Object;
using engine::Quat;
using engine::Vec3;

class TutorialTest : public ::testing::Test {
 protected:
  TutorialTest() { platform::set_app_services(&app); }
  ~TutorialTest() override { platform::set_app_services(nullptr); }

  engine::Engine& e() { return te.engine(); }
  double now() { return e().time().realtime_since_startup; }

  // A path of waypoints at `positions`, turned by `euler` (degrees) where given.
  WayPointsGroup* Path(const std::vector<Vec3>& positions, const std::vector<Vec3>& euler = {}, bool is_cam = true) {
    Object* root = e().create_object("path");
    for (size_t i = 0; i < positions.size(); ++i) {
      Object* wp = e().create_object("wp" + std::to_string(i), root);
      wp->transform().set_position(positions[i]);
      if (i < euler.size()) wp->transform().set_rotation(Quat::euler(euler[i]));
      wp->add_component<WayPointUnit>();
    }
    // Added last: it gathers its children when it is enabled.
    auto* group = root->add_component<WayPointsGroup>();
    if (is_cam) {
      group->isCam = true;
      group->Refresh();
    }
    return group;
  }

  // Steps until `done` holds (tested after each frame); false after `max_frames`.
  bool StepUntil(const std::function<bool()>& done, int max_frames = 3000) {
    for (int i = 0; i < max_frames; ++i) {
      te.step();
      if (done()) return true;
    }
    return false;
  }

  platform::RecordingAppServices app;
  testing_support::TempDir data;
  testing_support::TestEngine te;
};

}  // namespace tutorial_test
