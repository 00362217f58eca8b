// Vector pictures made together before a frame is drawn: the pixels are those
// of making them one by one, a picture that cannot be made draws nothing and
// is reported once, and a steady frame makes nothing.
#include <gtest/gtest.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/resources.h"
#include "engine/sdl_draw.h"
#include "engine/texture.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "tests/support/input_helpers.h"
#include "tests/support/test_engine.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using engine::Vec2;
using testing_support::headless;

class RasterTest : public ::testing::Test {
 public:
  RasterTest() {
    dir = std::filesystem::temp_directory_path() / ("sw_raster_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "pics");
    saved = platform::asset_roots();
    platform::set_asset_roots({dir.string()});
    canvas = engine::create_canvas(te.engine(), "Canvas");
    headless(te.engine()).set_window_size(750, 1334);  // one window pixel per interface unit
  }
  ~RasterTest() override {
    platform::set_asset_roots(saved);
    std::filesystem::remove_all(dir);
  }

  engine::Image* image(const std::string& name, engine::SpritePtr sprite, Vec2 at, Vec2 size) {
    auto* o = engine::create_ui_object(te.engine(), name, &canvas->object());
    auto& r = engine::rect_of(*o);
    r.set_size_delta(size);
    r.set_anchored_position(at);
    auto* img = o->add_component<engine::Image>();
    img->sprite = std::move(sprite);
    return img;
  }

  testing_support::TestEngine te;
  engine::Canvas* canvas;
  std::filesystem::path dir;
  std::vector<std::string> saved;
};

// The target's pixels after drawing `list` through `cache`.
std::vector<uint32_t> draw(SDL_Renderer* renderer, const engine::DrawList& list, engine::SdlTextureCache& cache) {
  engine::draw_with_sdl(renderer, list, cache, /*clip_to_target=*/true);
  std::vector<uint32_t> pixels(static_cast<size_t>(list.width) * list.height);
  EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), list.width * 4), 0);
  return pixels;
}

size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

