/*
 * Starts coroutines on a behaviour and steps a 30 frames per second test engine by hand, checking
 * when their waits end and what ends a routine early. The routines note the current frame number
 * or raise a counter as they get past their waits, and the tests compare those notes with the
 * frames stepped and with the scheduler's count of live routines. The fixture steps once before a
 * test body runs, so the owner has already started. A routine runs up to its first wait inside
 * start_routine, so its first mark can exist before any further step.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

// A behaviour whose routines record the frames at which they get past each wait.
struct Runner : engine::Behaviour {
  // ParentCatches puts -1 here for a caught exception, in place of a frame number.
  std::vector<int64_t> marks;
  int steps = 0;

  int64_t frame() const { return engine().time().frame_count; }

  // The first mark is taken inside start_routine and the second after the wait, so their
  // difference is the wait in frames: marks 1 and 4 mean it took 3.
  engine::Routine WaitSeconds(double t) {
    marks.push_back(frame());
    co_await engine::seconds(t);
    marks.push_back(frame());
  }
  engine::Routine WaitRealtime(double t) {
    marks.push_back(frame());
    co_await engine::realtime(t);
    marks.push_back(frame());
  }
  engine::Routine Forever() {
    while (true) {
      ++steps;
      co_await engine::next_frame();
    }
  }
  engine::Routine Throws() {
    co_await engine::next_frame();
    throw std::runtime_error("boom");
  }
  engine::Routine Child(int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::next_frame();
    marks.push_back(frame());
  }
  // Leaves three marks: its own start, the end of Child and its own resumption. If the last two
  // are equal, the caller resumed without waiting for another frame.
  engine::Routine Parent() {
    marks.push_back(frame());
    co_await Child(3);
    marks.push_back(frame());
  }
  engine::Routine ChildThrows() {
    co_await engine::next_frame();
    throw std::runtime_error("inner");
  }
  engine::Routine ParentCatches() {
    try {
      co_await ChildThrows();
    } catch (const std::runtime_error& e) {
      marks.push_back(-1);
    }
  }
  engine::Routine EndOfFrame() {
    co_await engine::end_of_frame();
    marks.push_back(frame());
    co_await engine::end_of_frame();
    marks.push_back(frame());
  }
  // The pointer is read again on later frames, so the flag must outlive the routine.
  engine::Routine Until(bool* flag) {
    co_await engine::wait_until([flag] { return *flag; });
    marks.push_back(frame());
  }
  // The predicate answers false at once, then throws whatever `thrower` throws.
  engine::Routine UntilThrows(void (*thrower)()) {
    // This local lives in the coroutine frame, so the predicate's reference to it stays valid
    // while the routine waits.
    int calls = 0;
    co_await engine::wait_until([&calls, thrower] {
      if (calls++ > 0) thrower();
      return false;
    });
    marks.push_back(frame());
  }
  engine::Routine StopsItself() {
    ++steps;
    stop_routines("self");
    ++steps;  // runs on to its next wait
    co_await engine::next_frame();
    ++steps;  // never reached
  }
};

struct RoutineTest : ::testing::Test {
  TestEngine t;
  Runner* r = nullptr;
  void SetUp() override {
    r = t->create_object("runner")->add_component<Runner>();
    t.step();  // the runner starts
  }
};

TEST_F(RoutineTest, RunsSynchronouslyToFirstWait) {
  r->start_routine(r->Forever());
  EXPECT_EQ(r->steps, 1);
  t.step();
  EXPECT_EQ(r->steps, 2);
}

TEST_F(RoutineTest, SecondsEndOnFirstFrameReachingTheDuration) {
  // (duration, frames until it ends) at 30 frames per second.
  struct Case {
    double t;
    int frames;
  } cases[] = {{0.1, 3}, {0.5, 15}, {0.01, 1}, {0.0, 1}, {1.0 / 30.0 + 0.001, 2}};
  // A game-time wait takes at least one frame, even for 0.0. The last case is about 0.0343 s, just
  // over one frame of 0.0333 s, so it needs a second frame.
  for (const auto& c : cases) {
    r->marks.clear();
    r->start_routine(r->WaitSeconds(c.t));
    // The limit of 100 frames turns a wait that does not end into a failed assertion instead of a
    // hang.
    for (int i = 0; i < 100 && r->marks.size() < 2; ++i) t.step();
    ASSERT_EQ(r->marks.size(), 2u) << c.t;
    EXPECT_EQ(r->marks[1] - r->marks[0], c.frames) << c.t;
  }
}

TEST_F(RoutineTest, SecondsNeverEndWhileTimeScaleIsZero) {
  r->start_routine(r->WaitSeconds(0.1));
  t->time().time_scale = 0.0f;
  t.step(60);
  EXPECT_EQ(r->marks.size(), 1u);
  t->time().time_scale = 1.0f;
  t.step(3);
  EXPECT_EQ(r->marks.size(), 2u);
}

TEST_F(RoutineTest, RealtimeRunsWhilePausedAndZeroEndsAtOnce) {
  t->time().time_scale = 0.0f;
  r->start_routine(r->WaitRealtime(0.5));
  // 14 frames are about 0.467 s, still short of 0.5; the 15th reaches it.
  t.step(14);
  EXPECT_EQ(r->marks.size(), 1u);
  t.step();
  ASSERT_EQ(r->marks.size(), 2u);
  EXPECT_EQ(r->marks[1] - r->marks[0], 15);

  // Unlike seconds(0.0), which takes a frame, a realtime wait of zero does not suspend past the
  // call: both marks exist before any step.
  r->marks.clear();
  r->start_routine(r->WaitRealtime(0.0));
  ASSERT_EQ(r->marks.size(), 2u);
  EXPECT_EQ(r->marks[0], r->marks[1]);
}

TEST_F(RoutineTest, StopByNameStopsEveryRoutineOfThatNameOnThatOwner) {
  auto* other = t->create_object("other")->add_component<Runner>();
  r->start_routine("tick", r->Forever());
  r->start_routine("tick", r->Forever());
  r->start_routine("keep", r->Forever());
  other->start_routine("tick", other->Forever());
  EXPECT_EQ(t->routines().count(), 4u);
  r->stop_routines("tick");
  EXPECT_EQ(t->routines().count(), 2u);
  int before = r->steps;
  t.step();
  EXPECT_EQ(r->steps, before + 1);  // only "keep" goes on
  // One from its start and one from the frame: the same name on another owner was left running.
  EXPECT_EQ(other->steps, 2);
}

TEST_F(RoutineTest, StopByHandleAndStaleHandlesAreNoOps) {
  auto h = r->start_routine(r->Forever());
  EXPECT_TRUE(r->is_running(h));
  r->stop_routine(h);
  EXPECT_FALSE(r->is_running(h));
  r->stop_routine(h);                          // finished
  r->stop_routine(engine::RoutineHandle{});     // empty
  r->stop_routine(engine::RoutineHandle{999});  // unknown
  r->stop_routines("no such name");
  EXPECT_EQ(t->routines().count(), 0u);
}

TEST_F(RoutineTest, DisablingOrDestroyingTheOwnerEndsItsRoutines) {
  r->start_routine(r->Forever());
  r->object().set_active(false);
  EXPECT_EQ(t->routines().count(), 0u);
  r->object().set_active(true);
  r->start_routine(r->Forever());
  r->set_enabled(false);
  EXPECT_EQ(t->routines().count(), 0u);
  r->set_enabled(true);
  r->start_routine(r->Forever());
  // The count drops inside the call, before any frame runs. After the step that follows, r may no
  // longer be used.
  t->destroy(&r->object());
  EXPECT_EQ(t->routines().count(), 0u);
  t.step();
}

TEST_F(RoutineTest, StartOnInactiveOwnerIsRefusedAndLogged) {
  platform::LogCapture log;
  r->object().set_active(false);
  auto h = r->start_routine("late", r->Forever());
  EXPECT_FALSE(h);
  // Calling Forever() only makes the routine; its body has not begun, so a refused start leaves no
  // side effects.
  EXPECT_EQ(r->steps, 0);
  EXPECT_TRUE(log.contains("late"));
}

TEST_F(RoutineTest, ExceptionIsLoggedAndTheLoopGoesOn) {
  platform::LogCapture log;
  r->start_routine("bad", r->Throws());
  r->start_routine(r->Forever());
  t.step(3);
  EXPECT_TRUE(log.contains(platform::LogLevel::error, "boom"));
  EXPECT_EQ(t->routines().count(), 1u);
  // One step at the start and one in each of the three frames, the frame of the exception
  // included.
  EXPECT_EQ(r->steps, 4);
}

TEST_F(RoutineTest, NestedRoutineResumesTheCallerWhenItEnds) {
  r->start_routine(r->Parent());
  t.step(5);
  ASSERT_EQ(r->marks.size(), 3u);
  EXPECT_EQ(r->marks[1] - r->marks[0], 3);
  EXPECT_EQ(r->marks[2], r->marks[1]);  // same frame
  r->marks.clear();
  r->start_routine(r->ParentCatches());
  t.step(2);
  EXPECT_EQ(r->marks, std::vector<int64_t>{-1});
}

TEST_F(RoutineTest, StoppingAParentEndsItsChild) {
  auto h = r->start_routine(r->Parent());
  t.step();
  r->stop_routine(h);
  t.step(5);
  EXPECT_EQ(r->marks.size(), 1u);
  EXPECT_EQ(t->routines().count(), 0u);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrameThenTheNext) {
  r->start_routine(r->EndOfFrame());
  // EndOfFrame marks nothing before its first wait, so both marks come from the two steps below.
  int64_t f = r->frame();
  t.step();  // started outside a frame: the first end-of-frame pass resumes it
  t.step();
  ASSERT_EQ(r->marks.size(), 2u);
  EXPECT_EQ(r->marks[0], f + 1);
  EXPECT_EQ(r->marks[1], f + 2);
}

TEST_F(RoutineTest, WaitUntilTestsAtOnceAndEachFrame) {
  bool flag = true;
  r->start_routine(r->Until(&flag));
  EXPECT_EQ(r->marks.size(), 1u);
  // The first routine has already ended, so clearing the flag affects just the one started next.
  flag = false;
  r->start_routine(r->Until(&flag));
  t.step(3);
  EXPECT_EQ(r->marks.size(), 1u);
  flag = true;
  t.step();
  EXPECT_EQ(r->marks.size(), 2u);
}

TEST_F(RoutineTest, AWaitUntilPredicateThatThrowsAnythingEndsOnlyItsRoutine) {
  struct Case {
    // The second thrower throws an int, which a handler for std::exception alone would let through
    // into the frame loop.
    const char* name;
    void (*thrower)();
  } cases[] = {{"std", [] { throw std::runtime_error("predicate broke"); }}, {"other", [] { throw 3; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::LogCapture log;
    r->start_routine(r->UntilThrows(c.thrower));
    r->start_routine(r->Forever());
    // Read after Forever has taken its first step, and anew for each case, because the counter
    // keeps growing on the shared runner.
    const int steps = r->steps;
    EXPECT_NO_THROW(t.step());
    EXPECT_EQ(r->steps, steps + 1);  // the frame went on
    EXPECT_TRUE(r->marks.empty());
    EXPECT_TRUE(log.contains(platform::LogLevel::error, "wait_until predicate"));
    EXPECT_EQ(t->routines().count(), 1u);
    // Ends Forever too, so that the next case again expects a count of 1.
    r->stop_all_routines();
  }
}

TEST_F(RoutineTest, StopFromInsideRunsOnToTheNextWait) {
  r->start_routine("self", r->StopsItself());
  EXPECT_EQ(r->steps, 2);
  t.step(2);
  EXPECT_EQ(r->steps, 2);
  EXPECT_EQ(t->routines().count(), 0u);
}

}  // namespace
