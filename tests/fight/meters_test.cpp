// The combo label's slide and pulse, the enemy bar frame's open and closed
// shapes and its countdown bar, and the fury flames' lifetime per step.
#include <algorithm>
#include <memory>

#include "engine/canvas.h"
#include "engine/particles.h"
#include "game/combat/CardView.h"
#include "game/combat/CombatMeters.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/fight/fight_fixture.h"

namespace fight_test {
namespace {

// Turns 0 to 255 channels into the engine's 0 to 1 range, opaque. The tests compare tints with
// EXPECT_EQ, so the floats must match exactly, not just closely.
engine::Color Rgba8(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

class MetersTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    canvas = engine::create_canvas(te.engine(), "Canvas");
  }
  // Without a parent the object hangs directly under the canvas.
  engine::Object* Ui(const char* name, engine::Object* parent = nullptr) {
    return engine::create_ui_object(te.engine(), name, parent ? parent : &canvas->object());
  }

  engine::Canvas* canvas = nullptr;
};

// ----- combo label -----

class ComboTest : public MetersTest {
 protected:
  void SetUp() override {
    MetersTest::SetUp();
    engine::Object* o = Ui("combo");
    rect = &engine::rect_of(*o);
    // This is the hidden place, 350 to the left of the shown one at x = 0. It and the font size of
    // 30 are set before the step below, so that start() finds the label at rest.
    rect->set_anchored_position({-350.0f, 35.0f});
    label = o->add_component<engine::Text>();
    label->font_size = 30;
    combo = o->add_component<ComboControl>();
    combo->position = rect;
    combo->label = label;
    te.step();  // start()
  }
  float X() const { return rect->anchored_position().x; }
  // Frames until the slide has run out (at most `cap`).
  int StepUntilHidden(int cap = 200) {
    int n = 0;
    while (combo->isAnim && n < cap) {
      te.step();
      ++n;
    }
    return n;
  }

