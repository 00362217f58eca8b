// Lifetimes: components destroyed from inside themselves, the stack of
// current engines, builds that throw half way, and hooks that throw what is
// not a std::exception.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

struct Counts {
  int awake = 0;
  int enable = 0;
  int update = 0;
  int disable = 0;
  int destroy = 0;
};

// Outside a build, awake and on_enable run inside add_component, before the
// caller can point `counts` anywhere.
struct Counted : engine::Behaviour {
  Counts* counts = nullptr;
  void note(int Counts::*hook) {
    if (counts) ++(counts->*hook);
  }
  void awake() override { note(&Counts::awake); }
  void on_enable() override { note(&Counts::enable); }
  void update() override { note(&Counts::update); }
  void on_disable() override { note(&Counts::disable); }
  void on_destroy() override { note(&Counts::destroy); }
};

// Destroys itself from its update, then goes on touching its own fields, as
// code that clears its state after asking to be removed does.
struct SelfDestroyer : Counted {
  bool* seen_by_lookup = nullptr;
  int after = 0;
  void update() override {
    Counted::update();
    engine().destroy(this);
    *seen_by_lookup = engine().find_first_active<SelfDestroyer>() != nullptr ||
                      engine().count_of_type<SelfDestroyer>(true) != 0;
    ++after;
  }
};

// Destroys itself from inside its own routine and runs on to its next wait.
struct RoutineSelfDestroyer : Counted {
  int after = 0;
  int resumed_after_destroy = 0;
  engine::Routine Vanish() {
    co_await engine::next_frame();
    engine().destroy(this);
    ++after;
    co_await engine::next_frame();
    ++resumed_after_destroy;
  }
};

struct Runner : engine::Behaviour {
  std::vector<int64_t> marks;
  engine::Routine WaitSeconds(double t) {
    marks.push_back(engine().time().frame_count);
    co_await engine::seconds(t);
    marks.push_back(engine().time().frame_count);
  }
  engine::Routine WaitEndOfFrame() {
    marks.push_back(engine().time().frame_count);
    co_await engine::end_of_frame();
    marks.push_back(engine().time().frame_count);
  }
};

TEST(ComponentDestroy, FromItsOwnUpdateIsDeferredAndSafe) {
  TestEngine t;
  Counts counts;
  bool seen = true;
  engine::Object* o = t->create_object("holder");
  auto* s = o->add_component<SelfDestroyer>();
  s->counts = &counts;
  s->seen_by_lookup = &seen;
  engine::Ref<SelfDestroyer> ref(s);
  t.step();
  EXPECT_FALSE(seen);  // the type lookup forgot it inside the same update
  EXPECT_FALSE(ref);   // freed at the frame's destroy step
  EXPECT_EQ(counts.update, 1);
  EXPECT_EQ(counts.disable, 1);
  EXPECT_EQ(counts.destroy, 1);
  EXPECT_TRUE(o->components().empty());
  t.step(2);
  EXPECT_EQ(counts.update, 1);
  EXPECT_EQ(counts.destroy, 1);
}

TEST(ComponentDestroy, FromItsOwnRoutineEndsTheRoutineAtItsNextWait) {
  TestEngine t;
  Counts counts;
  auto* s = t->create_object("holder")->add_component<RoutineSelfDestroyer>();
  s->counts = &counts;
  engine::Ref<RoutineSelfDestroyer> ref(s);
  t.step();
  s->start_routine(s->Vanish());
  EXPECT_EQ(t->routines().count(), 1u);
  t.step();  // the routine destroys its owner and runs on to its next wait
  EXPECT_FALSE(ref);
  EXPECT_EQ(counts.destroy, 1);
  EXPECT_EQ(t->routines().count(), 0u);
  t.step(3);
  EXPECT_EQ(t->routines().count(), 0u);
}

TEST(ComponentDestroy, FromOutsideLeavesEveryListAtOnceAndIsFreedAtTheDestroyStep) {
  TestEngine t;
  Counts counts;
  engine::Object* o = t->create_object("holder");
  auto* c = o->add_component<Counted>();
  c->counts = &counts;
  engine::Ref<Counted> ref(c);
  t.step();
  ASSERT_EQ(counts.update, 1);

  t->destroy(c);
  t->destroy(c);  // twice: the hooks still run once
  EXPECT_EQ(counts.disable, 1);
  EXPECT_EQ(counts.destroy, 1);
  EXPECT_TRUE(ref);  // still in memory until the destroy step
  EXPECT_FALSE(c->is_active_and_enabled());
  EXPECT_EQ(t->find_first_active<Counted>(), nullptr);
  EXPECT_EQ(t->count_of_type<Counted>(true), 0);
  EXPECT_TRUE(t->find_all<Counted>(true).empty());
  {
    platform::LogCapture log;
    EXPECT_FALSE(c->start_routine("late", engine::Routine{}));
  }
  // Toggling its object before the flush neither wakes nor enables it again.
  o->set_active(false);
  o->set_active(true);
  EXPECT_EQ(counts.enable, 0);
  EXPECT_EQ(counts.disable, 1);

  t.step();
  EXPECT_EQ(counts.update, 1);  // left the update list at once
  EXPECT_FALSE(ref);
  EXPECT_TRUE(o->components().empty());
  EXPECT_EQ(counts.destroy, 1);
}

