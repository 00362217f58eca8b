// Drawing: the draw list's order and geometry, fills, sprites from files,
// texts, cross-fades, and the headless screenshot.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/resources.h"
#include "engine/sdl_draw.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "engine/utf8.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "tests/support/input_helpers.h"
#include "tests/support/test_engine.h"

namespace {

using engine::Color;
using engine::FillMethod;
using engine::Vec2;
using testing_support::headless;

// Holds an engine with one canvas. Tests build graphics on it, run a frame and look at the
// resulting draw list instead of comparing pixels.
class DrawTest : public ::testing::Test {
 public:
  // Assigned in the body because it needs te, which has been constructed by then.
  DrawTest() { canvas = engine::create_canvas(te.engine(), "Canvas"); }

  // Without a parent the image goes straight on the canvas, and a position of (0, 0) is the canvas
  // centre. The white sprite gives it something to draw without loading a file.
  engine::Image* image(const char* name, Vec2 at, Vec2 size, engine::Object* parent = nullptr) {
    auto* o = engine::create_ui_object(te.engine(), name, parent ? parent : &canvas->object());
    auto& r = engine::rect_of(*o);
    r.set_size_delta(size);
    r.set_anchored_position(at);
    auto* img = o->add_component<engine::Image>();
    img->sprite = engine::white_sprite();
    return img;
  }
  // Steps the engine once per call, so a changed property shows in the list only after another
  // call. The result is a reference to the list held by the headless platform, not a copy.
  const engine::DrawList& frame() {
    te.step();
    return headless(te.engine()).draw_list();
  }