  engine::RectTransform* rect = nullptr;
  engine::Text* label = nullptr;
  ComboControl* combo = nullptr;
};

TEST_F(ComboTest, RiseWhileHiddenSlidesInHoldsAndOutWithoutAPulse) {
  combo->SetText("x1", true);  // start-up: the text only
  te.step(5);
  EXPECT_EQ(label->text, "x1");
  EXPECT_FALSE(combo->isAnim);
  EXPECT_EQ(X(), -350.0f);

  // Twice: at first, and again once the first slide has run out.
  for (int round = 0; round < 2; ++round) {
    // The second round shows that a finished slide leaves nothing behind: the timing, the resting
    // size and the colour must come out the same, and the tutorial is offered once more.
    combo->SetText("x1.5", false);
    EXPECT_EQ(label->text, "x1.5");
    EXPECT_TRUE(combo->isAnim);
    te.step(9);
    EXPECT_LT(X(), -1.0f) << round;
    te.step();  // the tenth update: in place, the tutorial is offered
    EXPECT_NEAR(X(), 0.0f, 1e-3f) << round;
    EXPECT_EQ(rect->anchored_position().y, 35.0f);
    EXPECT_EQ(std::count(TutorialManager::Instance()->offered.begin(), TutorialManager::Instance()->offered.end(), 9),
              round + 1);
    te.step(29);
    EXPECT_NEAR(X(), 0.0f, 1e-3f) << "holds 1 s";
    // The rest of the hold and ten updates out, the last of which ends it.
    const int out = StepUntilHidden();
    EXPECT_GE(out, 10) << round;
    EXPECT_LE(out, 12) << round;
    // A tenth of the 350 travel is 35, so the last drawn place may lie that far from the hidden
    // one.
    EXPECT_NEAR(X(), -350.0f, 35.1f);  // the last place shown, one step from the start
    EXPECT_EQ(label->font_size, 30) << "no pulse";
    EXPECT_EQ(label->color, (engine::Color{1, 1, 1, 1}));
  }
}

TEST_F(ComboTest, RiseDuringSlideOutTurnsBackInAndPulses) {
  combo->SetText("x1.5", false);
  // The sign of mult gives the direction, negative for out and positive for in. Three steps out
  // must take three steps back, which is why the label is in place again after the loop of three.
  te.step(10 + 30 + 3);  // in, hold, three steps out
  ASSERT_TRUE(combo->isAnim);
  ASSERT_LT(combo->mult, 0.0f);
  const float out_x = X();
  ASSERT_LT(out_x, -1.0f);

  combo->SetText("x2", false);
  EXPECT_GT(combo->mult, 0.0f);
  int max_size = 0;
  float last_x = out_x;
  for (int i = 0; i < 3; ++i) {
    te.step();
    EXPECT_GT(X(), last_x) << "back in";
    last_x = X();
    max_size = std::max(max_size, label->font_size);
  }
  EXPECT_NEAR(X(), 0.0f, 1e-3f);
  // The pulse runs while the label comes back and holds, so the largest size is gathered over both
  // loops. It must peak at 40 and be back at 30 by the end of these 30 steps.
  for (int i = 0; i < 30; ++i) {
    te.step();
    max_size = std::max(max_size, label->font_size);
    EXPECT_NEAR(X(), 0.0f, 1e-3f) << "holds again " << i;
  }
  EXPECT_EQ(max_size, 40);
  // The pulse ends on single-precision sums of 0.1: size 30 and (1, 0.9, 0.9).
  EXPECT_EQ(label->font_size, 30);
  EXPECT_FLOAT_EQ(label->color.r, 1.0f);
  EXPECT_NEAR(label->color.g, 0.9f, 1e-5f);
  EXPECT_NEAR(label->color.b, 0.9f, 1e-5f);
  EXPECT_LE(StepUntilHidden(), 12);
  EXPECT_FALSE(combo->isAnim);
}

TEST_F(ComboTest, PulseDuringTheHoldNeverPassesTheShownPlace) {
  combo->SetText("x1.5", false);
  // Ten steps in and five of the hold.
  te.step(15);  // holding
  combo->SetText("x2", false);
  int held = 0;
  for (int i = 0; i < 200 && combo->isAnim; ++i) {
    te.step();
    EXPECT_LE(X(), 1e-3f) << i;
    // Only steps after the second rise are counted. About 25 were left of the first hold, so more
    // than 50 cannot come from it alone.
    if (X() > -1e-3f) ++held;
  }
  EXPECT_FALSE(combo->isAnim);
  EXPECT_GT(held, 50) << "the hold starts again";
}

// ----- enemy bar frame -----

class FrameTest : public MetersTest {
 protected:
  void SetUp() override {
    MetersTest::SetUp();
    engine::Object* root = Ui("en_hp");
    frame = root->add_component<EnemyHPControl>();
    group = root->add_component<engine::CanvasGroup>();
    frame->obj = group;
    // The parts are handed over before the step that runs start(), which is expected to put them
    // into the closed shape.
    for (int i = 0; i < 2; ++i) frame->decors[static_cast<size_t>(i)] = &engine::rect_of(*Ui("decor", root));
    frame->bg = &engine::rect_of(*Ui("bg", root));
    for (const char* name : {"bar", "value"}) {
      graphics.push_back(Ui(name, root)->add_component<engine::Image>());
      frame->objs.push_back(graphics.back());
    }
    timer = Ui("timer", root);
    frame->m_timer = timer;
    te.step();  // start()
  }
  // The two ends mirror each other about the centre, closed at 80 either side with a width of 170,
  // open at 307 with 614. The exact comparison means an animation must finish on its end values,
  // not merely near them.
  void ExpectShape(float end, float width) {
    EXPECT_EQ(frame->decors[0]->anchored_position(), (engine::Vec2{-end, -39.5f}));
    EXPECT_EQ(frame->decors[1]->anchored_position(), (engine::Vec2{end, -39.5f}));
    EXPECT_EQ(frame->bg->size(), (engine::Vec2{width, 63.0f}));
  }
  // Checked apart from the group's alpha, because the two fade at different times: the graphics
  // come in last on opening and go out first on closing.
  void ExpectGraphicsAlpha(float alpha) {
    for (engine::Image* g : graphics) EXPECT_EQ(g->drawn_alpha(), alpha);
  }
  CardView* Card(int npc_id) {
    engine::Object* o = te->create_object("card");
    CardView* card = o->add_component<CardView>();
    card->set_enabled(false);  // only its id matters here
    card->npc_id = npc_id;
    gm->cur_enemy_view = card;
    return card;
  }

