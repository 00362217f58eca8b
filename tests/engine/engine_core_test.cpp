/*
 * Drives the engine frame by frame and checks the order of behaviour hooks, scene loading and
 * unloading, object lookup, time and shutdown. Recorder behaviours append "tag:hook" strings to a
 * vector owned by the fixture, reached through a global pointer that is set only while a test
 * runs. The tests build objects or scenes through the engine, call step to advance frames, then
 * compare the recorded strings with the expected order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

std::vector<std::string>* g_events = nullptr;

// The tag is read when a hook runs, not when the component is added, so an entry beginning with
// "?" shows that the hook ran before the tag was set.
struct Recorder : engine::Behaviour {
  std::string tag = "?";
  void note(const char* what) {
    if (g_events) g_events->push_back(tag + ":" + what);
  }
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
};

// Creates a child with a Recorder during its first update.
struct Spawner : engine::Behaviour {
  Recorder* spawned = nullptr;
  void update() override {
    if (spawned) return;
    spawned = engine().create_object("spawned")->add_component<Recorder>();
    // The tag is set before the new object's start, so its start and update are recorded under
    // "s".
    spawned->tag = "s";
  }
};

struct CoreTest : ::testing::Test {
  TestEngine t;
  std::vector<std::string> events;
  void SetUp() override { g_events = &events; }
  // Members are destroyed in reverse order, so events goes before the engine in t. Clearing the
  // pointer here keeps hooks that run during engine teardown from writing to a dead vector.
  void TearDown() override { g_events = nullptr; }
  // Gives the position of the first match, or -1 when the event was never recorded.
  int index_of(const std::string& e) const {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i] == e) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(CoreTest, SceneLoadWakesEverythingBeforeAnyStart) {
  t->register_scene("S", [](engine::Engine& e, engine::Scene&) {
    for (const char* tag : {"a", "b"}) {
      auto* r = e.create_object(tag)->add_component<Recorder>();
      r->tag = tag;  // fields set by the builder are there before awake
    }
  });
  t->load_scene("S");
  // Awake waits until the builder has returned, which is why both tags are already in place
  // although they were set after add_component.
  EXPECT_EQ(events, (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
  t.step();
  EXPECT_LT(index_of("b:enable"), index_of("a:start"));
  EXPECT_LT(index_of("b:start"), index_of("a:update"));
  // Starts run back to back, here at positions 4 and 5 after the four load events, and updates
  // follow.
  EXPECT_EQ(index_of("a:start") + 1, index_of("b:start"));
}

TEST_F(CoreTest, InstantiateLetsTheCallerSetFieldsBeforeStart) {
  engine::Template tmpl = [](engine::Engine& e, engine::Object* parent) {
    auto* o = e.create_object("card", parent);
    o->add_component<Recorder>();
    return o;
  };
  auto* o = t->instantiate(tmpl);
  o->get_component<Recorder>()->tag = "c";
  // Unlike in a scene builder, awake and enable run before instantiate returns, so they still see
  // the default tag.
  EXPECT_EQ(events, (std::vector<std::string>{"?:awake", "?:enable"}));
  t.step();
  EXPECT_EQ(events.back(), "c:update");
  // Positions 0 and 1 hold the awake and enable above, so start comes right after them in the
  // first frame.
  EXPECT_EQ(index_of("c:start"), 2);
}

TEST_F(CoreTest, ObjectCreatedDuringUpdateJoinsTheNextFrame) {
  auto* sp = t->create_object("spawner")->add_component<Spawner>();
  t.step();
  ASSERT_NE(sp->spawned, nullptr);
  // The first frame runs the spawner's update, but the object made there gets neither start nor
  // update until the second.
  EXPECT_EQ(index_of("s:start"), -1);
  EXPECT_EQ(index_of("s:update"), -1);
  t.step();
  EXPECT_GE(index_of("s:start"), 0);
  EXPECT_LT(index_of("s:start"), index_of("s:update"));
}

TEST_F(CoreTest, DestroyIsDeferredAndARefDiesWithItsTarget) {
  auto* r = t->create_object("victim")->add_component<Recorder>();
  r->tag = "v";
  engine::Ref<Recorder> ref(r);
  engine::Ref<engine::Object> oref(&r->object());
  t.step();
  events.clear();
  t->destroy(&r->object());
  EXPECT_TRUE(ref);  // still there until the end of the update phase
  // The behaviour stops counting as active at once, although its disable and destroy hooks wait
  // for the next step.
  EXPECT_FALSE(r->is_active_and_enabled());
  t.step();
  // The full list has no "v:update": a destroyed object is not updated in the frame that removes
  // it.
  EXPECT_EQ(events, (std::vector<std::string>{"v:disable", "v:destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(oref);
  EXPECT_THROW((void)ref->tag, engine::DeadReference);
}

TEST_F(CoreTest, ActivationRunsHooksAcrossTheSubtree) {
  auto* parent = t->create_object("parent");
  auto* child = t->create_object("child", parent);
  // The parent is switched off before the component is added, so the child is inactive only
  // through its parent, and awake is held back until the parent comes on.
  parent->set_active(false);
  auto* r = child->add_component<Recorder>();
  r->tag = "c";
  EXPECT_TRUE(events.empty());  // no awake while inactive
  EXPECT_FALSE(child->active_in_hierarchy());
  parent->set_active(true);
  EXPECT_EQ(events, (std::vector<std::string>{"c:awake", "c:enable"}));
  parent->set_active(false);
  EXPECT_EQ(events.back(), "c:disable");
  t.step(2);
  EXPECT_EQ(index_of("c:update"), -1);
}

TEST_F(CoreTest, SiblingIndexIsClampedAndPathsResolve) {
  auto* root = t->create_object("root");
  auto* a = t->create_object("a", root);
  auto* b = t->create_object("b", root);
  auto* c = t->create_object("c", root);
  // An index below zero means first place and one past the end means last, so -5 gives c, a, b and
  // 99 gives a, b, c.
  c->set_sibling_index(-5);
  EXPECT_EQ(root->children(), (std::vector<engine::Object*>{c, a, b}));
  c->set_sibling_index(99);
  EXPECT_EQ(root->children(), (std::vector<engine::Object*>{a, b, c}));
  auto* leaf = t->create_object("leaf", b);
  // find follows a slash-separated path from the object's children, while find_descendant needs
  // just the name and looks deeper than the direct children.
  EXPECT_EQ(root->find("b/leaf"), leaf);
  EXPECT_EQ(root->find("b/none"), nullptr);
  EXPECT_EQ(root->find_descendant("leaf"), leaf);
  platform::LogCapture log;
  root->set_parent(leaf);  // a cycle is refused
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_TRUE(log.contains("refused"));
}

TEST_F(CoreTest, TypeLookupFindsFirstActiveAndCounts) {
  auto* a = t->create_object("a")->add_component<Recorder>();
  auto* b = t->create_object("b")->add_component<Recorder>();
  EXPECT_EQ(t->find_first_active<Recorder>(), a);
  EXPECT_EQ(t->count_of_type<Recorder>(), 2);
  // Switching the object off hides its component from the default lookup and count; passing true
  // counts inactive ones too.
  a->object().set_active(false);
  EXPECT_EQ(t->find_first_active<Recorder>(), b);
  EXPECT_EQ(t->count_of_type<Recorder>(), 1);
  EXPECT_EQ(t->count_of_type<Recorder>(true), 2);
  EXPECT_EQ(t->find_first_active<Spawner>(), nullptr);
}

TEST_F(CoreTest, AsyncLoadProgressRisesAndUnloadDestroys) {
  t->register_scene("Main", [](engine::Engine&, engine::Scene&) {});
  t->register_scene("Level", [](engine::Engine& e, engine::Scene&) {
    e.create_object("thing")->add_component<Recorder>()->tag = "l";
  });
  t->load_scene("Main");
  auto op = t->load_scene_async("Level");
  std::vector<float> progress;
  while (!op->is_done) {
    t.step();
    progress.push_back(op->progress);
    // Stops a load that never finishes from looping forever.
    ASSERT_LT(progress.size(), 20u);
  }
  ASSERT_GE(progress.size(), 3u);
  // Progress must rise strictly at each step and end at exactly 1, so a frame that repeats a value
  // fails.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_TRUE(t->is_scene_loaded("Level"));
  EXPECT_NE(t->find_object("thing"), nullptr);

  auto unload = t->unload_scene_async("Level");
  t.step();
  EXPECT_TRUE(unload->is_done);
  EXPECT_FALSE(t->is_scene_loaded("Level"));
  EXPECT_EQ(t->find_object("thing"), nullptr);
  EXPECT_GE(index_of("l:destroy"), 0);
}

TEST_F(CoreTest, KeepAliveSurvivesUnloadAndTheBootSceneStays) {
  t->register_scene("Main", [](engine::Engine&, engine::Scene&) {});
  t->register_scene("Level", [](engine::Engine& e, engine::Scene&) {
    // The kept object outlives the scene whose builder made it, while its plain sibling goes with
    // the scene.
    e.keep_alive(e.create_object("survivor"));
    e.create_object("local");
  });
  t->load_scene("Main");
  t->load_scene("Level");
  t->unload_scene_async("Level");
  t.step();
  EXPECT_NE(t->find_object("survivor"), nullptr);
  EXPECT_EQ(t->find_object("local"), nullptr);
  platform::LogCapture log;
  auto op = t->unload_scene_async("Main");
  // The refusal is known as soon as the call returns, with no step needed.
  EXPECT_TRUE(op->failed);
  EXPECT_TRUE(t->is_scene_loaded("Main"));
}

TEST_F(CoreTest, UnknownSceneLogsOneLineAndLoadsNothing) {
  platform::LogCapture log;
  auto op = t->load_scene_async("Nowhere");
  // An unknown name gives back an operation that is already done and failed, so a caller waiting
  // on is_done does not hang.
  EXPECT_TRUE(op->is_done);
  EXPECT_TRUE(op->failed);
  EXPECT_EQ(log.count("Nowhere"), 1);
  EXPECT_EQ(t->load_scene("Nowhere"), nullptr);
  EXPECT_FALSE(t->is_scene_loaded("Nowhere"));
}

TEST_F(CoreTest, HookExceptionIsLoggedAndTheFrameGoesOn) {
  struct Bad : engine::Behaviour {
    int n = 0;
    void update() override {
      // Counts before throwing, so n reaching 2 proves that the behaviour is still updated in the
      // frame after its exception.
      ++n;
      throw std::runtime_error("bad update");
    }
  };
  platform::LogCapture log;
  auto* bad = t->create_object("bad")->add_component<Bad>();
  auto* good = t->create_object("good")->add_component<Recorder>();
  good->tag = "g";
  t.step(2);
  EXPECT_EQ(bad->n, 2);
  EXPECT_GE(index_of("g:update"), 0);
  EXPECT_TRUE(log.contains(platform::LogLevel::error, "bad update"));
}

TEST_F(CoreTest, TimeScalesDeltaAndCapsTheUnscaledStep) {
  t.step();
  EXPECT_FLOAT_EQ(t->time().delta_time, 1.0f / 30.0f);
  t->time().time_scale = 0.5f;
  t.step();
  // Half of the 1/30 second step.
  EXPECT_FLOAT_EQ(t->time().delta_time, 1.0f / 60.0f);
  t.set_dt(2.0);  // a long stall counts as a third of a second
  t.step();
  EXPECT_FLOAT_EQ(t->time().unscaled_delta_time, 1.0f / 3.0f);
  // The cap applies to the frame step, not to the clock: real time takes the full 2 seconds plus
  // the two earlier steps of 1/30.
  EXPECT_NEAR(t->time().realtime_since_startup, 2.0 + 2.0 / 30.0, 1e-9);
}

TEST_F(CoreTest, QuitRunsAppQuitThenDestroysEverything) {
  struct Quitter : Recorder {
    void on_app_quit() override { note("quit"); }
  };
  auto* q = t->create_object("q")->add_component<Quitter>();
  q->tag = "q";
  t.step();
  events.clear();
  t->request_quit();
  t.step();
  EXPECT_TRUE(t->has_quit());
  // The frame in which quit is handled still runs its update. The quit hook comes next, while the
  // object is alive and enabled, and the usual disable and destroy pair ends the list.
  EXPECT_EQ(events, (std::vector<std::string>{"q:update", "q:quit", "q:disable", "q:destroy"}));
}

}  // namespace
