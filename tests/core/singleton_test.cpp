// The manager base and the real-time wait.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/core/CoroutineUtil.h"
#include "game/core/Managers.h"
#include "game/core/SingletonCrossScene.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

// Global names, as the game's managers have, so that the log lines read as they do there.
class SingletonProbe : public SingletonCrossScene<SingletonProbe> {
 public:
  // Counts creation calls, so a second awake on one instance shows.
  int awakes = 0;
  int value = 0;
  void awake() override { ++awakes; }
};

// Asks for its own instance while Instance may still be creating it. The accessor must then find
// the half-made object; creating another would call awake again and recurse without end.
class SingletonSelfCaller : public SingletonCrossScene<SingletonSelfCaller> {
 public:
  SingletonSelfCaller* seen = nullptr;
  void awake() override { seen = Instance(); }
};

namespace {

using testing_support::TestEngine;

constexpr const char* kCreated =
    "[Singleton] instance of SingletonProbe : (singleton) SingletonProbe (engine::Object)' was created.";
constexpr const char* kDestroyed = "[Singleton] Instance 'SingletonProbe' already destroyed on application quit.";
constexpr const char* kMany = "[Singleton] Something went wrong, there is more than 1 singleton!";

// The first scene loaded is the boot scene, which is never unloaded.
void Boot(TestEngine& t) {
  t->register_scene("Main", [](engine::Engine&, engine::Scene&) {});
  t->load_scene("Main");
}

// Steps until the unload has finished, for 20 frames at most. Call Boot first, since the first
// scene loaded cannot be unloaded. A failed ASSERT returns from this helper only, so the calling
// test goes on.
void Unload(TestEngine& t, const char* scene) {
  auto op = t->unload_scene_async(scene);
  for (int i = 0; i < 20 && !op->is_done; ++i) t.step();
  ASSERT_TRUE(op->is_done);
}

// The 7 marks the instance a scene brought; one made by the accessor starts with 0.
void ProbeScene(engine::Engine& e, engine::Scene&) {
  e.create_object("probe")->add_component<SingletonProbe>()->value = 7;
}

TEST(SingletonCrossScene, CreatesExactlyOneWhenNoSceneHoldsIt) {
  TestEngine t;
  platform::LogCapture log;
  SingletonProbe* first = SingletonProbe::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SingletonProbe::Instance(), first);
  EXPECT_EQ(first->awakes, 1);  // its creation call ran inside the accessor
  EXPECT_EQ(first->object().name(), "(singleton) SingletonProbe");
  EXPECT_EQ(t->count_of_type<SingletonProbe>(true), 1);
  // Two Instance calls, one line: the second call found the object the first had made.
  EXPECT_EQ(log.count("[Singleton]"), 1);
  EXPECT_TRUE(log.contains(platform::LogLevel::info, kCreated));
}

TEST(SingletonCrossScene, EachEngineStartsClean) {
  SingletonProbe* in_first = nullptr;
  {
    TestEngine t;
    in_first = SingletonProbe::Instance();
    in_first->value = 3;
    t->destroy(&in_first->object());
    // One frame lets the destruction take effect; from then on Instance answers null in this
    // engine.
    t.step();
    EXPECT_EQ(SingletonProbe::Instance(), nullptr);
  }
  TestEngine t;
  SingletonProbe* in_second = SingletonProbe::Instance();
  ASSERT_NE(in_second, nullptr);
  // The value tells a new object from the old one; comparing addresses would not, as the freed one
  // may be used again.
  EXPECT_EQ(in_second->value, 0);
}

TEST(SingletonCrossScene, ACreationCallThatAsksForItselfGetsItself) {
  TestEngine t;
  SingletonSelfCaller* m = SingletonSelfCaller::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->seen, m);
  EXPECT_EQ(t->count_of_type<SingletonSelfCaller>(true), 1);
}

TEST(SingletonCrossScene, FoundInASceneWithItsFieldsAndEndsWithIt) {
  TestEngine t;
  Boot(t);
  t->register_scene("Level", ProbeScene);
  t->load_scene("Level");
  // Captured after the load, so that what is counted comes from Instance and the unload.
  platform::LogCapture log;
  SingletonProbe* m = SingletonProbe::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->value, 7);
  EXPECT_EQ(log.count("[Singleton]"), 0);  // found, not created

  Unload(t, "Level");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(SingletonProbe::Instance(), nullptr);
  EXPECT_EQ(log.count(kDestroyed), 2);  // on every call

  // A new object of the type changes nothing: the end is final.
  t->load_scene("Level");
  // The reload did make a probe with value 7, and Instance still refuses it.
  EXPECT_EQ(SingletonProbe::Instance(), nullptr);
}

