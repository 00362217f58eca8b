// The fight's floating texts: the damage pool's ring and looks by kind, the
// rise on game time, and the change and price texts on real time.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/text.h"
#include "game/combat/DamagePool.h"
#include "game/combat/FloatingTexts.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_engine.h"

namespace fight_test {
namespace {

// Drives three pools of floating texts and checks where each text stands, how it looks and when it
// goes. A pool makes a new text from its template function until it is full, then goes round its
// texts from the first, with cur pointing at the next one to reuse. The expected looks are built
// here from 0 to 255 channels, as the engine's colours run from 0 to 1. The fixture wires the
// templates to the pools and scripts the random source that gives damage texts their sideways
// position, and the tests step the engine frame by frame to follow the movement.
constexpr engine::Color Rgba(int r, int g, int b, int a) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}
const engine::Color kResetColor = Rgba(255, 255, 225, 255);
const engine::Color kResetOutline = Rgba(51, 51, 51, 136);
const engine::Color kTemplateColor = Rgba(10, 20, 30, 255);
const engine::Color kTemplateOutline = Rgba(1, 2, 3, 4);
// Unlike the sizes 40, 50 and 70 that a reuse sets, so a leftover template size is noticed.
constexpr int kTemplateSize = 60;
// Shown for kind 2 in place of the text passed in.
const char* const kMiss = "Противник уклонился";

// A template whose look differs from the reset look, so a reuse shows.
engine::Object* DamageText(engine::Engine& e, engine::Object* parent) {
  engine::Object* o = e.create_object("damage text", parent);
  auto* text = o->add_component<engine::Text>();
  text->font_size = kTemplateSize;
  text->color = kTemplateColor;
  text->effect = engine::TextEffect::outline;
  text->effect_color = kTemplateOutline;
  o->add_component<DamageView>();
  return o;
}
engine::Object* ChangeText(engine::Engine& e, engine::Object* parent) {
  engine::Object* o = e.create_object("change text", parent);
  o->add_component<engine::Text>();
  o->add_component<ChangeHPStaminaView>();
  return o;
}
// The price text moves a child label.
engine::Object* PriceText(engine::Engine& e, engine::Object* parent) {
  engine::Object* o = e.create_object("price text", parent);
  // The text sits on the child rather than on the object that carries CostSouls, so the view has
  // to find it below itself.
  e.create_object("label", o)->add_component<engine::Text>();
  o->add_component<CostSouls>();
  return o;
}

class FloatingTextsTest : public ::testing::Test {
 public:
  FloatingTextsTest() {
    te->set_random(&random);
    damage = te->create_object("damage pool")->add_component<DamagePool>();
    // The template is a function that the pool calls with the engine and a parent; null means that
    // no text can be made.
    damage->dmg_obj = DamageText;
    changes = te->create_object("change pool")->add_component<ChangeHPStaminaPool>();
    changes->obj = ChangeText;
    prices = te->create_object("price pool")->add_component<SoulsCostPool>();
    prices->obj = PriceText;
  }
  // Gives the engine its own random source back before the scripted one is destroyed with the
  // fixture.
  ~FloatingTextsTest() override { te->set_random(&te.random()); }

  static engine::Vec2 At(const engine::Ref<engine::RectTransform>& pos) { return pos->anchored_position(); }
  // The ids of the tutorials offered so far. Returned by reference, so a test can clear the list
  // between cases.
  std::vector<int>& Offered() { return TutorialManager::Instance()->offered; }

