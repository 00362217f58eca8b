// The letterboxed column: at any window size only the portrait column is
// drawn (the bars stay black), pointers outside it reach nothing, and quads
// that share an edge leave no pixel between them.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"
#include "engine/texture.h"
#include "tests/support/input_helpers.h"
#include "tests/support/test_engine.h"

namespace {

using engine::Rgba8;
using engine::Vec2;
using testing_support::headless;

// The frame the headless backend last drew, rendered to a PNG and read back.
class Shot {
 public:
  explicit Shot(engine::Engine& e) {
    const auto path = std::filesystem::temp_directory_path() / ("sw_view_" + std::to_string(::getpid()) + ".png");
    if (!headless(e).write_screenshot(path.string(), true)) return;
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
    std::filesystem::remove(path);
  }
  ~Shot() {
    if (surface_) SDL_FreeSurface(surface_);
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;

  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  // Window pixels, top-left origin.
  Rgba8 at(int x, int y) const {
    const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

class ViewportTest : public ::testing::Test {
 public:
  ViewportTest() { canvas = engine::create_canvas(te.engine(), "Canvas"); }

  engine::Image* image(const char* name, Vec2 at, Vec2 size, engine::Color color) {
    auto* o = engine::create_ui_object(te.engine(), name, &canvas->object());
    auto& r = engine::rect_of(*o);
    r.set_size_delta(size);
    r.set_anchored_position(at);
    auto* img = o->add_component<engine::Image>();
    img->sprite = engine::white_sprite();
    img->color = color;
    return img;
  }
  engine::ScreenInfo screen() { return engine::screen_of(te.engine()); }

  testing_support::TestEngine te;
  engine::Canvas* canvas;
};

TEST_F(ViewportTest, OnlyTheColumnIsDrawnAndTheBarsStayBlackAtEverySize) {
  // A world camera clearing red with a sprite far wider than the column, a
  // side panel waiting off-screen left and a band across the whole canvas.
  auto* cam = te->create_object("camera")->add_component<engine::Camera>();
  cam->transform().local_position = {0, 0, -10};
  cam->background_color = {1, 0, 0, 1};
  auto* wide = te->create_object("wide world")->add_component<engine::SpriteRenderer>();
  wide->sprite = engine::white_sprite();
  wide->transform().local_scale = {40000, 100, 1};  // 800 x 2 units, 10 in front of the camera
  image("side panel", {-750, 0}, {750, 1334}, {0, 1, 0, 1});
  image("band", {0, 300}, {3000, 100}, {0, 0, 1, 1});

  for (auto [w, h] : std::vector<std::pair<int, int>>{{900, 700}, {450, 1000}, {1000, 1000}, {450, 800}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    headless(te.engine()).set_window_size(w, h);
    te.step();
    const engine::ScreenInfo s = screen();
    const engine::DrawList& list = headless(te.engine()).draw_list();
    ASSERT_FALSE(list.commands.empty());
    for (const engine::DrawCommand& c : list.commands) {
      ASSERT_TRUE(c.clip.has_value());
      EXPECT_GE(c.clip->x, s.viewport_x);
      EXPECT_GE(c.clip->y, s.viewport_y);
      EXPECT_LE(c.clip->x + c.clip->width, s.viewport_x + s.viewport_width);
      EXPECT_LE(c.clip->y + c.clip->height, s.viewport_y + s.viewport_height);
    }

    Shot shot(te.engine());
    ASSERT_TRUE(shot.ok());
    ASSERT_EQ(shot.width(), w);
    int drawn_outside = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= s.viewport_x && x < s.viewport_x + s.viewport_width && y >= s.viewport_y &&
                            y < s.viewport_y + s.viewport_height;
        if (!inside && !(shot.at(x, y) == kBlack)) ++drawn_outside;
      }
    EXPECT_EQ(drawn_outside, 0);
    // Inside: the band, the world sprite across the middle, the camera's clear.
    const Vec2 band = s.screen_to_window(testing_support::canvas_to_screen(te.engine(), {0, 300}));
    EXPECT_EQ(shot.at(s.viewport_x + 1, static_cast<int>(band.y)), kBlue);
    EXPECT_EQ(shot.at(s.viewport_x + s.viewport_width - 2, static_cast<int>(band.y)), kBlue);
    EXPECT_EQ(shot.at(s.viewport_x + 1, s.viewport_y + s.viewport_height / 2), kWhite);
    EXPECT_EQ(shot.at(s.viewport_x + 1, s.viewport_y + 1), kRed);
  }
}

TEST_F(ViewportTest, APointerOutsideTheColumnReachesNothing) {
  headless(te.engine()).set_window_size(900, 700);  // the column is 393 pixels wide, from x 253
  auto* img = image("everywhere", {0, 0}, {3000, 3000}, {1, 1, 1, 1});
  auto* button = img->object().add_component<engine::Button>();
  int presses = 0, releases = 0, clicks = 0;
  button->on_press.add_listener([&] { ++presses; });
  button->on_release.add_listener([&] { ++releases; });
  button->on_click.add_listener([&] { ++clicks; });
  te.step();
  const engine::ScreenInfo s = screen();
  const Vec2 left_bar{-100, 350}, right_bar{static_cast<float>(s.width()) + 50, 350}, inside{200, 350};
  auto& hb = headless(te.engine());

  // Begun in a bar: no touch at all, also when it moves in and ends inside.
  for (Vec2 outside : {left_bar, right_bar}) {
    hb.touch_down(0, outside);
    te.step();
    EXPECT_EQ(te->input().touch_count(), 0);
    EXPECT_FALSE(te->events().is_pointer_over_ui(0));
    hb.touch_move(0, inside);
    te.step();
    hb.touch_up(0, inside);
    te.step();
    EXPECT_EQ(te->input().touch_count(), 0);
  }
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(clicks, 0);

  // Begun inside: followed into the bar, and its press ends there, but over
  // nothing: no click.
  hb.touch_down(2, inside);
  te.step();
  EXPECT_EQ(presses, 1);
  hb.touch_move(2, left_bar);
  te.step();
  hb.touch_up(2, left_bar);
  te.step();
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(te->events().hit_test(te.engine(), left_bar).object, nullptr);
  // And a finger dropped once is a fresh finger on its next touch inside.
  hb.touch_down(0, left_bar);
  hb.touch_up(0, left_bar);
  te.step();
  testing_support::tap(te, inside);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(clicks, 1);
}

// Rows of touching quads at awkward fractional places: every pixel between
// the first and the last is covered, in the draw list and in the picture.
TEST_F(ViewportTest, TouchingQuadsLeaveNoUncoveredPixelAtAnySize) {
  const engine::Color white{1, 1, 1, 1};
  constexpr int kButtons = 5;
  constexpr float kWidth = 131.37f, kLeft = -331.9f;
  std::vector<engine::Image*> row;
  for (int i = 0; i < kButtons; ++i)
    row.push_back(image("button", {kLeft + kWidth * (static_cast<float>(i) + 0.5f), 213.7f}, {kWidth, 97.3f}, white));
  // A stack sharing horizontal edges.
  for (int i = 0; i < 4; ++i) image("stack", {-120.0f, -100.0f - 41.3f * static_cast<float>(i)}, {77.7f, 41.3f}, white);
  // One image over the whole canvas, drawn first: the column has no gap at
  // its edges. Its texture is as big as a full-screen picture, too big for
  // the software renderer to draw in one piece.
  auto* whole = image("whole", {0, 0}, {750, 1334}, {0, 0, 1, 1});
  auto big = engine::Texture::create(750, 1334, "big");
  SDL_FillRect(big->surface(), nullptr, 0xFFFFFFFFu);
  whole->sprite = engine::make_sprite(big, "big");
  whole->object().set_sibling_index(0);

  for (auto [w, h] : std::vector<std::pair<int, int>>{
           {720, 1280}, {750, 1334}, {450, 800}, {900, 700}, {1080, 1920}, {333, 777}, {768, 1024}, {601, 1003}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    headless(te.engine()).set_window_size(w, h);
    te.step();
    const engine::ScreenInfo s = screen();
    // Each neighbour starts on the pixel where the last one ended.
    const engine::DrawList& list = headless(te.engine()).draw_list();
    auto x_range = [&](const engine::Image* img) {
      const engine::DrawItem* item = list.items_of(&img->object()).at(0);
      float x0 = 1e9f, x1 = -1e9f;
      for (uint32_t i = item->first_index; i < item->first_index + item->index_count; ++i) {
        x0 = std::min(x0, list.vertex_at(i).position.x);
        x1 = std::max(x1, list.vertex_at(i).position.x);
      }
      return std::make_pair(x0, x1);
    };
    for (int i = 1; i < kButtons; ++i) EXPECT_EQ(x_range(row[i - 1]).second, x_range(row[i]).first);

    Shot shot(te.engine());
    ASSERT_TRUE(shot.ok());
    // Non-white pixels between the first and the last white one of [from, to).
    auto gaps_between_white = [&](bool across, int fixed, int from, int to) {
      int first = -1, last = -1, gaps = 0;
      for (int i = from; i < to; ++i)
        if (shot.at(across ? i : fixed, across ? fixed : i) == kWhite) {
          if (first < 0) first = i;
          last = i;
        }
      EXPECT_GE(first, 0);
      for (int i = first; i >= 0 && i <= last; ++i)
        if (!(shot.at(across ? i : fixed, across ? fixed : i) == kWhite)) ++gaps;
      return gaps;
    };
    const Vec2 row_mid = s.screen_to_window(testing_support::canvas_to_screen(te.engine(), {0, 213.7f}));
    EXPECT_EQ(gaps_between_white(true, static_cast<int>(row_mid.y), 0, w), 0);
    // The stack lies in the lower half of the window, the row in the upper.
    const Vec2 stack_mid = s.screen_to_window(testing_support::canvas_to_screen(te.engine(), {-120, -160}));
    EXPECT_EQ(gaps_between_white(false, static_cast<int>(stack_mid.x), h / 2, h), 0);
    // The whole-canvas image reaches every pixel of the column.
    int uncovered = 0;
    for (int y = s.viewport_y; y < s.viewport_y + s.viewport_height; ++y)
      for (int x = s.viewport_x; x < s.viewport_x + s.viewport_width; ++x)
        if (!(shot.at(x, y) == kBlue || shot.at(x, y) == kWhite)) ++uncovered;
    EXPECT_EQ(uncovered, 0);
  }
}

TEST(PixelSnap, EdgesRoundToTheNearestPixelAndOnlyGridAlignedQuadsMove) {
  struct Case {
    std::vector<Vec2> in, out;
  } cases[] = {
      // Bottom-left, top-left, top-right, bottom-right (y down): each edge to its nearest pixel.
      {{{10.4f, 20.6f}, {10.4f, 5.2f}, {30.5f, 5.2f}, {30.5f, 20.6f}}, {{10, 21}, {10, 5}, {31, 5}, {31, 21}}},
      // A neighbour sharing the edge at 30.5 starts where the first ended.
      {{{30.5f, 20.6f}, {30.5f, 5.2f}, {40.2f, 5.2f}, {40.2f, 20.6f}}, {{31, 21}, {31, 5}, {40, 5}, {40, 21}}},
      // A quarter turn (corners in another order) snaps the same way.
      {{{10.4f, 5.2f}, {30.5f, 5.2f}, {30.5f, 20.6f}, {10.4f, 20.6f}}, {{10, 5}, {31, 5}, {31, 21}, {10, 21}}},
      // A hairline keeps one pixel.
      {{{7.6f, 9.0f}, {7.6f, 1.0f}, {8.2f, 1.0f}, {8.2f, 9.0f}}, {{7, 9}, {7, 1}, {8, 1}, {8, 9}}},
      // A turned quad is left as it is.
      {{{0.0f, 10.0f}, {3.0f, 0.0f}, {13.0f, 3.0f}, {10.0f, 13.0f}}, {{0, 10}, {3, 0}, {13, 3}, {10, 13}}},
  };
  for (const Case& c : cases) {
    Vec2 corners[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    engine::snap_to_pixels(corners);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(corners[i].x, c.out[static_cast<size_t>(i)].x) << i;
      EXPECT_EQ(corners[i].y, c.out[static_cast<size_t>(i)].y) << i;
    }
  }
}

}  // namespace