TEST_F(RasterTest, PicturesMadeTogetherDrawThePixelsOfMakingThemOneByOne) {
  // A dozen different pictures (gradients, round corners, see-through
  // strokes) at different sizes, drawn at different scales.
  constexpr int kPictures = 12;
  std::vector<engine::Image*> images;
  for (int i = 0; i < kPictures; ++i) {
    const int w = 30 + 7 * i, h = 24 + 5 * i;
    char svg[1024];
    std::snprintf(svg, sizeof svg,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\">"
                  "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
                  "<stop offset=\"0\" stop-color=\"#%02X%02X%02X\"/><stop offset=\"1\" stop-color=\"#%02X%02X%02X\"/>"
                  "</linearGradient></defs>"
                  "<rect width=\"%d\" height=\"%d\" rx=\"%d\" fill=\"url(#g)\"/>"
                  "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" fill=\"#%02X%02X%02X\" fill-opacity=\"0.6\" "
                  "stroke=\"#FFFFFF\" stroke-width=\"%d\"/></svg>",
                  w, h, 20 * i, 255 - 20 * i, 40 + 9 * i, 200 - 15 * i, 30 + 17 * i, 255 - 11 * i, w, h, i, w / 2,
                  h / 2, std::min(w, h) / 3, 10 * i, 250 - 20 * i, 100, 1 + i % 3);
    const std::string name = "pic" + std::to_string(i);
    std::ofstream(dir / "pics" / (name + ".svg")) << svg;
    auto sprite = te->resources().load_sprite("pics/" + name);
    ASSERT_TRUE(sprite && sprite->texture && sprite->texture->scalable()) << name;
    const float scale = 1.0f + 0.25f * static_cast<float>(i % 4);
    const Vec2 at{-250.0f + 250.0f * static_cast<float>(i % 3), -480.0f + 260.0f * static_cast<float>(i / 3)};
    images.push_back(image(name, sprite, at, {static_cast<float>(w) * scale, static_cast<float>(h) * scale}));
  }
  // Its size reads well, but the picture is all a comment: the rasteriser fails.
  std::ofstream(dir / "pics/broken.svg") << "<!-- <svg width=\"40\" height=\"40\"> -->";
  auto broken = te->resources().load_sprite("pics/broken");
  ASSERT_TRUE(broken && broken->texture);
  image("broken", broken, {0.0f, 600.0f}, {80.0f, 80.0f});

  te.step();
  const engine::DrawList& list = headless(te.engine()).draw_list();
  ASSERT_EQ(list.width, 750);
  ASSERT_EQ(list.height, 1334);
  for (engine::Image* img : images) ASSERT_TRUE(img->sprite->texture->needs_pixels());

  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  {
    platform::LogCapture log;
    // SDL_image loses the 16 bytes of its reading of every SVG it cannot
    // parse: the broken picture is tried once, here, out of the leak count
    // (which holds for this thread only).
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    EXPECT_EQ(broken->texture->surface(), nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    EXPECT_FALSE(broken->texture->needs_pixels());  // not tried again

    // Made together, as the window's renderer makes them (and frees them once uploaded).
    engine::SdlTextureCache cache(renderer, /*release_pixels=*/true);
    EXPECT_EQ(cache.make_pixels(list), static_cast<size_t>(kPictures));
    const std::vector<uint32_t> together = draw(renderer, list, cache);
    EXPECT_EQ(log.count("pics/broken.svg"), 1);

    // The next frame makes nothing again and draws the same.
    EXPECT_EQ(cache.make_pixels(list), 0u);
    for (engine::Image* img : images) EXPECT_FALSE(img->sprite->texture->has_pixels());
    EXPECT_EQ(differing(draw(renderer, list, cache), together), 0u);
    for (engine::Image* img : images) EXPECT_FALSE(img->sprite->texture->has_pixels());
    EXPECT_EQ(log.count("pics/broken.svg"), 1);

    // Made one by one on this thread, in drawing order, by a renderer of their own.
    engine::SdlTextureCache alone(renderer, /*release_pixels=*/true);
    for (engine::Image* img : images) ASSERT_NE(img->sprite->texture->surface(), nullptr);
    const std::vector<uint32_t> one_by_one = draw(renderer, list, alone);
    EXPECT_EQ(log.count("pics/broken.svg"), 1);

    EXPECT_EQ(differing(together, one_by_one), 0u);
    // Every good picture shows; the broken one leaves the background.
    auto at = [&](Vec2 p) {
      return one_by_one[static_cast<size_t>(667.0f - p.y) * 750 + static_cast<size_t>(375.0f + p.x)];
    };
    const uint32_t background = one_by_one[0];
    for (engine::Image* img : images) {
      const Vec2 p = engine::rect_of(img->object()).anchored_position();
      EXPECT_NE(at({p.x, p.y}), background) << img->object().name();
    }
    EXPECT_EQ(at({0.0f, 600.0f}), background);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

// The threads the pictures are shared over: at most min(count, hardware
// threads, 8), the caller's among them, none started for a lone picture; each
// picture is made exactly once.
TEST(MakePixels, EachPictureIsMadeOnceOverABoundedNumberOfThreads) {
  const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  struct Case {
    size_t pictures, failing;
  } cases[] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {5, 1}, {20, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pictures) + " + " + std::to_string(c.failing));
    std::vector<std::atomic<int>> calls(c.pictures + c.failing);
    std::mutex mutex;
    std::condition_variable both_in;
    int inside = 0;
    bool overlapped = false;
    std::set<std::thread::id> threads;
    std::vector<std::shared_ptr<engine::Texture>> textures;
    std::vector<engine::Texture*> list;
    for (size_t i = 0; i < c.pictures; ++i) {
      textures.push_back(engine::Texture::from_rasterizer(
          8, 4,
          [&, i](int w, int h) -> SDL_Surface* {
            ++calls[i];
            {
              // The first two pictures wait (a while at most) for each other:
              // they meet only when made at the same time.
              std::unique_lock lock(mutex);
              threads.insert(std::this_thread::get_id());
              if (i < 2 && c.pictures >= 2 && hardware >= 2) {
                ++inside;
                both_in.notify_all();
                overlapped = both_in.wait_for(lock, std::chrono::seconds(10), [&] { return inside >= 2; });
              }
            }
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_FillRect(s, nullptr, static_cast<uint32_t>(i + 1));
            return s;
          },
          "p" + std::to_string(i)));
      list.push_back(textures.back().get());
    }
    for (size_t i = c.pictures; i < c.pictures + c.failing; ++i) {
      textures.push_back(engine::Texture::from_rasterizer(
          8, 4,
          [&, i](int, int) -> SDL_Surface* {
            ++calls[i];
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            return nullptr;
          },
          "broken" + std::to_string(i)));
      list.push_back(textures.back().get());
    }
    // Listed with a texture that has its pixels and one that is gone already.
    auto fixed = engine::Texture::create(4, 4, "fixed");
    list.push_back(fixed.get());
    list.push_back(nullptr);

    const size_t used = engine::Texture::make_pixels(list);
    EXPECT_EQ(used, std::min({c.pictures + c.failing, hardware, size_t{8}}));
    EXPECT_LE(threads.size(), std::max<size_t>(used, 1));
    if (c.pictures + c.failing == 1) {
      ASSERT_EQ(threads.size(), 1u);
      EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
    }
    if (c.pictures >= 2 && hardware >= 2) {
      EXPECT_TRUE(overlapped);
    }
    for (size_t i = 0; i < c.pictures; ++i) {
      EXPECT_EQ(calls[i].load(), 1) << i;
      EXPECT_TRUE(textures[i]->has_pixels());
      EXPECT_EQ(textures[i]->pixel_rgba(7, 3), static_cast<uint32_t>(i + 1) << 24);  // its own pixels
    }
    for (size_t i = c.pictures; i < c.pictures + c.failing; ++i) {
      EXPECT_EQ(calls[i].load(), 1) << i;
      EXPECT_FALSE(textures[i]->has_pixels());
      EXPECT_EQ(textures[i]->surface(), nullptr);
    }
    // Nothing is left to make, nor tried again: a second call makes nothing.
    EXPECT_EQ(engine::Texture::make_pixels(list), 0u);
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].load(), 1) << i;
  }
}