TEST(SingletonCrossScene, ACreatedManagerOutlivesSceneChanges) {
  TestEngine t;
  Boot(t);
  t->register_scene("Other", [](engine::Engine& e, engine::Scene&) { e.create_object("thing"); });
  t->load_scene("Other");
  // Created while "Other" is loaded, yet placed in the keep-alive scene, so unloading "Other"
  // leaves it alone.
  SingletonProbe* m = SingletonProbe::Instance();
  Unload(t, "Other");
  t->load_scene("Other");
  t.step();
  EXPECT_EQ(SingletonProbe::Instance(), m);
  EXPECT_EQ(m->object().scene(), &t->keep_alive_scene());
}

TEST(SingletonCrossScene, TwoInTheScenesLogAnErrorAndTheFirstIsUsed) {
  TestEngine t;
  t->register_scene("Twice", [](engine::Engine& e, engine::Scene&) {
    e.create_object("one")->add_component<SingletonProbe>()->value = 1;
    e.create_object("two")->add_component<SingletonProbe>()->value = 2;
  });
  t->load_scene("Twice");
  platform::LogCapture log;
  // Instance picks the one created first, value 1, and leaves the second in place.
  SingletonProbe* m = SingletonProbe::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->value, 1);
  EXPECT_TRUE(log.contains(platform::LogLevel::error, kMany));
  EXPECT_EQ(t->count_of_type<SingletonProbe>(true), 2);  // nothing created or removed
}

TEST(SingletonCrossScene, AnInactiveSecondObjectStillCounts) {
  TestEngine t;
  t->register_scene("Hidden", [](engine::Engine& e, engine::Scene&) {
    e.create_object("shown")->add_component<SingletonProbe>()->value = 1;
    engine::Object* hidden = e.create_object("hidden");
    hidden->add_component<SingletonProbe>();
    hidden->set_active(false);
  });
  t->load_scene("Hidden");
  platform::LogCapture log;
  // The active probe, created first, is the one returned; the hidden one shows up in the error.
  EXPECT_EQ(SingletonProbe::Instance()->value, 1);
  EXPECT_TRUE(log.contains(kMany));
}

struct RealTimeWaiter : engine::Behaviour {
  bool done = false;
  // `done` is set when the wait resumes the coroutine, or at once if the wait does not suspend.
  engine::Routine Wait(float delay) {
    co_await CoroutineUtil::WaitForRealTime(delay);
    done = true;
  }
};

TEST(CoroutineUtil, WaitForRealTimeRunsWhileTheGameIsPaused) {
  // The second argument is the frame length: four frames make 0.4 s, short of the 0.5 s wait, and
  // the fifth reaches it.
  TestEngine t(1234, 0.1);
  auto* w = t->create_object("w")->add_component<RealTimeWaiter>();
  t->time().time_scale = 0.0f;
  w->start_routine(w->Wait(0.5f));
  t.step(4);  // 0.4 s of real time
  EXPECT_FALSE(w->done);
  t.step();   // 0.5 s
  EXPECT_TRUE(w->done);
}

TEST(CoroutineUtil, WaitForRealTimeOfZeroEndsWithoutAFrame) {
  TestEngine t;
  auto* w = t->create_object("w")->add_component<RealTimeWaiter>();
  // No step is called in this test: a wait of zero or less must let the routine run to its end
  // inside start_routine.
  w->start_routine(w->Wait(0.0f));
  EXPECT_TRUE(w->done);
  auto* v = t->create_object("v")->add_component<RealTimeWaiter>();
  v->start_routine(v->Wait(-1.0f));
  EXPECT_TRUE(v->done);
}

}  // namespace

namespace {

// Find never creates; Require reaches the manager as Instance does, and both
// answer nothing (Require: a clear error) once the type has been destroyed.
TEST(ManagerAccess, FindNeverCreatesRequireIsInstanceChecked) {
  testing_support::TestEngine t;
  Boot(t);
  EXPECT_EQ(Find<SingletonProbe>(), nullptr);
  EXPECT_EQ(t->count_of_type<SingletonProbe>(true), 0);

  // Nothing exists yet, so Require has to create the manager; Find then sees the same object.
  SingletonProbe& made = Require<SingletonProbe>();
  EXPECT_EQ(Find<SingletonProbe>(), &made);
  EXPECT_EQ(SingletonProbe::Instance(), &made);
  EXPECT_EQ(t->count_of_type<SingletonProbe>(true), 1);

  platform::LogCapture quiet;
  t->destroy(&made.object());
  t.step();
  EXPECT_EQ(Find<SingletonProbe>(), nullptr);
  // Require returns a reference and so cannot answer null as Find does; it throws instead.
  EXPECT_THROW(Require<SingletonProbe>(), std::logic_error);
}

}  // namespace
