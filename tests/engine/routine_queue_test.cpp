// The scheduler's queues: what a frame resumes, and in which order, is as if
// one list in creation order were tested every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

struct Recorder : engine::Behaviour {
  std::vector<std::string>* log = nullptr;
  bool flag = false;

  engine::Routine Seconds(std::string name, double t, int times) {
    for (int i = 0; i < times; ++i) {
      co_await engine::seconds(t);
      log->push_back(name);
    }
  }
  engine::Routine Realtime(std::string name, double t) {
    co_await engine::realtime(t);
    log->push_back(name);
  }
  engine::Routine Frames(std::string name, int times) {
    for (int i = 0; i < times; ++i) {
      co_await engine::next_frame();
      log->push_back(name);
    }
  }
  engine::Routine Until(std::string name) {
    co_await engine::wait_until([this] { return flag; });
    log->push_back(name);
  }
  engine::Routine EndOfFrame(std::string name) {
    co_await engine::end_of_frame();
    log->push_back(name);
  }
  // Lets the next routine's predicate pass in this very pass.
  engine::Routine RaisesFlag(Recorder* other) {
    co_await engine::next_frame();
    other->flag = true;
    log->push_back("raise");
  }
};

// Notes where its frame lives, then waits.
struct FrameNoter : engine::Behaviour {
  std::vector<const void*> frames;
  engine::Routine Note(double t) {
    int local = 0;  // lives across the wait, so in the frame
    frames.push_back(&local);
    co_await engine::seconds(t);
    if (local != 0) frames.push_back(nullptr);
  }
};

struct RoutineQueueTest : ::testing::Test {
  TestEngine t;
  std::vector<std::string> log;
  Recorder* a = nullptr;
  Recorder* b = nullptr;
  void SetUp() override {
    a = t->create_object("a")->add_component<Recorder>();
    b = t->create_object("b")->add_component<Recorder>();
    a->log = b->log = &log;
    t.step();
  }
};

TEST_F(RoutineQueueTest, OneFrameResumesEveryKindOfWaitInCreationOrder) {
  // At 30 frames per second all of these end on the next frame.
  a->start_routine(a->Realtime("real", 0.01));
  b->start_routine(b->Frames("frame", 1));
  a->start_routine(a->Seconds("game", 0.01, 1));
  b->start_routine(b->EndOfFrame("end"));
  a->start_routine(a->Frames("frame2", 1));
  t.step();
  EXPECT_EQ(log, (std::vector<std::string>{"real", "frame", "game", "frame2", "end"}));
}

TEST_F(RoutineQueueTest, PredicatesAreTestedInTurnAfterTheRoutinesBeforeThem) {
  a->start_routine(a->RaisesFlag(b));
  b->start_routine(b->Until("until"));
  t.step();
  EXPECT_EQ(log, (std::vector<std::string>{"raise", "until"}));
}

TEST_F(RoutineQueueTest, TimersEndInTheirFramesAmongManyWaiting) {
  for (int i = 0; i < 2000; ++i) a->start_routine(a->Seconds("hour", 3600.0, 1));
  b->start_routine(b->Seconds("tenth", 0.1, 3));  // frames 3, 6 and 9
  b->start_routine(b->Seconds("third", 1.0 / 3.0, 1));  // frame 10
  for (int frame = 1; frame <= 10; ++frame) {
    t.step();
    const size_t want = frame < 3 ? 0 : frame < 6 ? 1 : frame < 9 ? 2 : frame < 10 ? 3 : 4;
    ASSERT_EQ(log.size(), want) << "frame " << frame;
  }
  EXPECT_EQ(log.back(), "third");
  EXPECT_EQ(t->routines().count(), 2000u);
}

TEST_F(RoutineQueueTest, StoppedTimersNeverResumeAndTheirOwnersKeepNoCount) {
  for (int i = 0; i < 3000; ++i) a->start_routine(a->Seconds("a", 0.1, 1));
  b->start_routine(b->Seconds("b", 0.1, 1));
  a->stop_all_routines();
  EXPECT_EQ(t->routines().count(), 1u);
  // Many more stopped timers than live ones: the queue is swept as it grows.
  for (int i = 0; i < 3000; ++i) a->start_routine("named", a->Seconds("a2", 0.1, 1));
  a->stop_routines("named");
  t.step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
  EXPECT_EQ(t->routines().count(), 0u);
}

TEST_F(RoutineQueueTest, AWaitOfNaNOrForeverHoldsUpNoOtherTimer) {
  a->start_routine(a->Seconds("nan", std::numeric_limits<double>::quiet_NaN(), 1));
  a->start_routine(a->Seconds("inf", std::numeric_limits<double>::infinity(), 1));
  b->start_routine(b->Seconds("tenth", 0.1, 1));
  b->start_routine(b->Realtime("real", 0.1));
  t.step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"tenth", "real"}));
  EXPECT_EQ(t->routines().count(), 2u);
}

// What an ended routine leaves (its frame, its task, its places in the
// scheduler's maps) serves the next start; the new routine is its own.
TEST_F(RoutineQueueTest, ARoutineStartedAfterOneEndedIsNewThoughItReusesWhatTheOtherLeft) {
  auto* n = t->create_object("n")->add_component<FrameNoter>();
  const engine::RoutineHandle first = n->start_routine("note", n->Note(0.05));
  t.step(3);
  ASSERT_FALSE(n->is_running(first));
  ASSERT_EQ(t->routines().count(), 0u);

  const engine::RoutineHandle second = n->start_routine("note", n->Note(10.0));
  const engine::RoutineHandle other = b->start_routine("other", b->Seconds("b", 10.0, 1));
  ASSERT_EQ(n->frames.size(), 2u);
  EXPECT_EQ(n->frames[0], n->frames[1]);  // the same frame again
  EXPECT_NE(first, second);
  EXPECT_TRUE(n->is_running(second));
  // The old handle, the other owner and the old name reach nothing of the new routine.
  n->stop_routine(first);
  b->stop_all_routines();
  EXPECT_TRUE(n->is_running(second));
  EXPECT_FALSE(b->is_running(other));
  a->stop_routines("note");
  EXPECT_TRUE(n->is_running(second));
  n->stop_routines("note");
  EXPECT_FALSE(n->is_running(second));
  t.step();
  EXPECT_EQ(t->routines().count(), 0u);
  EXPECT_TRUE(log.empty());
}

}  // namespace