  testing_support::TestEngine te;
  testing_support::ScriptedRandom random;
  DamagePool* damage = nullptr;
  ChangeHPStaminaPool* changes = nullptr;
  SoulsCostPool* prices = nullptr;
};

TEST_F(FloatingTextsTest, TheHundredAndFirstDamageTextReusesTheFirstInTheResetLook) {
  damage->AddDamage("1", 0);
  DamageView* first = damage->pool[0].get();
  // A new text keeps the template's look.
  EXPECT_EQ(first->text->font_size, kTemplateSize);
  EXPECT_EQ(first->text->color.r, kTemplateColor.r);
  EXPECT_EQ(first->text->effect_color, kTemplateOutline);
  EXPECT_EQ(&first->object().transform().parent()->object(), &damage->object());
  // Together with the first text this makes 100, the full pool. cur is still 0, as creating texts
  // does not leave it moved on.
  for (int i = 1; i < 100; ++i) damage->AddDamage(std::to_string(i), 4);
  ASSERT_EQ(damage->pool.size(), 100u);
  EXPECT_EQ(damage->cur, 0);
  // Taken with the pool full: an equal count afterwards proves that the next text was reused and
  // not created.
  const size_t objects = te->object_count();

  damage->AddDamage("101", 0);
  EXPECT_EQ(te->object_count(), objects);
  EXPECT_EQ(damage->pool.size(), 100u);
  EXPECT_EQ(damage->cur, 1);
  EXPECT_EQ(first->text->get_text(), "101");
  EXPECT_EQ(first->text->font_size, 50);
  EXPECT_EQ(first->text->color, kResetColor);
  EXPECT_EQ(first->text->effect, engine::TextEffect::outline);
  EXPECT_EQ(first->text->effect_color, kResetOutline);
  EXPECT_TRUE(first->text->enabled());

  // The ring wraps: the 200th reuses the last, the 201st the first again.
  for (int i = 0; i < 99; ++i) damage->AddDamage("x", 0);
  EXPECT_EQ(damage->cur, 0);
  damage->AddDamage("again", 0);
  EXPECT_EQ(first->text->get_text(), "again");
}

TEST_F(FloatingTextsTest, AReusedTextTakesTheLookOfItsKind) {
  struct Case {
    int kind;
    const char* shown;
    int size;
    engine::Color color;
    engine::Color outline;
    int lane;
    float y0;
  };
  const Case cases[] = {
      {0, "12", 50, kResetColor, kResetOutline, 0, 0.0f},
      {1, "12", 70, kResetColor, Rgba(205, 0, 0, 136), 0, 0.0f},
      {2, kMiss, 40, kResetColor, kResetOutline, 0, 0.0f},
      {3, "12", 50, Rgba(251, 198, 59, 255), Rgba(205, 0, 0, 136), 1, -45.0f},
      {4, "12", 50, Rgba(206, 227, 255, 255), Rgba(15, 56, 204, 136), 2, -90.0f},
      {5, "12", 50, Rgba(108, 242, 126, 255), Rgba(0, 94, 26, 136), 3, -135.0f},
      {6, "12", 50, Rgba(255, 255, 217, 255), Rgba(90, 96, 0, 136), 4, -180.0f},
      {7, "12", 50, kResetColor, kResetOutline, 0, 0.0f},
  };
  // One text, so every call after the first is a reuse.
  damage->pool_size = 1;
  // Creates the one text with a critical look, so the first case already has something to reset.
  damage->AddDamage("first", 1);
  DamageView* view = damage->pool[0].get();
  for (const Case& c : cases) {
    // The critical text above and the case of kind 1 each offer a tutorial, which must not count
    // for the next case.
    Offered().clear();
    // The next draw becomes the x of the text, while its y comes from the lane: lane × -45, so
    // lane 3 starts at -135.
    random.floats.push_back(-33.0f);
    damage->AddDamage("12", c.kind);
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(damage->pool.size(), 1u);
    EXPECT_EQ(view->text->get_text(), c.shown);
    EXPECT_EQ(view->text->font_size, c.size);
    EXPECT_EQ(view->text->color.r, c.color.r);
    EXPECT_EQ(view->text->color.g, c.color.g);
    EXPECT_EQ(view->text->color.b, c.color.b);
    EXPECT_EQ(view->text->effect_color, c.outline);
    EXPECT_EQ(view->type, c.lane);
    EXPECT_EQ(At(view->pos), engine::Vec2(-33.0f, c.y0));
    // The rise covers 300 units straight up from the start, whatever the lane.
    EXPECT_EQ(view->end_pos, engine::Vec3(-33.0f, c.y0 + 300.0f, 0.0f));
    // A critical text offers tutorial 2; the other kinds offer none.
    EXPECT_EQ(Offered(), c.kind == 1 ? std::vector<int>{2} : std::vector<int>{});
  }
}

TEST_F(FloatingTextsTest, OneTapsPartsStandInLanesBelowEachOther) {
  random.floats = {5.0f, -70.0f, 80.0f};
  damage->AddDamage("100", 0);
  damage->AddDamage("20", 3);
  damage->AddDamage("30", 4);
  ASSERT_EQ(damage->pool.size(), 3u);
  const float xs[] = {5.0f, -70.0f, 80.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(damage->pool[i]->type, i);
    EXPECT_EQ(At(damage->pool[i]->pos), engine::Vec2(xs[i], -45.0f * static_cast<float>(i)));
  }
  // One draw for each text, its x. The lanes are fixed by kind, so the texts of a tap do not
  // overlap in height.
  EXPECT_EQ(random.float_draws, 3);
}

TEST_F(FloatingTextsTest, TheRiseRunsOnGameTimeAndEndsAfterAboutOnePointFifteenSeconds) {
  random.floats.push_back(25.0f);
  damage->AddDamage("9", 0);
  DamageView* view = damage->pool[0].get();
  te.step(10);
  const engine::Vec2 mid = At(view->pos);
  const engine::Color col = view->text->color;
  EXPECT_EQ(mid.x, 25.0f);
  EXPECT_GT(mid.y, 0.0f);
  EXPECT_LT(col.a, 1.0f);

  // Paused: nothing moves or fades, whatever real time passes.
  te->time().time_scale = 0.0f;
  te.step(90);
  EXPECT_EQ(At(view->pos), mid);
  EXPECT_EQ(view->text->color, col);
  EXPECT_TRUE(view->text->enabled());

  te->time().time_scale = 1.0f;
  // Starts at the ten frames already played and leaves out the paused ones, so the product with dt
  // is game time. The bound of 100 ends the loop should the text never hide.
  int frames = 10;
  while (view->text->enabled() && frames < 100) {
    te.step();
    ++frames;
  }
  const double game_time = frames * te.dt();
  EXPECT_GT(game_time, 1.1);
  EXPECT_LT(game_time, 1.2);
  const engine::Vec2 last = At(view->pos);
  // The text is hidden before it gets to its end position: between 240 and 255 of the 300 units,
  // with about 0.7 of its opacity left.
  EXPECT_GE(last.y, 0.8f * 300.0f);
  EXPECT_LT(last.y, 0.85f * 300.0f);
  EXPECT_NEAR(view->text->color.a, 0.7f, 0.01f);
  EXPECT_EQ(view->text->color.r, kTemplateColor.r);
  // The position must stay put once the text is hidden, which shows that the rise itself has
  // ended.
  te.step(30);
  EXPECT_EQ(At(view->pos), last);
}

// A reuse does not stop the running rise: whichever ends first hides the text.
TEST_F(FloatingTextsTest, AReuseDuringARiseIsHiddenWhenTheFirstRiseEnds) {
  damage->pool_size = 1;
  damage->AddDamage("1", 0);
  DamageView* view = damage->pool[0].get();
  te.step(20);
  damage->AddDamage("2", 0);
  // 20 + 13 = 33 frames since the first start. The next frame ends the first rise and hides the
  // text, although the second rise is just 14 frames old.
  te.step(13);
  EXPECT_TRUE(view->text->enabled());
  te.step();
  EXPECT_FALSE(view->text->enabled());
}

TEST_F(FloatingTextsTest, ChangeAndPriceTextsSlideOnRealTimeDuringAPause) {
  struct Case {
    const char* name;
    std::function<std::pair<engine::Text*, engine::RectTransform*>(FloatingTextsTest&)> fire;
    const char* shown;
    engine::Color color;  // a == 0: not checked
    float from, to;
    bool tutorial;
  };
  const Case cases[] = {
      {"hp gain",
       [](FloatingTextsTest& f) {
         f.changes->ChangeHPStaminaPoints("5", true, true);
         // While the pool has free places a new text goes to the end, so back() is the one just
         // fired.
         ChangeHPStaminaView* v = f.changes->pool.back().get();
         return std::pair{v->text.get(), v->pos.get()};
       },
       "+5", Rgba(98, 216, 41, 255), -311.0f, -228.0f, true},
      {"stamina loss",
       [](FloatingTextsTest& f) {
         f.changes->ChangeHPStaminaPoints("100", false, false);
         ChangeHPStaminaView* v = f.changes->pool.back().get();
         return std::pair{v->text.get(), v->pos.get()};
       },
       "-100", Rgba(251, 0, 0, 255), -365.0f, -448.0f, true},
      {"price",
       [](FloatingTextsTest& f) {
         f.prices->TakeSouls("-75");
         CostSouls* v = f.prices->pool.back().get();
         return std::pair{v->text.get(), v->pos.get()};
       },
       "-75", Rgba(0, 0, 0, 0), -311.0f, -394.0f, false},
  };
  // With game time stopped, movement can come from real time alone.
  te->time().time_scale = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Offered().clear();
    auto [text, pos] = c.fire(*this);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_text(), c.shown);
    if (c.color.a > 0.0f) {
      EXPECT_EQ(text->color, c.color);
    }
    EXPECT_EQ(pos->anchored_position(), engine::Vec2(110.0f, c.from));
    // A slide lasts 20 frames, so 19 of them cover 95 %: from -311 to -228 the text stands at
    // -232.15.
    te.step(19);
    EXPECT_TRUE(text->enabled());
    EXPECT_NEAR(pos->anchored_position().y, c.from + (c.to - c.from) * 0.95f, 1e-3f);
    // The tutorial is offered when the slide ends, not when the text appears, so the list is still
    // empty here.
    EXPECT_TRUE(Offered().empty());
    te.step();
    EXPECT_FALSE(text->enabled());
    EXPECT_EQ(pos->anchored_position(), engine::Vec2(110.0f, c.to));
    EXPECT_EQ(Offered(), c.tutorial ? std::vector<int>{10} : std::vector<int>{});
  }
}