  EnemyHPControl* frame = nullptr;
  engine::CanvasGroup* group = nullptr;
  std::vector<engine::Image*> graphics;
  engine::Object* timer = nullptr;
};

// Opening runs in three stages: the group fades in while still closed, the frame spreads, then the
// graphics appear. Closing shrinks the frame while the graphics fade, and the group goes last.
TEST_F(FrameTest, ClosedAtFirstOpensAndCloses) {
  EXPECT_EQ(group->alpha, 0.0f);
  ExpectGraphicsAlpha(0.0f);
  ExpectShape(80.0f, 170.0f);

  frame->Open();
  EXPECT_FALSE(timer->active_self());
  te.step(2);  // fading in, still closed
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 1.0f);
  ExpectShape(80.0f, 170.0f);
  te.run_for(0.25);  // spread
  EXPECT_EQ(group->alpha, 1.0f);
  ExpectShape(307.0f, 614.0f);
  te.run_for(0.15);  // then the bar's graphics fade in
  ExpectGraphicsAlpha(1.0f);
  EXPECT_FALSE(timer->active_self()) << "not the self-detonating enemy";

  frame->Close();
  te.step(2);  // shrinking, the graphics fading out
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_LT(frame->bg->size().x, 614.0f);
  EXPECT_GT(frame->bg->size().x, 170.0f);
  EXPECT_LT(graphics[0]->drawn_alpha(), 1.0f);
  te.run_for(0.3);
  ExpectShape(80.0f, 170.0f);
  ExpectGraphicsAlpha(0.0f);
  EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(FrameTest, CountdownBarOnlyForTheSelfDetonatingEnemyOffABackLevel) {
  struct Case {
    int npc_id;
    bool back_level;
    bool shown;
  };
  const Case cases[] = {{9, false, true}, {9, true, false}, {3, false, false}};
  for (const Case& c : cases) {
    Card(c.npc_id);
    gm->back_level = c.back_level;
    // Open hides the countdown bar at once, so a shown bar half a second later means it was
    // brought back for this enemy. Starting from an active bar makes the hidden cases depend on
    // Open as well.
    timer->set_active(true);
    frame->Open();
    te.run_for(0.5);
    EXPECT_EQ(timer->active_self(), c.shown) << c.npc_id << " back " << c.back_level;
    frame->Close();
    te.run_for(0.5);
    EXPECT_EQ(timer->active_self(), c.shown) << "Close keeps it";
  }
  // The last case left the bar hidden; opening with no card must neither fail nor bring it up.
  gm->cur_enemy_view = nullptr;  // no card in play
  frame->Open();
  te.run_for(0.5);
  EXPECT_FALSE(timer->active_self());
}

// ----- fury flames -----

class FlamesTest : public MetersTest {
 protected:
  void SetUp() override {
    MetersTest::SetUp();
    engine::Object* o = te->create_object("user_fire");
    for (int i = 0; i < 2; ++i) {
      systems[i] = te->create_object("flame", o)->add_component<engine::ParticleSystem>();
      systems[i]->play();
    }
    material = std::make_shared<engine::Material>("flame");
    // Fields are the scene's: the flames wake once they are set.
    o->set_active(false);
    fire = o->add_component<UserFireController>();
    fire->materials.push_back(material);
    fire->particles = {systems[0], systems[1]};
    o->set_active(true);
    // Played again after the object was switched off and on, so the systems are running before a
    // fury starts and a stopped one can be put down to StartFury.
    for (auto* s : systems) s->play();
    te.step();
  }
  float Lifetime() const { return systems[1]->settings().start_lifetime.max; }
  engine::Color Tint() const { return material->get_color(engine::Material::kTintColor); }