// A big picture is shared out over the threads in bands of rows. The game's
// backdrops made so are the pictures made whole but for a few edge pixels
// (the rasteriser steps an edge from the first row it draws); a band that
// fails leaves the picture to be made whole; one of one colour is kept small.
TEST(MakePixels, ABigPictureMadeInBandsIsThePictureMadeWhole) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one hardware thread: no bands";
  const std::filesystem::path backdrops = std::filesystem::path(SPIRITWALK_ASSETS_DIR) / "Bundles" / "Background";
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(backdrops)) {
    if (entry.path().extension() != ".svg") continue;
    for (const float scale : {1.25f, 2.0f}) {
      SCOPED_TRACE(entry.path().filename().string() + " at " + std::to_string(scale));
      engine::SpritePtr whole = engine::load_sprite_file(entry.path().string(), "whole");
      engine::SpritePtr banded = engine::load_sprite_file(entry.path().string(), "banded");
      ASSERT_TRUE(whole && banded);
      const float w = static_cast<float>(whole->texture->width()) * scale;
      const float h = static_cast<float>(whole->texture->height()) * scale;
      if (w * h < 1024.0f * 1024.0f) continue;  // small enough to be made whole
      whole->texture->want_size(w, h);
      banded->texture->want_size(w, h);
      SDL_Surface* a = whole->texture->surface();  // made whole, on this thread
      engine::Texture* list[] = {banded->texture.get()};
      ASSERT_GT(engine::Texture::make_pixels(list), 1u);
      ASSERT_TRUE(banded->texture->has_pixels());
      SDL_Surface* b = banded->texture->surface();
      ASSERT_TRUE(a && b);
      ASSERT_EQ(a->w, b->w);
      ASSERT_EQ(a->h, b->h);
      int worst = 0;
      size_t off = 0;
      double total = 0;
      for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
        const auto* rb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; ++x) {
          const int d = std::abs(int{ra[x]} - int{rb[x]});
          worst = std::max(worst, d);
          total += d;
          off += d > 0 ? 1 : 0;
        }
      }
      const double values = 4.0 * a->w * a->h;
      EXPECT_LE(worst, 64);              // an edge pixel's coverage, never a shape moved
      EXPECT_LT(off / values, 0.002);    // of the colour values
      EXPECT_LT(total / values, 0.05);   // on average, of 255
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);

  // Made-up pictures: the bands' own pixels, a failed band, one colour.
  struct Case {
    const char* name;
    bool band_fails;
    bool uniform;
  } cases[] = {{"bands", false, false}, {"a band fails", true, false}, {"one colour", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> wholes{0}, bands{0};
    auto fill = [&](int w, int rows, int first) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, rows, 32, SDL_PIXELFORMAT_RGBA32);
      for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = c.uniform ? 0xFF336699u : static_cast<uint32_t>((first + y) * 4096 + x);
      }
      return s;
    };
    auto t = engine::Texture::from_rasterizer(
        1024, 1024, [&](int w, int h) { ++wholes; return fill(w, h, 0); }, "made-up");
    t->set_bands({[](int w, int h, int& ow, int& oh) { ow = w; oh = h; },
                  [&](int w, int, int first, int count) -> SDL_Surface* {
                    ++bands;
                    return c.band_fails && first > 0 ? nullptr : fill(w, count, first);
                  }});
    engine::Texture* list[] = {t.get()};
    engine::Texture::make_pixels(list);
    EXPECT_GT(bands.load(), 1);
    if (c.band_fails) {
      EXPECT_FALSE(t->has_pixels());
      EXPECT_EQ(wholes.load(), 0);
      ASSERT_TRUE(t->surface());  // made whole when drawn
      EXPECT_EQ(wholes.load(), 1);
    } else {
      EXPECT_TRUE(t->has_pixels());
      EXPECT_EQ(wholes.load(), 0);
    }
    if (c.uniform) {
      EXPECT_EQ(t->pixel_width(), 512);  // kept at half its grid
      EXPECT_EQ(t->pixel_rgba(1023, 1023), t->pixel_rgba(0, 0));
    } else {
      EXPECT_EQ(t->pixel_width(), 1024);
      const uint32_t p = t->pixel_rgba(37, 700);  // RGBA bytes of the value (700 * 4096 + 37)
      const uint32_t v = 700u * 4096u + 37u;
      EXPECT_EQ(p, ((v & 0xFF) << 24) | (((v >> 8) & 0xFF) << 16) | (((v >> 16) & 0xFF) << 8) | (v >> 24));
    }
  }
}

}  // namespace
