// Touches and keys for headless tests: queue them on the engine's headless
// backend; they arrive in the next frame's step 1.
#pragma once

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "tests/support/test_engine.h"

namespace testing_support {

// The engine's headless backend (the default one tests run with).
engine::HeadlessBackend& headless(engine::Engine& engine);

// The screen point (pixels, lower-left origin) of a canvas point on the
// canvas plane, as the standard interface view shows it.
engine::Vec2 canvas_to_screen(engine::Engine& engine, engine::Vec2 canvas_point, float z = 0.0f);

// Each queues its events and steps one frame.
void press(TestEngine& te, engine::Vec2 screen, int finger = 0);
void move(TestEngine& te, engine::Vec2 screen, int finger = 0);
void release(TestEngine& te, engine::Vec2 screen, int finger = 0);
// Press, then release at the same point a frame later.
void tap(TestEngine& te, engine::Vec2 screen, int finger = 0);

}  // namespace testing_support
