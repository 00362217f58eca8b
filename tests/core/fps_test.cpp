// The frame-rate read-out.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/text.h"
#include "game/core/FPS.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

// These two are exact component values, since the tests compare the label's colour with EXPECT_EQ
// and no tolerance.
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

struct Readout {
  TestEngine te;
  engine::Text* label;
  FPS* fps;
  // Label and counter share one object, and the label is added first so it is in place before the
  // first step starts FPS.
  explicit Readout(double dt) : te(1234, dt) {
    engine::Object* o = te->create_object("fps");
    label = o->add_component<engine::Text>();
    fps = o->add_component<FPS>();
  }
};

TEST(FPSTest, FirstAverageIsNotANumberAndRed) {
  Readout r(1.0 / 30.0);
  r.te.step();  // start: the average of nothing
  EXPECT_EQ(r.label->text, "FPS: 30");
  EXPECT_EQ(r.label->color, kRed);
}

TEST(FPSTest, AveragesAreColouredByTheirThresholds) {
  struct Case {
    double dt;
    engine::Color color;
    const char* text;
  };
  // Frame times exact in float: 32 is green, 16 yellow, exactly 10 red.
  const Case cases[] = {{1.0 / 32.0, kGreen, "32.0"}, {1.0 / 16.0, {1.0f, 0.92f, 0.016f, 1.0f}, "16.0"},
                        {0.1, kRed, "10.0"}};
  for (const Case& c : cases) {
    Readout r(c.dt);
    std::string averaged;
    // The start text carries the "FPS: " prefix and an average such as "32.0" does not, so the
    // first label without it ends the loop. If none comes within 40 frames, averaged stays empty
    // and the comparison below fails.
    for (int i = 0; i < 40 && averaged.empty(); ++i) {
      r.te.step();
      if (i > 0 && r.label->text.rfind("FPS: ", 0) != 0) averaged = r.label->text;
    }
    EXPECT_EQ(averaged, c.text);
    EXPECT_EQ(r.label->color, c.color) << c.text;
  }
}

TEST(FPSTest, PausedGameCountsNothingAndTheAverageWaits) {
  Readout r(1.0 / 30.0);
  r.te.step(3);
  r.te->time().time_scale = 0.0f;
  const int frames = r.fps->frames;
  // Sixty frames of 1/30 s make 2 s, longer than the 1.25 s (40 frames of 1/32 s) in which the
  // test above must see an average, so counting paused frames would show.
  r.te.step(60);
  EXPECT_EQ(r.fps->frames, frames);
  EXPECT_EQ(r.label->text, "FPS: 30");
}

}  // namespace