TEST(ComponentDestroy, ThenItsObjectInTheSameFrameFreesItOnce) {
  Counts counts;
  {
    TestEngine t;
    engine::Object* o = t->create_object("holder");
    auto* c = o->add_component<Counted>();
    c->counts = &counts;
    auto* kept = o->add_component<Counted>();
    kept->counts = &counts;
    t.step();
    t->destroy(c);
    t->destroy(o);
    t.step();
    EXPECT_EQ(t->count_of_type<Counted>(true), 0);
    // A component destroyed and left queued when the engine goes.
    auto* last = t->create_object("last")->add_component<Counted>();
    last->counts = &counts;
    t->destroy(last);
  }
  EXPECT_EQ(counts.destroy, 3);
  EXPECT_EQ(counts.disable, 3);
}

TEST(ComponentDestroy, OneBehaviourDestroyingALaterOneStopsItsUpdateThisFrame) {
  TestEngine t;
  Counts counts;
  struct Killer : engine::Behaviour {
    engine::Component* victim = nullptr;
    void update() override {
      if (victim) engine().destroy(std::exchange(victim, nullptr));
    }
  };
  auto* k = t->create_object("killer")->add_component<Killer>();
  auto* v = t->create_object("victim")->add_component<Counted>();
  v->counts = &counts;
  t.step();
  ASSERT_EQ(counts.update, 1);
  k->victim = v;
  t.step();
  EXPECT_EQ(counts.update, 1);
  EXPECT_EQ(counts.destroy, 1);
}

// ----- the current engine -----

TEST(CurrentEngine, IsAStackThatForgetsEnginesDestroyedOutOfOrder) {
  engine::Engine* outer = engine::Engine::current_or_null();
  auto a = std::make_unique<TestEngine>();
  auto b = std::make_unique<TestEngine>();
  EXPECT_EQ(engine::Engine::current_or_null(), &b->engine());
  a.reset();  // not on top
  EXPECT_EQ(engine::Engine::current_or_null(), &b->engine());
  EXPECT_EQ(&engine::Engine::current(), &b->engine());
  b.reset();
  EXPECT_EQ(engine::Engine::current_or_null(), outer);

  auto c = std::make_unique<TestEngine>();
  auto d = std::make_unique<TestEngine>();
  auto e = std::make_unique<TestEngine>();
  d.reset();  // the middle one
  EXPECT_EQ(engine::Engine::current_or_null(), &e->engine());
  e.reset();
  EXPECT_EQ(engine::Engine::current_or_null(), &c->engine());
  c.reset();
  EXPECT_EQ(engine::Engine::current_or_null(), outer);
}

TEST(CurrentEngine, RoutineWaitsReadTheirOwnersEngine) {
  TestEngine a;
  auto* r = a->create_object("runner")->add_component<Runner>();
  a.step(30);  // a second of game time on this engine
  TestEngine b;  // a newer engine, frozen at its first frame, is now current
  r->start_routine(r->WaitSeconds(0.1));
  for (int i = 0; i < 10 && r->marks.size() < 2; ++i) a.step();
  ASSERT_EQ(r->marks.size(), 2u);
  EXPECT_EQ(r->marks[1] - r->marks[0], 3);

  // End-of-frame waits too: the newer engine's pass counter, far ahead of
  // this one's, must not decide this engine's wait.
  b.step(100);
  struct EndOfFrameStarter : engine::Behaviour {
    Runner* runner = nullptr;
    void update() override {
      if (!runner) return;
      Runner* r = runner;
      runner = nullptr;
      r->start_routine(r->WaitEndOfFrame());
    }
  };
  auto* starter = a->create_object("starter")->add_component<EndOfFrameStarter>();
  a.step();
  r->marks.clear();
  starter->runner = r;
  a.step();  // started inside the update: resumes at the end of that same frame
  ASSERT_EQ(r->marks.size(), 2u);
  EXPECT_EQ(r->marks[1], r->marks[0]);
}

// ----- builds that throw -----

struct Built : Counted {};

void throw_std() { throw std::runtime_error("half built"); }
void throw_other() { throw 42; }

