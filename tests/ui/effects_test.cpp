/*
 * Steps claws, blink and sliding panel one frame at a time and sets the time scale by hand to show
 * which clock each one follows. Claws and panel stand still at scale 0 and go on when it returns
 * to 1, while the blink keeps running. Restarting, stopping and pressing again in mid-movement are
 * checked as well.
 */
#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "engine/graphic.h"
#include "game/ui/EffectScripts.h"
#include "game/ui/SmallControls.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

engine::Image* MakeImage(engine::Engine& e, engine::Object* parent, const char* name) {
  engine::Object* o = engine::create_ui_object(e, name, parent);
  auto* img = o->add_component<engine::Image>();
  img->type = engine::ImageType::filled;
  return img;
}

TEST(Claws, FillInThirdsOnGameTimeThenFadeOverTenFrames) {
  TestEngine te;
  engine::Canvas* c = engine::create_canvas(te.engine(), "c");
  engine::Object* o = engine::create_ui_object(te.engine(), "claws", &c->object());
  auto* claws = o->add_component<ClawsEffect>();
  claws->m_Claws = MakeImage(te.engine(), o, "a");
  claws->m_Claws2 = MakeImage(te.engine(), o, "b");
  te.step();
  claws->ShowClawsEffect();
  // One entry per frame: the second image starts only when the first is full, so it reads 1/3 on
  // the fourth frame and 1 on the sixth.
  const float first[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  const float second[] = {0.0f, 0.0f, 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
  for (int i = 0; i < 6; ++i) {
    te.step();
    EXPECT_NEAR(claws->m_Claws->fill_amount(), first[i], 1e-5f) << i;
    EXPECT_NEAR(claws->m_Claws2->fill_amount(), second[i], 1e-5f) << i;
  }
  // The fade: 0.9 at once, then a tenth less each frame.
  EXPECT_NEAR(claws->m_Claws->color.a, 0.9f, 1e-5f);
  // Three more frames take 0.9 down to 0.6.
  te.step(3);
  EXPECT_NEAR(claws->m_Claws->color.a, 0.6f, 1e-5f);
  // Stopping in mid-fade restores alpha 1 and empties the fill; the frames after it show that the
  // fade does not carry on.
  claws->StopClawsEffect();
  te.step(3);
  EXPECT_FLOAT_EQ(claws->m_Claws->color.a, 1.0f);
  EXPECT_FLOAT_EQ(claws->m_Claws2->fill_amount(), 0.0f);

  // Paused, the fill stands still.
  claws->ShowClawsEffect();
  te->time().time_scale = 0.0f;
  te.step(5);
  EXPECT_FLOAT_EQ(claws->m_Claws->fill_amount(), 0.0f);
  te->time().time_scale = 1.0f;
  te.step(3);
  EXPECT_NEAR(claws->m_Claws->fill_amount(), 1.0f, 1e-5f);
}

TEST(SpriteBlink, KeepsBlinkingWhilePausedAndRestartsAtZero) {
  TestEngine te;
  engine::Canvas* c = engine::create_canvas(te.engine(), "c");
  engine::Object* o = engine::create_ui_object(te.engine(), "blink", &c->object());
  auto* img = o->add_component<engine::Image>();
  auto* blink = o->add_component<SpriteBlink>();
  blink->img = img;
  te->time().time_scale = 0.0f;
  te.step(21);
  EXPECT_NEAR(img->color.a, 0.95f, 1e-4f);  // up to 1 in twenty steps, then down
  // Hiding and showing starts the blink over: one step gives 0.05, where going on from 0.95 would
  // give 0.9.
  o->set_active(false);
  o->set_active(true);
  te.step();
  EXPECT_NEAR(img->color.a, 0.05f, 1e-5f);
}

TEST(PanelControl, SlidesOnGameTimeAndIgnoresPressesMeanwhile) {
  TestEngine te;
  engine::Canvas* c = engine::create_canvas(te.engine(), "c");
  engine::Object* o = engine::create_ui_object(te.engine(), "panel", &c->object());
  auto* panel = o->add_component<PanelControl>();
  engine::Object* arrow = engine::create_ui_object(te.engine(), "arrow", o);
  panel->but_arrow = &engine::rect_of(*arrow);
  te.step(2);
  te->time().time_scale = 0.0f;
  panel->TogglePanel();
  // closed already flips when the slide starts, so a second press that got through would turn it
  // back to true.
  panel->TogglePanel();  // ignored
  EXPECT_FALSE(panel->closed);
  te.step(5);
  EXPECT_FLOAT_EQ(panel->pos->anchored_position().y, 0.0f);
  te->time().time_scale = 1.0f;
  // Ten frames of game time finish the slide; the five paused ones before did not count towards
  // it.
  te.step(10);
  EXPECT_FALSE(panel->isAnim);
  EXPECT_FLOAT_EQ(panel->pos->anchored_position().y, 570.0f);
  EXPECT_FLOAT_EQ(arrow->transform().local_scale.y, -1.0f);
}

}  // namespace