  engine::ParticleSystem* systems[2] = {};
  engine::MaterialPtr material;
  UserFireController* fire = nullptr;
};

TEST_F(FlamesTest, FuryOfThirtyStepsBurnsDownToZeroAndNeverBelow) {
  const engine::Color calm = Rgba8(60, 134, 255);
  EXPECT_EQ(Tint(), calm);
  EXPECT_EQ(Lifetime(), 2.0f);

  fire->StartFury(30.0f);
  EXPECT_TRUE(systems[0]->is_stopped());
  EXPECT_TRUE(systems[1]->is_stopped());
  // StartFury only stops the systems; the fury tint and the restart follow a moment later, within
  // 0.15 s.
  te.run_for(0.15);
  EXPECT_EQ(Tint(), Rgba8(255, 112, 60));
  EXPECT_TRUE(systems[0]->is_playing());
  EXPECT_TRUE(systems[1]->is_playing());

  // Taken after the flames are lit, so only the draws made by SetStep are counted.
  const int draws = random.float_draws;
  for (int step = 1; step <= 32; ++step) {
    // The lifetime is drawn between 2.5 and 3 and scaled by the share of steps left: step 15 of 30
    // gives 1.25 to 1.5, step 30 gives 0. Steps 31 and 32 run past the end and must stay at 0
    // rather than go negative, yet each still makes its draw.
    fire->SetStep();
    const engine::MinMax& life = systems[1]->settings().start_lifetime;
    EXPECT_EQ(life.min, life.max) << "a drawn constant";
    const float left = static_cast<float>(std::max(30 - step, 0));
    EXPECT_GE(Lifetime(), 2.5f / 30.0f * left - 1e-5f) << step;
    EXPECT_LE(Lifetime(), 3.0f / 30.0f * left + 1e-5f) << step;
    if (step == 1) {
      EXPECT_GE(Lifetime(), 2.5f * 29.0f / 30.0f - 1e-5f);
      EXPECT_LE(Lifetime(), 3.0f * 29.0f / 30.0f + 1e-5f);
    }
    if (step >= 30) {
      EXPECT_EQ(Lifetime(), 0.0f) << step;
    }
  }
  EXPECT_EQ(random.float_draws - draws, 32) << "one draw per step";

  fire->StopFury();
  EXPECT_EQ(Tint(), calm);
  EXPECT_EQ(Lifetime(), 2.0f);
}

TEST_F(FlamesTest, FuryEndingBeforeItsFlamesAreLitStaysCalm) {
  fire->StartFury(1.0f);
  te.step();
  // The lighting is still pending here. If stopping did not cancel it, the fury tint would replace
  // the calm one during the 0.3 s below. The systems must also play again, though StartFury had
  // stopped them.
  fire->StopFury();
  te.run_for(0.3);
  EXPECT_EQ(Tint(), Rgba8(60, 134, 255));
  EXPECT_TRUE(systems[0]->is_playing());
  EXPECT_TRUE(systems[1]->is_playing());
}

// Scene parts are set by the builders; a widget without them animates nothing
// and fails nothing.
TEST_F(MetersTest, WidgetsWithoutTheirScenePartsDoNothing) {
  engine::Object* o = Ui("bare");
  ComboControl* combo = o->add_component<ComboControl>();
  EnemyHPControl* frame = o->add_component<EnemyHPControl>();
  // The resized lists hold null entries, so the widgets must cope with empty slots as well as with
  // unset pointers.
  frame->objs.resize(2);
  UserFireController* fire = o->add_component<UserFireController>();
  fire->materials.resize(1);
  fire->particles.resize(2);
  te.step();
  combo->SetText("x2", false);
  // The second rise comes while the slide is running, so the path with a pulse is also taken
  // without a label.
  combo->SetText("x3", false);
  frame->Open();
  frame->Close();
  fire->StartFury(3.0f);
  te.run_for(0.5);
  fire->SetStep();
  fire->StopFury();
  // A plain slide lasts about 50 steps: ten in, 30 held, ten out. The two waits together leave
  // time for it to finish even with no rectangle to move.
  te.run_for(2.0);
  EXPECT_FALSE(combo->isAnim) << "the slide ran its course";
  EXPECT_EQ(fire->count_steps, 1.0f);
}

}  // namespace
}  // namespace fight_test