TEST(ThrowingBuild, InstantiateDestroysWhatItBuiltAndRethrows) {
  struct Case {
    const char* name;
    void (*thrower)();
  };
  for (const Case& c : {Case{"std", throw_std}, Case{"other", throw_other}}) {
    SCOPED_TRACE(c.name);
    TestEngine t;
    Counts counts;
    engine::Object* parent = t->create_object("parent");
    const size_t objects_before = t->object_count();
    engine::Template tmpl = [&](engine::Engine& e, engine::Object* under) -> engine::Object* {
      engine::Object* card = e.create_object("card", under);
      e.create_object("face", card)->add_component<Built>()->counts = &counts;
      under->add_component<Built>()->counts = &counts;  // on an object the template did not make
      e.keep_alive(e.create_object("stray"));
      c.thrower();
      return card;
    };
    bool threw = false;
    try {
      t->instantiate(tmpl, parent);
    } catch (...) {
      threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(t->object_count(), objects_before);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_TRUE(parent->components().empty());
    EXPECT_EQ(t->find_object("card"), nullptr);
    EXPECT_EQ(t->find_object("stray"), nullptr);
    EXPECT_EQ(t->count_of_type<Built>(true), 0);
    t.step(2);
    EXPECT_EQ(counts.awake + counts.update + counts.destroy, 0);

    // The engine is not left inside a build: the next template wakes at once.
    engine::Object* ok = t->instantiate([&](engine::Engine& e, engine::Object* under) {
      engine::Object* o = e.create_object("ok", under);
      o->add_component<Built>()->counts = &counts;
      return o;
    });
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(counts.awake, 1);
  }
}

TEST(ThrowingBuild, ANestedTemplateThatThrowsLeavesTheOuterWhole) {
  TestEngine t;
  Counts counts;
  engine::Template inner = [&](engine::Engine& e, engine::Object* under) -> engine::Object* {
    e.create_object("inner", under)->add_component<Built>()->counts = &counts;
    throw_std();
    return nullptr;
  };
  engine::Template outer = [&](engine::Engine& e, engine::Object* under) {
    engine::Object* o = e.create_object("outer", under);
    o->add_component<Built>()->counts = &counts;
    try {
      e.instantiate(inner, o);
    } catch (const std::runtime_error&) {
    }
    e.create_object("after", o);
    return o;
  };
  engine::Object* o = t->instantiate(outer);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->children().size(), 1u);
  EXPECT_EQ(o->children()[0]->name(), "after");
  EXPECT_EQ(t->count_of_type<Built>(true), 1);
  EXPECT_EQ(counts.awake, 1);
  t.step();
  EXPECT_EQ(counts.update, 1);
}

TEST(ThrowingBuild, ASceneBuilderThatThrowsLoadsNothing) {
  TestEngine t;
  Counts counts;
  t->register_scene("Main", [](engine::Engine&, engine::Scene&) {});
  t->register_scene("Broken", [&](engine::Engine& e, engine::Scene& scene) {
    e.set_active_scene(&scene);
    e.create_object("half")->add_component<Built>()->counts = &counts;
    e.keep_alive(e.create_object("kept"));
    throw_other();
  });
  t->load_scene("Main");
  const size_t scenes_before = t->scenes().size();
  const size_t objects_before = t->object_count();
  EXPECT_ANY_THROW(t->load_scene("Broken"));
  EXPECT_FALSE(t->is_scene_loaded("Broken"));
  EXPECT_EQ(t->scenes().size(), scenes_before);
  EXPECT_EQ(t->object_count(), objects_before);
  EXPECT_EQ(t->count_of_type<Built>(true), 0);
  EXPECT_EQ(t->active_scene(), t->find_scene("Main"));

  // Asynchronously the frame goes on and the operation fails.
  platform::LogCapture log;
  auto op = t->load_scene_async("Broken");
  for (int i = 0; i < 10 && !op->is_done; ++i) t.step();
  EXPECT_TRUE(op->is_done);
  EXPECT_TRUE(op->failed);
  EXPECT_TRUE(log.contains(platform::LogLevel::error, "Broken"));
  EXPECT_FALSE(t->is_scene_loaded("Broken"));
  EXPECT_EQ(t->object_count(), objects_before);
  EXPECT_EQ(counts.awake + counts.update, 0);
}

// ----- hooks that throw anything -----

struct ThrowsWhenSeen : engine::SpriteRenderer {
  int seen = 0;
  void on_became_visible() override {
    ++seen;
    throw 7;
  }
  void on_became_invisible() override { throw std::string("not a std::exception"); }
};

TEST(ThrowingHook, AVisibilityHookThrowingAnythingIsLoggedAndTheFrameGoesOn) {
  TestEngine t;
  auto* cam = t->create_object("camera")->add_component<engine::Camera>();
  cam->transform().local_position = {0, 0, -10};
  engine::Object* o = t->create_object("watched");
  auto* r = o->add_component<ThrowsWhenSeen>();
  r->sprite = engine::white_sprite();
  platform::LogCapture log;
  EXPECT_NO_THROW(t.step());
  EXPECT_EQ(r->seen, 1);
  o->transform().local_position = {100, 0, 0};
  EXPECT_NO_THROW(t.step());
  EXPECT_EQ(log.count("visibility hook"), 2);
}

}  // namespace
