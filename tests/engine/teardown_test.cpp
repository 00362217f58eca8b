// An engine torn down without quitting, with objects still waiting for their
// deferred destroy: the unload destroys them first, the queue must not touch
// them again.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/support/test_engine.h"

namespace {

class Counting : public engine::Behaviour {
 public:
  int* destroyed = nullptr;
  void on_destroy() override { ++*destroyed; }
};

TEST(EngineTeardown, ObjectsQueuedForDestroyAreDestroyedOnceByTheTeardown) {
  int destroyed = 0;
  {
    testing_support::TestEngine te;
    te->register_scene("S", [&](engine::Engine& e, engine::Scene&) {
      engine::Object* parent = e.create_object("parent");
      for (int i = 0; i < 3; ++i) e.create_object("child", parent)->add_component<Counting>()->destroyed = &destroyed;
      parent->add_component<Counting>()->destroyed = &destroyed;
    });
    te->load_scene("S");
    te.step(3);
    engine::Object* parent = te->find_object("parent");
    ASSERT_NE(parent, nullptr);
    // The parent and one child wait for the end of the frame that never comes.
    te->destroy(parent->children()[1]);
    te->destroy(parent);
  }
  EXPECT_EQ(destroyed, 4);
}

}  // namespace
