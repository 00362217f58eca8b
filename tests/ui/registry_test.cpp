/*
 * Tests how labels and progress bars are found by object name through GUIManager, and how a bar
 * moves its two layers. An object becomes known when its UIRegistrator registers it, and later
 * writes go to it by name. A bar's leading layer jumps to a new value while the trailing one
 * follows over a fixed number of steps, on game time or real time depending on the call. Hiding a
 * bar, pausing and setting a new value in mid-movement are the cases most likely to leave it
 * stuck.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/ui/GUIManager.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

// Plain pointers to the components of one bar, so tests can read both layers directly. It frees
// nothing, and the pointers are of use only while the test's engine lives.
struct Bar {
  ProgressBarControl* bar;
  PBControl* lead;
  PBControl* trail;
};

// A bar of two image layers under one object, named `name`.
Bar make_bar(engine::Engine& e, const std::string& name) {
  auto* root = e.create_object(name);
  auto* bar = root->add_component<ProgressBarControl>();
  auto layer = [&](const char* n) {
    auto* o = e.create_object(n, root);
    auto* image = o->add_component<engine::Image>();
    auto* pb = o->add_component<PBControl>();
    pb->foreground_image = image;
    return pb;
  };
  bar->foreground_1 = layer("lead");
  bar->foreground_2 = layer("trail");
  bar->label = root->add_component<engine::Text>();
  // This is what lets GUIManager find the bar under the root object's name; the two layers have no
  // registrator and are reached only through the bar.
  root->add_component<UIRegistrator>();
  return {bar, bar->foreground_1.get(), bar->foreground_2.get()};
}

engine::Text* make_label(engine::Engine& e, const std::string& name, const std::string& text) {
  auto* o = e.create_object(name);
  auto* label = o->add_component<engine::Text>();
  label->set_text(text);
  o->add_component<UIRegistrator>();
  return label;
}

struct RegistryTest : ::testing::Test {
  TestEngine t;
};

TEST_F(RegistryTest, FirstObjectOfANameIsTheOneWritten) {
  auto* first = make_label(t.engine(), "L_dust", "a");
  // The second object of the same name neither replaces the first nor shares its writes.
  auto* second = make_label(t.engine(), "L_dust", "b");
  GUIManager::Instance()->SetText("L_dust", "100");
  EXPECT_EQ(first->text, "100");
  EXPECT_EQ(second->text, "b");
  EXPECT_EQ(GUIManager::Instance()->GetText("L_dust"), "100");
}

TEST_F(RegistryTest, MissingNamesLogTheExactTextAndChangeNothing) {
  auto* label = make_label(t.engine(), "L_stage", "1");
  platform::LogCapture log;
  GUIManager::Instance()->SetText("L_nothing", "x");
  GUIManager::Instance()->SetTextColor("L_nothing", 1, 2, 3, 4);
  GUIManager::Instance()->SetProgress("PB_nothing", 0.5f, false);
  GUIManager::Instance()->SetProgress2("PB_nothing", 0.5f, "t", true);
  // SetText and SetTextColor log the same line once each, which makes 2. The two progress calls do
  // likewise.
  EXPECT_EQ(log.count("Label \"L_nothing\" not exist"), 2);
  EXPECT_EQ(log.count("Progress bar \"PB_nothing\" not exist"), 2);
  EXPECT_EQ(label->text, "1");
}

TEST_F(RegistryTest, ProgressWithTextSetsValueThenTextAndPlainFormsKeepTheText) {
  Bar b = make_bar(t.engine(), "PB_hp");
  b.bar->SetText("keep");
  GUIManager::Instance()->SetProgress("PB_hp", 0.25f, false);
  EXPECT_EQ(b.bar->label->text, "keep");
  EXPECT_FLOAT_EQ(b.lead->fillAmount(), 0.25f);
  // The form with a text argument replaces the label, whereas the call above left "keep" in place.
  GUIManager::Instance()->SetProgress("PB_hp", 0.5f, "50", false);
  EXPECT_EQ(b.bar->label->text, "50");
  EXPECT_FLOAT_EQ(b.trail->fillAmount(), 0.5f);
}

TEST_F(RegistryTest, ColourComesAsFourBytes) {
  auto* label = make_label(t.engine(), "L_x", "");
  // Each byte is divided by 255, so 51 becomes 0.2.
  GUIManager::Instance()->SetTextColor("L_x", 255, 0, 51, 255);
  EXPECT_EQ(label->get_color(), (engine::Color{1.0f, 0.0f, 0.2f, 1.0f}));
}

TEST_F(RegistryTest, HiddenObjectsRegisterOnlyThroughTheTuner) {
  auto* hidden = t->create_object("window");
  // The object is hidden before the registrator is added, so it does not register by itself.
  hidden->set_active(false);
  auto* label = hidden->add_component<engine::Text>();
  hidden->add_component<UIRegistrator>();
  EXPECT_EQ(GUIManager::Instance()->FindLabel("window"), nullptr);
  auto* tuner = t->create_object("tuner");
  // The tuner registers its list when it becomes active, so it stays inactive until the list is
  // filled.
  tuner->set_active(false);
  tuner->add_component<UITuner>()->first_register_objs.push_back(hidden);
  tuner->set_active(true);
  EXPECT_EQ(GUIManager::Instance()->FindLabel("window"), label);
}

struct BarTest : RegistryTest {
  Bar b;
  void SetUp() override {
    b = make_bar(t.engine(), "PB_test");
    t.step();
  }
};

TEST_F(BarTest, WithoutAnimationBothLayersJump) {
  b.bar->SetValue(0.5f, false);
  EXPECT_FLOAT_EQ(b.lead->fillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(b.trail->fillAmount(), 0.5f);
  EXPECT_FALSE(b.bar->isAnim);
  // -1 in both fields stands for a bar that was never set. Even an animated call then puts the
  // trail straight at 0.8, as there is no earlier value to move from.
  b.bar->value = -1.0f;
  b.bar->old_value = -1.0f;
  b.bar->SetValue(0.8f, true);  // a fresh bar starts where it is set
  EXPECT_FLOAT_EQ(b.trail->fillAmount(), 0.8f);
}

TEST_F(BarTest, TrailFollowsInTenGameTimeSteps) {
  b.bar->SetValue(0.8f, false);
  b.bar->SetValue(0.5f, true);
  EXPECT_FLOAT_EQ(b.lead->fillAmount(), 0.5f);
  std::vector<float> trail;
  // The way from 0.8 to 0.5 is 0.3, or 0.03 a step: 0.77, 0.74 and so on to 0.5 at index 9. The
  // two extra steps show that the trail stays there.
  for (int i = 0; i < 12; ++i) {
    t.step();
    trail.push_back(b.trail->fillAmount());
  }
  EXPECT_NEAR(trail[0], 0.77f, 1e-5f);
  EXPECT_NEAR(trail[1], 0.74f, 1e-5f);
  EXPECT_NEAR(trail[9], 0.5f, 1e-5f);
  EXPECT_FALSE(b.bar->isAnim);
  EXPECT_FLOAT_EQ(b.bar->old_value, 0.5f);
}

TEST_F(BarTest, RealTimeTrailRunsWhilePausedAndGameTimeTrailWaits) {
  t->time().time_scale = 0.0f;
  b.bar->SetValue(1.0f, false);
  // SetValue2 moves the trail on real time in twenty steps, so at time scale 0 it is still busy
  // after 19 and done after one more.
  b.bar->SetValue2(0.0f, true);
  t.step(19);
  EXPECT_TRUE(b.bar->isAnim);
  t.step();
  EXPECT_FALSE(b.bar->isAnim);
  EXPECT_NEAR(b.trail->fillAmount(), 0.0f, 1e-5f);

  b.bar->SetValue(1.0f, true);
  // SetValue's trail counts game time: thirty paused frames do not move it, and ten after the
  // pause complete it.
  t.step(30);
  EXPECT_TRUE(b.bar->isAnim);
  EXPECT_FLOAT_EQ(b.trail->fillAmount(), 0.0f);
  t->time().time_scale = 1.0f;
  t.step(10);
  EXPECT_FALSE(b.bar->isAnim);
}

TEST_F(BarTest, NewValueDuringTheTrailEndsOnTheNewest) {
  b.bar->SetValue(1.0f, false);
  b.bar->SetValue(0.5f, true);
  t.step(3);
  b.bar->SetValue(0.2f, true);
  EXPECT_FLOAT_EQ(b.lead->fillAmount(), 0.2f);
  // Three steps before the new value and seven after make the usual ten: the running trail changes
  // its target and does not start its count again.
  t.step(7);
  EXPECT_NEAR(b.trail->fillAmount(), 0.2f, 1e-5f);
}

TEST_F(BarTest, HiddenBarShowsItsNewestValueWhenShownAndIsNotLeftBusy) {
  b.bar->SetValue(1.0f, false);
  b.bar->SetValue(0.4f, true);
  t.step(2);
  b.bar->object().set_active(false);
  // Hiding cuts the trail off, so the busy flag has to be cleared here. Left set, it would never
  // fall, and later animated values could find the bar still busy.
  EXPECT_FALSE(b.bar->isAnim);
  b.bar->SetValue(0.3f, true);
  b.bar->object().set_active(true);
  // A value set while hidden is shown in full at once, without a trail from the old one.
  EXPECT_FLOAT_EQ(b.trail->fillAmount(), 0.3f);
  b.bar->SetValue(0.1f, true);
  EXPECT_TRUE(b.bar->isAnim);
}

TEST(PBControlTest, FillIsClampedAndRectBarsScaleTheirWidth) {
  TestEngine t;
  auto* o = t->create_object("layer");
  auto* pb = o->add_component<PBControl>();
  auto* image = o->add_component<engine::Image>();
  pb->foreground_image = image;
  pb->fillAmount(1.3f);
  EXPECT_FLOAT_EQ(image->fill_amount(), 1.0f);
  pb->fillAmount(-0.2f);
  EXPECT_FLOAT_EQ(image->fill_amount(), 0.0f);

  auto* rect = t->create_object("rect")->add_component<engine::RectTransform>();
  // Type 1 scales a rectangle and not an image's fill. foreground_size is the size at full value,
  // so 0.25 of 200 gives a width of 50, and the height stays 20.
  pb->type = 1;
  pb->foreground_rect = rect;
  pb->foreground_size = {200.0f, 20.0f};
  pb->fillAmount(0.25f);
  EXPECT_FLOAT_EQ(rect->size_delta().x, 50.0f);
  EXPECT_FLOAT_EQ(rect->size_delta().y, 20.0f);
}

}  // namespace
