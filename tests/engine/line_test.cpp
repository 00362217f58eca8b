/*
 * Checks line drawing at two levels: the ribbon geometry alone, with hand-made camera views and no
 * engine, and then whole frames drawn by a test engine. The frame tests share a fixture that owns
 * the engine and a camera; they set up lines, step once and measure the vertices found in the draw
 * list for each object. Expected pixel sizes and positions come from the camera's own view, so
 * they do not depend on a fixed window size. The last test draws nothing and reads the log and the
 * stored points instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/line_renderer.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

namespace {

using engine::CameraView;
using engine::LineRenderer;
using engine::Vec3;

TEST(LineRibbon, FacesTheCameraAtItsFullWidth) {
  CameraView persp;  // at the origin, looking along +z
  CameraView ortho;
  ortho.orthographic = true;
  ortho.position = {5, 5, -50};
  struct Case {
    const char* name;
    const CameraView* view;
    Vec3 a, b;
  };
  const Case cases[] = {
      {"across the view", &persp, {-1, 0, 10}, {1, 0, 10}},
      {"upright", &persp, {0, -1, 10}, {0, 1, 10}},
      {"slanting into depth", &persp, {-2, 1, 5}, {3, -1, 20}},
      {"orthographic", &ortho, {0, 0, 0}, {4, 3, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Corners 0 and 1 lie on either side of a, and corners 2 and 3 on either side of b, each half
    // the width, 0.25, away from its point.
    Vec3 k[4];
    ASSERT_TRUE(LineRenderer::ribbon(*c.view, c.a, c.b, 0.5f, k));
    Vec3 side = k[1] - k[0];
    EXPECT_NEAR(side.length(), 0.5f, 1e-5f);
    EXPECT_NEAR((k[2] - k[3]).length(), 0.5f, 1e-5f);
    EXPECT_NEAR(Vec3::dot(side, c.b - c.a), 0.0f, 1e-4f);  // across the line
    // In perspective the line of sight runs from the camera to the middle of the line, for the
    // slanting case to 0.5, 0, 12.5. An orthographic view looks the same way everywhere, so its
    // position must not matter.
    Vec3 sight = c.view->orthographic ? Vec3::forward() : (c.a + c.b) * 0.5f - c.view->position;
    EXPECT_NEAR(Vec3::dot(side, sight), 0.0f, 1e-4f);  // and across the line of sight
    EXPECT_NEAR(Vec3::distance((k[0] + k[1]) * 0.5f, c.a), 0.0f, 1e-5f);
    EXPECT_NEAR(Vec3::distance((k[2] + k[3]) * 0.5f, c.b), 0.0f, 1e-5f);
  }
  Vec3 k[4];
  EXPECT_FALSE(LineRenderer::ribbon(persp, {1, 1, 1}, {1, 1, 1}, 0.5f, k));   // no length
  // A line along the line of sight has no single sideways direction to widen in, so no ribbon can
  // be built.
  EXPECT_FALSE(LineRenderer::ribbon(persp, {0, 0, 5}, {0, 0, 10}, 0.5f, k));  // pointing at the camera
}

class LineDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object* cam = te_->create_object("camera");
    // Lines in the plane z 0 are therefore 10 units away, the distance used below to turn units
    // into pixels.
    cam->transform().local_position = {0, 0, -10};
    camera_ = cam->add_component<engine::Camera>();
  }
  // Gives a reference to the backend's list, not a copy, so read it before stepping again.
  const engine::DrawList& frame() {
    te_.step();
    return te_->backend().draw_list();
  }
  // The vertices the object put into the list.
  std::vector<engine::Vertex> vertices_of(const engine::DrawList& list, const engine::Object* o) {
    // Walks the indices, so a corner shared by two triangles comes out twice: the four corners of
    // a ribbon give six entries.
    std::vector<engine::Vertex> out;
    for (const engine::DrawItem* item : list.items_of(o))
      for (uint32_t i = 0; i < item->index_count; ++i) out.push_back(list.vertex_at(item->first_index + i));
    return out;
  }
  testing_support::TestEngine te_;
  engine::Camera* camera_ = nullptr;
};

TEST_F(LineDrawTest, DrawsARibbonOfItsWidthAndColourBetweenItsPoints) {
  engine::Object* o = te_->create_object("line");
  auto* line = o->add_component<LineRenderer>();
  line->set_positions({-2, 0, 0}, {2, 0, 0});
  line->width = 0.5f;
  line->color = {1, 0, 0, 1};
  const engine::DrawList& list = frame();
  auto verts = vertices_of(list, o);
  ASSERT_EQ(verts.size(), 6u);  // two triangles
  float ppu = camera_->view().pixels_per_unit_at(10.0f);
  auto [ymin, ymax] = std::minmax_element(verts.begin(), verts.end(),
                                          [](const auto& a, const auto& b) { return a.position.y < b.position.y; });
  auto [xmin, xmax] = std::minmax_element(verts.begin(), verts.end(),
                                          [](const auto& a, const auto& b) { return a.position.x < b.position.x; });
  // The line is level, so its height on screen is the width, 0.5 units, and its length is 2 - (-2)
  // = 4 units.
  EXPECT_NEAR(ymax->position.y - ymin->position.y, 0.5f * ppu, 0.01f);
  EXPECT_NEAR(xmax->position.x - xmin->position.x, 4.0f * ppu, 0.01f);
  EXPECT_EQ(verts[0].color, (engine::Rgba8{255, 0, 0, 255}));
}

TEST_F(LineDrawTest, LocalPointsFollowTheObjectAndWorldPointsDoNot) {
  engine::Object* parent = te_->create_object("parent");
  parent->transform().local_position = {3, 0, 0};
  engine::Object* a = te_->create_object("world", parent);
  engine::Object* b = te_->create_object("local", parent);
  for (engine::Object* o : {a, b}) {
    auto* l = o->add_component<LineRenderer>();
    l->set_positions({0, -1, 0}, {0, 1, 0});
    // Both lines get the same points under the same parent; this flag is the one difference, so it
    // alone explains the shift of 3.
    l->use_world_space = o == a;
  }
  const engine::DrawList& list = frame();
  float centre = camera_->view().world_to_screen_point({0, 0, 0}).x;
  float moved = camera_->view().world_to_screen_point({3, 0, 0}).x;
  auto mid_x = [&](const engine::Object* o) {
    float sum = 0;
    auto v = vertices_of(list, o);
    for (const auto& x : v) sum += x.position.x;
    // If nothing was drawn this is 0 / 0, a NaN, which fails the comparisons below.
    return sum / static_cast<float>(v.size());
  };
  // Window x and screen x agree here: the viewport fills the window.
  EXPECT_NEAR(mid_x(a), centre, 0.5f);
  EXPECT_NEAR(mid_x(b), moved, 0.5f);
  EXPECT_NEAR(b->get_component<LineRenderer>()->sort_position().x, 3.0f, 1e-5f);
}

TEST_F(LineDrawTest, BadPointsAreRefused) {
  auto* l = te_->create_object("line")->add_component<LineRenderer>();
  l->set_positions({1, 2, 3}, {4, 5, 6});
  platform::LogCapture log;
  // Two points give the indices 0 and 1, so 2 is just past the end; it must not add a third point.
  l->set_position(2, {0, 0, 0});
  l->set_position(0, {std::numeric_limits<float>::quiet_NaN(), 0, 0});
  // Each refused call logs one line, and the point keeps its old value as a whole.
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(l->get_position(0), (Vec3{1, 2, 3}));
  EXPECT_EQ(l->position_count(), 2);
}

}  // namespace
