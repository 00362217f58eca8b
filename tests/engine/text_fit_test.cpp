// Text fitting: wrapping within the rect's width and shrinking until the text
// fits, in Latin, Cyrillic and CJK, answered without drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "tests/support/input_helpers.h"
#include "tests/support/test_engine.h"

namespace {

using engine::HorizontalOverflow;
using engine::Vec2;
using testing_support::headless;

class TextFitTest : public ::testing::Test {
 public:
  TextFitTest() { canvas = engine::create_canvas(te.engine(), "Canvas"); }

  engine::Text* label(Vec2 size, std::string text, int font_size = 28) {
    auto* o = engine::create_ui_object(te.engine(), "label", &canvas->object());
    engine::rect_of(*o).set_size_delta(size);
    auto* t = o->add_component<engine::Text>();
    t->text = std::move(text);
    t->font_size = font_size;
    return t;
  }
  // The width of one unwrapped line at that size.
  float width_of(const std::string& text, int font_size = 28) {
    engine::Text* t = label({10, 10}, text, font_size);
    const float w = t->preferred_width();
    te->destroy(&t->object());
    return w;
  }
  // Whether the text fits the rect at exactly that size, shrinking off.
  bool fits_at(const engine::Text& like, int font_size) {
    engine::Text* t = label(engine::rect_of(like.object()).size(), like.text, font_size);
    t->horizontal_overflow = like.horizontal_overflow;
    const bool fits = t->fits();
    te->destroy(&t->object());
    return fits;
  }

  testing_support::TestEngine te;
  engine::Canvas* canvas;
};

TEST_F(TextFitTest, WrapBreaksBetweenWordsAndBetweenCjkCharactersWithinTheWidth) {
  struct Case {
    const char* text;
    const char* first_line;  // the rect is just wide enough for it
    std::vector<std::string> lines;
    bool fits;
  } cases[] = {
      {"one two three", "one two", {"one two", "three"}, true},
      {"один два три", "один два", {"один два", "три"}, true},
      {"你好世界和平", "你好世", {"你好世", "界和平"}, true},
      // A closing mark never starts a line: the break moves one character back.
      {"こんにちは。世界", "こんにちは", {"こんにち", "は。世界"}, true},
      // A word longer than the line is cut where it must be, and does not fit.
      {"Supercalifragilistic", "Super", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const float width = width_of(c.first_line) + 0.5f;
    engine::Text* t = label({width, 400}, c.text);
    std::vector<std::string> lines = t->line_texts();
    if (!c.lines.empty()) {
      EXPECT_EQ(lines, c.lines);
    }
    EXPECT_GT(lines.size(), 1u);
    EXPECT_EQ(t->fits(), c.fits);
    EXPECT_EQ(t->fitted_font_size(), 28);
    for (const std::string& line : lines) EXPECT_LE(width_of(line), width + 1e-3f) << line;
  }
}

TEST_F(TextFitTest, ShrinkKeepsAOneLineLabelOnOneLineAtTheLargestSizeThatFits) {
  for (const char* text : {"Settings and more", "Настройки и прочее", "设置和其他选项", "設定とその他"}) {
    SCOPED_TRACE(text);
    const float full = width_of(text);
    engine::Text* t = label({full * 0.5f, 80}, text);
    t->horizontal_overflow = HorizontalOverflow::overflow;
    EXPECT_FALSE(t->fits());
    t->shrink_to_fit = true;
    t->min_font_size = 8;
    EXPECT_TRUE(t->fits());
    EXPECT_EQ(t->line_count(), 1);
    const int size = t->fitted_font_size();
    EXPECT_LT(size, 28);
    EXPECT_GE(size, 12);  // about half the size for half the width
    EXPECT_LE(width_of(text, size), full * 0.5f + 1e-3f);
    EXPECT_FALSE(fits_at(*t, size + 1));
    // A floor above what it needs: it stops there and says it does not fit.
    t->min_font_size = size + 3;
    EXPECT_EQ(t->fitted_font_size(), size + 3);
    EXPECT_FALSE(t->fits());
    // A floor above the size itself never grows the text.
    t->min_font_size = 40;
    EXPECT_EQ(t->fitted_font_size(), 28);
  }
}

TEST_F(TextFitTest, ShrinkMakesWrappedTextFitTheHeightWithNoWordCut) {
  struct Case {
    const char* text;
    Vec2 rect;
  } cases[] = {
      {"Every blow you strike wakes the forest a little more", {300, 90}},
      {"Каждый удар пробуждает лес ещё немного сильнее", {300, 90}},
      {"你的每一次攻击都会让森林更加苏醒一点点", {200, 70}},
      {"Unbelievably", {120, 200}},  // one word wider than the line: shrinks until it is whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Text* t = label(c.rect, c.text);
    EXPECT_FALSE(t->fits());
    t->shrink_to_fit = true;
    t->min_font_size = 6;
    ASSERT_TRUE(t->fits());
    const int size = t->fitted_font_size();
    EXPECT_LT(size, 28);
    EXPECT_FALSE(fits_at(*t, size + 1));
    for (const std::string& line : t->line_texts()) EXPECT_LE(width_of(line, size), c.rect.x + 1e-3f) << line;
  }
}

TEST_F(TextFitTest, FittingIsAnsweredWithoutDrawingAndTagsShrinkInProportion) {
  headless(te.engine()).set_draw_enabled(false);
  engine::Text* t = label({200, 60}, "<size=56>Big</size> and small");
  t->horizontal_overflow = HorizontalOverflow::overflow;
  t->shrink_to_fit = true;
  t->min_font_size = 4;
  EXPECT_TRUE(t->fits());
  const int size = t->fitted_font_size();
  EXPECT_LT(size, 28);
  EXPECT_EQ(t->line_texts(), std::vector<std::string>{"Big and small"});
  // The same answer once drawn, at another window size: layout is in canvas units.
  headless(te.engine()).set_draw_enabled(true);
  headless(te.engine()).set_window_size(900, 700);
  te.step();
  EXPECT_EQ(t->fitted_font_size(), size);
  EXPECT_TRUE(t->fits());
  // Empty text fits any rect.
  t->text = "";
  engine::rect_of(t->object()).set_size_delta({0, 0});
  EXPECT_TRUE(t->fits());
}

TEST_F(TextFitTest, KerningMovesTheCharacterItBelongsTo) {
  headless(te.engine()).set_window_size(750, 1334);  // one unit per pixel
  const float pair = width_of("Ta", 100), t_alone = width_of("T", 100), a_alone = width_of("a", 100);
  if (std::abs(pair - t_alone - a_alone) < 3.0f) GTEST_SKIP() << "the font does not kern this pair";
  // The left edge of the 'a' glyph, drawn alone and after a 'T'.
  auto left_of_last_glyph = [&](const char* text) {
    engine::Text* t = label({700, 200}, text, 100);
    te.step();
    const auto& list = headless(te.engine()).draw_list();
    const auto* item = list.items_of(&t->object()).at(0);
    const uint32_t last = item->first_index + item->index_count - 6;
    float left = 1e9f;
    for (uint32_t i = last; i < last + 6; ++i) left = std::min(left, list.vertex_at(i).position.x);
    te->destroy(&t->object());
    return left;
  };
  EXPECT_NEAR(left_of_last_glyph("Ta") - left_of_last_glyph("a"), pair - a_alone, 1.0f);
}

}  // namespace