TEST_F(FloatingTextsTest, ChangeAndPriceRingsMoveOnlyAfterAReuse) {
  for (int i = 0; i < 10; ++i) {
    changes->ChangeHPStaminaPoints(std::to_string(i), true, i % 2 == 0);
    // Filling the ten places leaves cur at 0. The eleventh text takes place 0 and is the first to
    // move it on.
    EXPECT_EQ(changes->cur, 0);
  }
  changes->ChangeHPStaminaPoints("eleventh", false, true);
  ASSERT_EQ(changes->pool.size(), 10u);
  EXPECT_EQ(changes->pool[0]->text->get_text(), "-eleventh");
  EXPECT_EQ(changes->cur, 1);

  for (int i = 0; i < 50; ++i) {
    prices->TakeSouls(std::to_string(i));
    EXPECT_EQ(prices->cur, 0);
  }
  prices->TakeSouls("51st");
  prices->TakeSouls("52nd");
  ASSERT_EQ(prices->pool.size(), 50u);
  EXPECT_EQ(prices->pool[0]->text->get_text(), "51st");
  EXPECT_EQ(prices->pool[1]->text->get_text(), "52nd");
  // Place 2 still holds the third price, as just two of the fifty have been reused.
  EXPECT_EQ(prices->pool[2]->text->get_text(), "2");
  EXPECT_EQ(prices->cur, 2);
}

TEST_F(FloatingTextsTest, PoolsWithoutTemplatesShowNothing) {
  damage->dmg_obj = nullptr;
  changes->obj = nullptr;
  prices->obj = nullptr;
  Offered().clear();
  const size_t objects = te->object_count();
  damage->AddDamage("1", 1);
  changes->ChangeHPStaminaPoints("1", true, true);
  prices->TakeSouls("-1");
  // Runs past the length of a slide, so an offer made at its end would have shown up by now.
  te.step(40);
  EXPECT_EQ(te->object_count(), objects);
  EXPECT_TRUE(damage->pool.empty() && changes->pool.empty() && prices->pool.empty());
  // The critical damage text offers its tutorial even without a template. The change text does
  // not, since there is no slide to end.
  EXPECT_EQ(Offered(), std::vector<int>{2});
}

}  // namespace
}  // namespace fight_test