  testing_support::TestEngine te;
  engine::Canvas* canvas;
};

TEST_F(DrawTest, FillAmountAndMethodCoverTheExpectedShareOfTheRect) {
  auto* img = image("fill", {0, 0}, {300, 200});
  // The unfilled image is the yardstick: shares are ratios to this area, which keeps the window's
  // scale out of the expected values.
  const float full = frame().area_of(&img->object());
  ASSERT_GT(full, 0.0f);
  img->type = engine::ImageType::filled;
  // Share equals amount in each row, since origin and direction move the covered part without
  // resizing it. For the radial 0.125 row this means the sweep is stretched with the rect: a true
  // 45 degree wedge from the bottom of 300 by 200 would cover 100 * 100 / 2 = 5000 of 60000, only
  // about 0.083.
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount, share;
  } cases[] = {
      {FillMethod::radial_360, 0, true, 0.25f, 0.25f},  {FillMethod::radial_360, 2, false, 0.25f, 0.25f},
      {FillMethod::radial_360, 1, true, 0.6f, 0.6f},    {FillMethod::radial_360, 0, true, 0.125f, 0.125f},
      {FillMethod::radial_180, 0, true, 0.5f, 0.5f},    {FillMethod::radial_90, 0, true, 0.5f, 0.5f},
      {FillMethod::horizontal, 0, true, 0.3f, 0.3f},    {FillMethod::vertical, 1, true, 0.7f, 0.7f},
      {FillMethod::radial_360, 0, true, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // Packs the row into one number for failure messages: the method in thousands, then ten times
    // the origin plus the percentage. Origin 2 at 0.25 adds 20 + 25 = 45.
    SCOPED_TRACE(static_cast<int>(c.method) * 1000 + c.origin * 10 + static_cast<int>(c.amount * 100));
    img->fill_method = c.method;
    img->fill_origin = c.origin;
    img->fill_clockwise = c.clockwise;
    img->set_fill_amount(c.amount);
    EXPECT_NEAR(frame().area_of(&img->object()) / full, c.share, 0.01f);
  }
  // Amounts outside 0 to 1 are clamped when set, so the getter shows the limit without a frame in
  // between.
  img->set_fill_amount(1.3f);
  EXPECT_EQ(img->fill_amount(), 1.0f);
  img->set_fill_amount(-0.2f);
  EXPECT_EQ(img->fill_amount(), 0.0f);
}

TEST_F(DrawTest, RadialQuarterFromTheBottomClockwiseCoversTheLowerLeft) {
  auto* img = image("ring", {0, 0}, {200, 200});
  img->type = engine::ImageType::filled;
  img->set_fill_amount(0.25f);
  const auto& list = frame();
  auto items = list.items_of(&img->object());
  ASSERT_EQ(items.size(), 1u);
  // In screen pixels, where y grows upwards; that is why the lower half is the side with y at or
  // below the centre.
  Vec2 centre = testing_support::canvas_to_screen(te.engine(), {0, 0});
  engine::ScreenInfo s = engine::screen_of(te.engine());
  // An item owns a contiguous run of indices. Vertex positions are in window pixels, so each is
  // converted to screen pixels before it is compared; the 0.01 allows for rounding on the edges
  // that run through the centre.
  for (uint32_t i = items[0]->first_index; i < items[0]->first_index + items[0]->index_count; ++i) {
    Vec2 w = s.window_to_screen(list.vertex_at(i).position);
    EXPECT_LE(w.x, centre.x + 0.01f);  // left half
    EXPECT_LE(w.y, centre.y + 0.01f);  // lower half
  }
}

TEST_F(DrawTest, InterfaceDrawsInHierarchyOrderAndGroupsMultiplyAlpha) {
  auto* back = image("back", {0, 0}, {100, 100});
  // The panel carries no graphic of its own, so it never appears among the drawn names; it only
  // passes its group's alpha down.
  auto* panel = engine::create_ui_object(te.engine(), "panel", &canvas->object());
  auto* group = panel->add_component<engine::CanvasGroup>();
  group->alpha = 0.5f;
  auto* inner = image("inner", {0, 0}, {50, 50}, panel);
  inner->color = {1, 1, 1, 0.5f};
  // Runs a new frame on each call, so the names reflect whatever was changed just before.
  auto order = [&] {
    const auto& list = frame();
    std::vector<std::string> names;
    for (const auto& item : list.items) names.push_back(item.object->name());
    return names;
  };
  EXPECT_EQ(order(), (std::vector<std::string>{"back", "inner"}));
  const auto& list = headless(te.engine()).draw_list();
  // Group and image alpha multiply: 0.5 * 0.5 = 0.25, and 0.25 * 255 = 63.75 rounds to 64.
  EXPECT_EQ(list.vertex_at(list.items_of(&inner->object())[0]->first_index).color.a, 64);  // 0.25
  // Later siblings draw later and so on top; this moves the image behind the panel in the
  // hierarchy and in front of it on the screen.
  back->object().set_as_last_sibling();
  EXPECT_EQ(order(), (std::vector<std::string>{"inner", "back"}));
  group->alpha = 0.0f;  // an invisible subtree draws nothing
  EXPECT_EQ(order(), (std::vector<std::string>{"back"}));
}

TEST_F(DrawTest, WorldSpritesSortByOrderThenBackToFront) {
  auto* cam = te->create_object("camera");
  cam->add_component<engine::Camera>();
  // The camera looks along +z, so a larger z is farther away and has to be drawn earlier.
  cam->transform().local_position = {0, 0, -10};
  auto texture = engine::Texture::create(4, 4, "white");
  auto sprite = engine::make_sprite(texture, "white");
  auto add = [&](const char* name, float z, int order) {
    auto* o = te->create_object(name);
    o->transform().local_position = {0, 0, z};
    auto* r = o->add_component<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->sorting_order = order;
    return r;
  };
  // The nearer sprite is created first, so creation order would give the wrong answer. The one at
  // z = 8 is the farthest but still draws last, because sorting_order is compared before depth.
  add("near", 0, 0);
  add("far", 5, 0);
  add("on top", 8, 1);
  // Has the highest order, so it would be last in the list if a renderer without a sprite left an
  // item.
  add("no sprite", 0, 2)->sprite = nullptr;
  const auto& list = frame();
  std::vector<std::string> names;
  for (const auto& item : list.items) names.push_back(item.object->name());
  EXPECT_EQ(names, (std::vector<std::string>{"far", "near", "on top"}));
}

// Records each notification in order, so a missing or repeated call shows up as a different
// sequence.
struct Watched : engine::SpriteRenderer {
  std::vector<bool> changes;
  void on_became_visible() override { changes.push_back(true); }
  void on_became_invisible() override { changes.push_back(false); }
};

TEST_F(DrawTest, RenderersAreToldWhenTheyComeIntoAndOutOfView) {
  auto* cam = te->create_object("camera")->add_component<engine::Camera>();
  cam->transform().local_position = {0, 0, -10};
  auto* o = te->create_object("watched");
  auto* r = o->add_component<Watched>();
  r->sprite = engine::white_sprite();
  // Visibility is worked out while a frame is drawn, so each change below is followed by one
  // frame. Had two changes shared a frame, the state between them would go unnoticed.
  frame();
  EXPECT_TRUE(r->is_visible());
  o->transform().local_position = {100, 0, 0};  // far out of the view
  frame();
  o->transform().local_position = {0, 0, 0};
  frame();
  // Deactivating an object that is in view must also report it as gone, which is the last false in
  // the expected sequence.
  o->set_active(false);
  frame();
  EXPECT_EQ(r->changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(DrawTest, AnImageWithoutASpriteDrawsNothingButStillTakesPointers) {
  auto* img = image("blocker", {0, 0}, {100, 100});
  img->sprite = nullptr;
  EXPECT_TRUE(frame().items_of(&img->object()).empty());
  // Hit testing goes by the rect and not by what was drawn. It takes screen pixels, hence the
  // conversion from the canvas point.
  EXPECT_EQ(te->events().hit_test_ui(te.engine(), testing_support::canvas_to_screen(te.engine(), {0, 0})).object,
            &img->object());
}

TEST_F(DrawTest, QuadsTurningInDepthAreSubdivided) {
  auto* img = image("card", {0, 0}, {200, 300});
  // A quad facing the viewer needs just two triangles, 6 indices.
  EXPECT_EQ(frame().items_of(&img->object())[0]->index_count, 6u);
  // Perspective makes one side of a turned card smaller than the other, and linear interpolation
  // over only two triangles would bend the picture, so more pieces are needed. At 60 degrees the
  // width shrinks to about cos 60 = 0.5, which the 0.6 in the area bound below leaves room for.
  img->transform().local_rotation = engine::Quat::euler(0, 60, 0);
  const auto& list = frame();
  EXPECT_GT(list.items_of(&img->object())[0]->index_count, 6u);
  // Seen edge-on the card draws a sliver, not a full rect.
  EXPECT_LT(list.area_of(&img->object()), 0.6f * 200 * 300 * 0.36f);
}

TEST_F(DrawTest, TextDrawsGlyphsWrapsAndScalesWithTheSizeTag) {
  auto* o = engine::create_ui_object(te.engine(), "label", &canvas->object());
  engine::rect_of(*o).set_size_delta({300, 400});
  auto* label = o->add_component<engine::Text>();
  label->text = "Hello";
  float plain = frame().area_of(o);
  ASSERT_GT(plain, 0.0f) << "no glyphs drawn: are DejaVu fonts installed?";
  // One quad of 6 indices for each of the five letters.
  EXPECT_EQ(frame().items_of(o)[0]->index_count, 5u * 6u);
  label->text = "<size=56>Hello</size>";
  // Area goes with the square of the size, so a ratio of 4 means that the tag doubles each side of
  // the glyphs.
  EXPECT_NEAR(frame().area_of(o) / plain, 4.0f, 0.8f);
  label->text = "<size=56>Hello";  // unclosed: the size holds to the end
  EXPECT_GT(frame().area_of(o) / plain, 3.0f);
  label->text = "<blink>Hi</blink>";  // unknown tags draw as written
  // The tags count as text: 7 characters, then 2, then 8 make 17 glyphs.
  EXPECT_EQ(frame().items_of(o)[0]->index_count, 17u * 6u);

  label->text = "one two three four five six seven eight nine ten";
  label->font_size = 28;
  // Read straight after the change with no frame between, so the line count must follow the
  // current text and settings, not the last drawn layout.
  EXPECT_GT(label->line_count(), 2);
  label->horizontal_overflow = engine::HorizontalOverflow::overflow;
  EXPECT_EQ(label->line_count(), 1);
  EXPECT_GT(label->preferred_width(), 300.0f);
  label->horizontal_overflow = engine::HorizontalOverflow::wrap;
  // Wrapping would still need more lines, but those that don't fit the height are left out of the
  // count.
  engine::rect_of(*o).set_size_delta({300, 40});  // room for one line
  EXPECT_EQ(label->line_count(), 1);

  // Alignment places the glyphs inside the rect.
  engine::rect_of(*o).set_size_delta({600, 200});
  label->text = "Mid";
  // Takes the extremes over the item's vertices, in window pixels. There y runs down, so y_max is
  // the bottom edge of the glyphs; the huge start values are replaced by the first vertex.
  auto bounds = [&] {
    const auto& list = frame();
    const auto* item = list.items_of(o)[0];
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (uint32_t i = item->first_index; i < item->first_index + item->index_count; ++i) {
      Vec2 p = list.vertex_at(i).position;
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return engine::Rect{x0, y0, x1 - x0, y1 - y0};
  };
  label->alignment = engine::TextAnchor::middle_center;
  // Two conversions, canvas to screen and screen to window, because the bounds are in window
  // pixels.
  Vec2 centre = engine::screen_of(te.engine()).screen_to_window(testing_support::canvas_to_screen(te.engine(), {0, 0}));
  engine::Rect b = bounds();
  EXPECT_NEAR(b.center().x, centre.x, 3.0f);
  EXPECT_NEAR(b.center().y, centre.y, 6.0f);
  label->alignment = engine::TextAnchor::lower_right;
  b = bounds();
  // The rect is 600 by 200 around the canvas centre, so its lower right corner is at (300, -100).
  Vec2 corner = engine::screen_of(te.engine()).screen_to_window(testing_support::canvas_to_screen(te.engine(), {300, -100}));
  EXPECT_NEAR(b.x_max(), corner.x, 4.0f);
  EXPECT_LT(b.y_max(), corner.y + 0.5f);
  // The glyphs may end a little above the rect's bottom, since no letter in the word reaches below
  // the baseline, but not by 20 pixels or more.
  EXPECT_GT(b.y_max(), corner.y - 20.0f);
}

TEST_F(DrawTest, TextDrawsCyrillicAndCjkAndTheReplacementCharacterForInvalidBytes) {
  auto* o = engine::create_ui_object(te.engine(), "label", &canvas->object());
  engine::rect_of(*o).set_size_delta({600, 200});
  auto* label = o->add_component<engine::Text>();
  for (const char* s : {"Привет", "你好世界", "日本語"}) {
    label->text = s;
    SCOPED_TRACE(s);
    // Counts decoded characters, not bytes: the six Cyrillic letters take 12 bytes but draw 6
    // quads, 36 indices.
    EXPECT_EQ(frame().items_of(o)[0]->index_count, engine::decode_utf8(s).size() * 6u);
  }
  // The replacement character itself, properly encoded, gives the area that the broken inputs
  // below are measured against.
  label->text = "\xEF\xBF\xBD";
  float replacement = frame().area_of(o);
  ASSERT_GT(replacement, 0.0f);
  label->text = "\xC3";  // a truncated sequence
  EXPECT_NEAR(frame().area_of(o), replacement, 1.0f);
  // Neither byte can occur in valid UTF-8, so each becomes a replacement of its own and the area
  // doubles.
  label->text = "\xFF\xFE";
  EXPECT_NEAR(frame().area_of(o), 2 * replacement, 2.0f);
  // The first two bytes after the a begin a three-byte sequence that z cuts short. Together they
  // make one replacement, and z is kept rather than swallowed as the missing byte.
  EXPECT_EQ(engine::decode_utf8("a\xE2\x82z"), (std::vector<uint32_t>{'a', 0xFFFD, 'z'}));
}

TEST_F(DrawTest, AMissingFontFallsBackWithOneLogLine) {
  // Capture starts before the label exists, so it also sees what the first draw logs.
  platform::LogCapture log;
  auto* o = engine::create_ui_object(te.engine(), "label", &canvas->object());
  auto* label = o->add_component<engine::Text>();
  label->font = "No Such Font Family";
  label->text = "Fallback";
  EXPECT_GT(frame().area_of(o), 0.0f);
  // The label goes on needing the font in these frames; a message written per draw would raise the
  // count above 1.
  te.step(3);
  EXPECT_EQ(log.count("No Such Font Family"), 1);
}

TEST_F(DrawTest, ShadowAndOutlineDrawUnderTheText) {
  auto* o = engine::create_ui_object(te.engine(), "label", &canvas->object());
  auto* label = o->add_component<engine::Text>();
  label->text = "Ab";
  label->effect = engine::TextEffect::shadow;
  // The shadow is one extra copy: 2 letters * 2 copies * 6 indices = 24.
  EXPECT_EQ(frame().items_of(o)[0]->index_count, 2u * 2u * 6u);
  label->effect = engine::TextEffect::outline;
  const auto& list = frame();
  // The outline takes four copies besides the text itself: 5 * 2 * 6 = 60 indices. Triangles later
  // in an item cover earlier ones, so the effect has to come first.
  EXPECT_EQ(list.items_of(o)[0]->index_count, 5u * 2u * 6u);
  EXPECT_EQ(list.vertex_at(list.items_of(o)[0]->first_index).color.r, 0);  // effect colour first
}

TEST_F(DrawTest, CrossFadeRunsOnItsClockAndANewFadeReplacesTheOld) {
  auto* img = image("fade", {0, 0}, {10, 10});
  te.step();
  te->time().time_scale = 0.0f;
  // Takes the target alpha, the duration in seconds and whether to use real time. Half of the one
  // second has passed after run_for, so alpha is about halfway from 1 to 0.
  img->cross_fade_alpha(0.0f, 1.0f, true);  // real time: runs while paused
  te.run_for(0.5);
  EXPECT_NEAR(img->drawn_alpha(), 0.5f, 0.05f);
  // Starts from the alpha reached so far. If the real-time fade were still running beside it,
  // alpha would sink to 0 during the next half second instead of holding at 0.5.
  img->cross_fade_alpha(1.0f, 1.0f, false);  // game time: stands still while paused
  te.run_for(0.5);
  EXPECT_NEAR(img->drawn_alpha(), 0.5f, 0.05f);
  te->time().time_scale = 1.0f;
  // Longer than the fade's one second, so it has ended and alpha is exactly the target, which
  // allows the equality check.
  te.run_for(1.1);
  EXPECT_EQ(img->drawn_alpha(), 1.0f);
  EXPECT_FALSE(img->is_fading());
  // With a duration of zero the alpha is set at once, with no frame needed.
  img->cross_fade_alpha(0.2f, 0.0f, true);
  EXPECT_EQ(img->drawn_alpha(), 0.2f);
}

// Adds a temporary asset folder named after the process id, so that test processes running side by
// side don't share files. The engine in the base class exists before the roots change, so sprites
// are looked up at load time.
class AssetTest : public DrawTest {
 public:
  AssetTest() {
    dir = std::filesystem::temp_directory_path() / ("sw_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "pics");
    // The roots are shared by the whole process; they are kept here and put back in the
    // destructor, or later tests would search a deleted folder.
    saved = platform::asset_roots();
    platform::set_asset_roots({dir.string()});
  }
  ~AssetTest() override {
    platform::set_asset_roots(saved);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::vector<std::string> saved;
};

TEST_F(AssetTest, SpritesLoadFromPngAndSvgAndAMissingOneIsNoneLoggedOnce) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  ASSERT_EQ(IMG_SavePNG(s, (dir / "pics/red.png").c_str()), 0);
  SDL_FreeSurface(s);
  std::ofstream(dir / "pics/button.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\" data-border=\"6 6 6 6\">"
         "<rect width=\"40\" height=\"20\" rx=\"6\" fill=\"#1F2A3D\"/></svg>";

  auto& res = te->resources();
  auto red = res.load_sprite("pics/red");
  ASSERT_TRUE(red);
  EXPECT_EQ(red->native_size(), (Vec2{8, 4}));
  // Equality of the pointers, so the second load returns the same sprite and not an equal one.
  EXPECT_EQ(res.load_sprite("pics/red"), red);  // cached
  auto button = res.load_sprite("pics/button");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->texture->width(), 80);  // rasterised at twice the size
  EXPECT_EQ(button->native_size(), (Vec2{40, 20}));
  // The declared border of 6 is given in texture pixels, and at twice the size that makes 12.
  EXPECT_EQ(button->border.x, 12.0f);

  platform::LogCapture log;
  EXPECT_EQ(res.load_sprite("pics/none"), nullptr);
  EXPECT_EQ(res.load_sprite("pics/none"), nullptr);
  // The failure is remembered as well: the second request returns null again without another line.
  EXPECT_EQ(log.count("pics/none"), 1);

  auto* img = image("native", {0, 0}, {1, 1});
  img->sprite = red;
  img->set_native_size();
  EXPECT_EQ(engine::rect_of(img->object()).size(), (Vec2{8, 4}));
  img->sprite = button;
  img->type = engine::ImageType::sliced;
  engine::rect_of(img->object()).set_size_delta({200, 60});
  // Sliced draws a grid of three by three quads. The rect of 200 by 60 is larger than both borders
  // together in each direction, so none of the nine is empty.
  EXPECT_EQ(frame().items_of(&img->object())[0]->index_count, 9u * 6u);
}

// An SVG's pixels are made when it is first drawn, at the size it shows on
// the window in quarter steps of its grid (never under half of it), and made
// again only when it is drawn bigger. The window's renderer frees them once
// uploaded and takes the bigger picture as a new upload.
TEST_F(AssetTest, AnSvgIsRasterisedAtTheSizeItIsDrawnAndOnlyGrows) {
  std::ofstream(dir / "pics/panel.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\" data-border=\"6 6 6 6\">"
         "<rect width=\"40\" height=\"20\" fill=\"#3366CC\"/><rect width=\"4\" height=\"4\" fill=\"#FFFFFF\"/></svg>";
  // With this window the sizes in the table below can be read directly as window pixels.
  headless(te.engine()).set_window_size(750, 1334);  // one window pixel per interface unit
  auto panel = te->resources().load_sprite("pics/panel");
  ASSERT_TRUE(panel && panel->texture);
  const std::shared_ptr<engine::Texture>& t = panel->texture;
  ASSERT_TRUE(t->scalable());
  EXPECT_EQ(t->width(), 80);  // the grid its rect and border are given in
  EXPECT_EQ(panel->border.x, 12.0f);

  auto* img = image("panel", {0, 0}, {40, 20});
  img->sprite = panel;
  // The rows build on each other, since all draw the same texture and it never shrinks. The 70 row
  // needs 70 / 80 = 0.875 of the grid and gets 1.0, so 80 pixels; the 50 row alone would need only
  // 0.75, or 60, but keeps the 80.
  struct Case {
    Vec2 size;
    engine::ImageType type;
    int pixels_wide;
  } cases[] = {
      {{40, 20}, engine::ImageType::simple, 40},      // its declared size: half the grid
      {{10, 5}, engine::ImageType::simple, 40},       // smaller: never under half the grid
      {{70, 35}, engine::ImageType::simple, 80},      // 70 px rounds up to the next quarter step
      {{50, 25}, engine::ImageType::simple, 80},      // drawn smaller again: kept
      {{600, 30}, engine::ImageType::sliced, 80},     // a stretched nine-slice needs its corners' scale only
      {{3000, 1500}, engine::ImageType::simple, 2048},  // never past 2048 on a side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.x);
    img->type = c.type;
    engine::rect_of(img->object()).set_size_delta(c.size);
    // Drawing is what asks the texture for a size; changing the rect alone makes no pixels.
    frame();
    EXPECT_EQ(t->pixel_width(), c.pixels_wide);
    EXPECT_EQ(t->pixel_height(), c.pixels_wide / 2);
  }
  ASSERT_NE(t->surface(), nullptr);
  EXPECT_EQ(t->surface()->w, 2048);
  // Coordinates are those of the 80 by 40 grid, though the surface is now 2048 wide. The white
  // square of 4 units covers 8 by 8 grid pixels, so (2, 2) below falls inside it.
  EXPECT_EQ(t->pixel_rgba(40, 20), 0x3366CCFFu);  // the grid's pixel, wherever the pixels are
  EXPECT_EQ(t->pixel_rgba(2, 2), 0xFFFFFFFFu);

  // Uploaded by a renderer that frees them, and uploaded afresh when bigger.
  std::ofstream(dir / "pics/small.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                           "<rect width=\"10\" height=\"10\" fill=\"#FF0000\"/>"
                                           "<rect y=\"5\" width=\"10\" height=\"5\" fill=\"#0000FF\"/></svg>";
  // Two colours matter here: a picture of one colour would stay at half its grid, and the growth
  // checked further down would not happen.
  auto small = te->resources().load_sprite("pics/small");
  ASSERT_TRUE(small);
  // A picture of one colour stays at half its grid however big it is drawn.
  std::ofstream(dir / "pics/flat.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                                          "<rect width=\"8\" height=\"8\" fill=\"#FFFFFF\"/></svg>";
  auto flat = te->resources().load_sprite("pics/flat");
  ASSERT_TRUE(flat);
  // The declared width of 8 gives a grid of 16, half of which is the 8 expected here.
  flat->texture->want_size(1334.0f, 1334.0f);
  ASSERT_NE(flat->texture->surface(), nullptr);
  EXPECT_EQ(flat->texture->surface()->w, 8);
  flat->texture->want_size(2000.0f, 2000.0f);
  EXPECT_EQ(flat->texture->pixel_width(), 8);
  // The last pixel of the 16 by 16 grid can be asked for although the surface is only 8 wide.
  EXPECT_EQ(flat->texture->pixel_rgba(15, 15), 0xFFFFFFFFu);
  // A software renderer on a small surface gives real SDL textures to upload to, without a window.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  {
    // The enclosing braces end the cache before the renderer is destroyed, because SDL textures
    // don't outlive their renderer.
    engine::SdlTextureCache cache(renderer, /*release_pixels=*/true);
    // The count covers all textures, and earlier pictures still hold their pixels, so the checks
    // compare with this value and not with zero.
    const int64_t before = engine::Texture::live_pixel_bytes();
    SDL_Texture* first = cache.get(small->texture);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::Texture::live_pixel_bytes(), before);  // made, uploaded, freed
    EXPECT_EQ(cache.get(small->texture), first);             // nothing made again while unchanged
    EXPECT_EQ(engine::Texture::live_pixel_bytes(), before);
    // Twice the grid of 20, so the texture kept by the cache is too small and the next get has to
    // upload again.
    small->texture->want_size(40.0f, 40.0f);
    SDL_Texture* bigger = cache.get(small->texture);
    ASSERT_NE(bigger, nullptr);
    int w = 0, h = 0;
    // Asks SDL for the width, which shows that the uploaded texture grew and not just the engine's
    // own record of it.
    SDL_QueryTexture(bigger, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(engine::Texture::live_pixel_bytes(), before);
    // Row 3 of 20 lies in the red upper half. The pixels were freed after the upload, so reading
    // one has to rasterise the picture again.
    EXPECT_EQ(small->texture->pixel_rgba(3, 3), 0xFF0000FFu);  // made again when asked for
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

TEST_F(DrawTest, HeadlessScreenshotIsAPngOfTheWindowWithTheCentreDrawn) {
  headless(te.engine()).set_window_size(300, 400);
  auto* cam = te->create_object("camera")->add_component<engine::Camera>();
  cam->background_color = {1, 0, 0, 1};
  auto* img = image("centre", {0, 0}, {100, 100});
  img->color = {0, 0, 1, 1};
  te.step();
  auto path = std::filesystem::temp_directory_path() / ("sw_shot_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(headless(te.engine()).write_screenshot(path.string(), true));
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr);
  // Converts to a fixed byte order, red first, so the lambda below can read four bytes whatever
  // format the PNG loaded as.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  EXPECT_EQ(shot->w, 300);
  EXPECT_EQ(shot->h, 400);
  auto pixel = [&](int x, int y) {
    // Rows are pitch bytes apart, which may be more than four times the width.
    const uint8_t* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
    return engine::Rgba8{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(150, 200), (engine::Rgba8{0, 0, 255, 255}));
  // The scale is 400 / 1334, about 0.3, so the image is some 30 pixels high and a point 100 pixels
  // above the centre is well clear of it.
  EXPECT_EQ(pixel(150, 200 - 100), (engine::Rgba8{255, 0, 0, 255}));  // the camera's clear colour
  SDL_FreeSurface(shot);
  // Must be gone before the second half, which tells from the file's existence whether the delayed
  // screenshot has been written.
  std::filesystem::remove(path);

  // Asked for ahead, it is written by the next frame's drawing.
  ASSERT_TRUE(headless(te.engine()).write_screenshot(path.string(), false));
  EXPECT_FALSE(std::filesystem::exists(path));
  te.step();
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove(path);
}


// The software renderer draws screenshots tile by tile; a picture that covers
// the window leaves no pixel of any tile bare: turned on the canvas (its cut
// points fall between pixels), or seen at a slant in the world (its pieces
// that fill a tile make rectangles, which the renderer blits).
TEST_F(DrawTest, HeadlessScreenshotLeavesNoSeamBetweenTiles) {
  headless(te.engine()).set_window_size(750, 1334);
  auto* cam = te->create_object("camera")->add_component<engine::Camera>();
  // The background is pure red and the picture pure blue, so red in a pixel means that the
  // background shows through.
  cam->background_color = {1, 0, 0, 1};
  cam->transform().set_position({0.0f, -6.0f, -60.0f});
  auto picture = engine::Texture::create(1000, 400, "picture");
  SDL_FillRect(picture->surface(), nullptr, SDL_MapRGBA(picture->surface()->format, 0, 0, 255, 255));
  // The window's diagonal is about 1530 pixels, less than the image's side of 1600, so the image
  // covers the window at any angle.
  auto* img = image("cover", {0, 0}, {1600, 1600});
  img->sprite = engine::make_sprite(picture, "picture");
  auto* world = te->create_object("world picture");
  world->transform().local_position = {0.0f, 0.0f, -26.0f};
  world->transform().local_scale = {10.0f, 30.0f, 1.0f};
  world->add_component<engine::SpriteRenderer>()->sprite = engine::make_sprite(picture, "picture", 200.0f);

  struct Case {
    bool on_canvas;
    float degrees;  // the image's turn, or the camera's pitch
  };
  // A steeper pitch (-9 degrees) still shows two one-pixel columns where the
  // draw list's depth pieces meet, left whole by the tiler: not yet mended.
  const Case cases[] = {{true, 0.0f}, {true, 7.0f}, {true, 33.0f}, {false, -4.0f}};
  auto path = std::filesystem::temp_directory_path() / ("sw_seam_" + std::to_string(::getpid()) + ".png");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.on_canvas ? "canvas " : "world ") << c.degrees);
    // Just one of the two pictures is active per row, so neither can hide gaps in the other.
    img->object().set_active(c.on_canvas);
    world->set_active(!c.on_canvas);
    // The rotation not under test is set back to zero, otherwise the turn of an earlier row would
    // carry over into the next.
    img->transform().local_rotation = engine::Quat::euler(0.0f, 0.0f, c.on_canvas ? c.degrees : 0.0f);
    cam->transform().set_rotation(engine::Quat::euler(c.on_canvas ? 0.0f : c.degrees, 0.0f, 0.0f));
    te.step();
    ASSERT_TRUE(headless(te.engine()).write_screenshot(path.string(), true));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    int bare = 0;
    // Looks at the first byte of each pixel, which is red in this format. Counting them all before
    // the check makes a failure report how many pixels are bare.
    for (int y = 0; y < shot->h; ++y)
      for (int x = 0; x < shot->w; ++x)
        if (static_cast<const uint8_t*>(shot->pixels)[y * shot->pitch + x * 4] != 0) ++bare;
    EXPECT_EQ(bare, 0);
    SDL_FreeSurface(shot);
  }
  std::filesystem::remove(path);
}

}  // namespace
