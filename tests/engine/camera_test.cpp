// Cameras: screen ↔ world conversions, the interface camera, rays and
// ray casts against colliders on named layers.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/screen.h"
#include "tests/support/input_helpers.h"
#include "tests/support/test_engine.h"

namespace {

using engine::CameraView;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Compares axis by axis, so a failure names the coordinate that is off; eps is an absolute bound
// on each axis, not on the distance between the two points.
void expect_near(Vec3 a, Vec3 b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The view is off the origin and turned about all three axes, so a swapped axis or a forgotten
// translation shows up. Both field_of_view and orthographic_size are set, which lets the same view
// serve either projection.
CameraView turned_view(bool orthographic) {
  CameraView v;
  v.position = {3, -2, -20};
  v.rotation = Quat::euler(10, 25, 5);
  v.orthographic = orthographic;
  v.field_of_view = 45;
  v.orthographic_size = 7;
  v.pixel_rect = {0, 0, 450, 800};
  return v;
}

TEST(Camera, PointsRoundTripThroughBothProjections) {
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    CameraView v = turned_view(ortho);
    for (Vec3 world : {Vec3{0, 0, 0}, Vec3{4, 5, 6}, Vec3{-3, 1, 30}}) {
      Vec3 screen = v.world_to_screen_point(world);
      // The depth is the distance along the camera's forward axis.
      EXPECT_NEAR(screen.z, Vec3::dot(world - v.position, v.rotation * Vec3::forward()), 1e-3f);
      // The way back needs the depth in screen.z: without it a screen point stands for a whole
      // line of world points.
      expect_near(v.screen_to_world_point(screen), world, 2e-3f);
    }
    // The opposite direction, from the centre of the 450 by 800 rect and from two opposite
    // corners, each at its own depth.
    for (Vec3 screen : {Vec3{225, 400, 10}, Vec3{0, 0, 5}, Vec3{450, 800, 50}})
      expect_near(v.world_to_screen_point(v.screen_to_world_point(screen)), screen, 1e-2f);
    // A ray through a screen point passes through the world points it shows.
    engine::Ray ray = v.screen_point_to_ray({100, 700});
    Vec3 far = v.screen_to_world_point({100, 700, 40});
    // Projecting far on the ray gives the distance to the ray's point closest to it. That point
    // equals far only if the ray really passes through it. The sum needs a direction of length
    // one.
    Vec3 along = ray.point_at(Vec3::dot(far - ray.origin, ray.direction));
    expect_near(along, far, 1e-2f);
  }
}

TEST(Camera, InterfaceCameraMapsTheReferenceCanvasAndHalvesAtItsDistance) {
  // At half the reference size one canvas unit is half a pixel. Canvas (0, 0) lands on the
  // window's centre, and (375, 667) on its upper right corner: 187.5 + 375 * 0.5 = 375.
  CameraView v = CameraView::interface_view(375, 667);  // half the reference
  EXPECT_NEAR(engine::kInterfaceDistance, 1155.27f, 0.01f);
  expect_near(v.world_to_screen_point({0, 0, 0}), {187.5f, 333.5f, engine::kInterfaceDistance}, 1e-3f);
  expect_near(v.world_to_screen_point({375, 667, 0}), {375, 667, engine::kInterfaceDistance}, 1e-2f);
  expect_near(v.world_to_screen_point({-375, -667, 0}), {0, 0, engine::kInterfaceDistance}, 1e-2f);
  // A point at depth z shows scaled by D / (D + z): one half at z = 1155.
  Vec3 a = v.world_to_screen_point({100, 0, 1155});
  // At z = 0 the 100 units would span 50 pixels, so dividing the offset from the centre by 50
  // leaves the shrinking due to depth alone.
  float scale = (a.x - 187.5f) / (100.0f * 0.5f);
  EXPECT_NEAR(scale, 0.5f, 1e-3f);

  // The interface camera as a scene component sees the same.
  testing_support::TestEngine te;
  // The component takes its screen from the engine, so the window must have the size v was built
  // with before the two results can be compared.
  testing_support::headless(te.engine()).set_window_size(375, 667);
  auto* cam = te->create_object("UICamera")->add_component<engine::Camera>();
  cam->setup_interface();
  expect_near(cam->world_to_screen_point({100, 0, 1155}), a, 1e-3f);
}

TEST(Screen, WindowsOfOtherShapesAreLetterboxed) {
  // The height limits here: 800 * 750 / 1334 rounds to 450 wide, and the bars share the rest,
  // (1000 - 450) / 2 = 275 on each side.
  engine::ScreenInfo wide = engine::compute_screen(1000, 800);
  EXPECT_EQ(wide.viewport_height, 800);
  EXPECT_EQ(wide.viewport_width, 450);
  EXPECT_EQ(wide.viewport_x, 275);
  EXPECT_NEAR(wide.scale_factor, 800.0f / 1334.0f, 1e-6f);
  // Window pixels (top-left) ↔ screen pixels (the viewport's lower left).
  Vec2 s = wide.window_to_screen({275, 800});
  EXPECT_EQ(s, (Vec2{0, 0}));
  // Window y runs down and screen y runs up, so the viewport's upper right corner is x = 275 + 450
  // = 725 at window y = 0.
  EXPECT_EQ(wide.screen_to_window({450, 800}), (Vec2{725, 0}));
  engine::ScreenInfo tall = engine::compute_screen(450, 1000);
  // Now the width limits: 450 wide gives 800 high, leaving (1000 - 800) / 2 = 100 above and below.
  EXPECT_EQ(tall.viewport_y, 100);
  EXPECT_EQ(tall.viewport_width, 450);
}

class RayCastTest : public ::testing::Test {
 protected:
  // Position is the middle of the box, and size is given before the object's own scale and
  // rotation apply.
  engine::BoxCollider* box(const char* name, Vec3 position, Vec3 size, int layer) {
    auto* o = te->create_object(name);
    o->layer = layer;
    o->transform().local_position = position;
    auto* c = o->add_component<engine::BoxCollider>();
    c->size = size;
    return c;
  }
  testing_support::TestEngine te;
  int cards = engine::define_layer("cards");
};

TEST_F(RayCastTest, HitsComeNearestFirstWithinTheLengthOnTheLayer) {
  // Created far one first, so the order cannot come from creation.
  box("far", {0, 0, 10}, {4, 4, 1}, cards);
  box("near", {0, 0, 5}, {4, 4, 1}, cards);
  // Placed between the two cards, so a mask that let it through would change both the count and
  // the second hit.
  box("other layer", {0, 0, 7}, {4, 4, 1}, engine::kDefaultLayer);
  engine::Ray ray{{0, 0, 0}, {0, 0, 1}};
  auto hits = engine::physics::raycast_all(te.engine(), ray, 500, engine::layer_mask({"cards"}));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].object->name(), "near");
  // Distance is measured to the front face, 5 - 1 / 2 = 4.5, and the normal points back towards
  // the ray's origin.
  EXPECT_NEAR(hits[0].distance, 4.5f, 1e-4f);
  expect_near(hits[0].normal, {0, 0, -1}, 1e-5f);
  // The front face of this one is at 9.5, so the ray of length 6 below reaches only the nearer
  // card.
  EXPECT_EQ(hits[1].object->name(), "far");
  // The length cuts off what lies beyond it.
  EXPECT_EQ(engine::physics::raycast_all(te.engine(), ray, 6, engine::layer_mask({"cards"})).size(), 1u);
  // With no mask given, the box on the default layer counts as well.
  EXPECT_EQ(engine::physics::raycast_all(te.engine(), ray, 500).size(), 3u);
  EXPECT_EQ(engine::define_layer("cards"), cards);
}

TEST_F(RayCastTest, BoxesTurnAndScaleWithTheirObjectAndHiddenOnesAreMissed) {
  auto* c = box("turned", {0, 0, 10}, {1, 1, 1}, cards);
  // Scale applies along the box's own x axis before the turn, so the length of 10 ends up on world
  // y. The ray at y = 4 is then within the half height of 5, while the one at x = 4 is outside the
  // half width of 0.5.
  c->transform().local_scale = {10, 1, 1};
  c->transform().local_rotation = Quat::euler(0, 0, 90);  // now 10 tall, 1 wide
  engine::Ray up_ray{{0, 4, 0}, {0, 0, 1}};
  engine::Ray side_ray{{4, 0, 0}, {0, 0, 1}};
  EXPECT_EQ(engine::physics::raycast_all(te.engine(), up_ray).size(), 1u);
  EXPECT_EQ(engine::physics::raycast_all(te.engine(), side_ray).size(), 0u);
  c->object().set_active(false);
  EXPECT_EQ(engine::physics::raycast_all(te.engine(), up_ray).size(), 0u);
  // The object is made active again first, so that the last miss can only come from the disabled
  // collider.
  c->object().set_active(true);
  c->set_enabled(false);
  EXPECT_EQ(engine::physics::raycast_all(te.engine(), up_ray).size(), 0u);
}

TEST_F(RayCastTest, CameraComponentCastsThroughTheEngineScreen) {
  auto* cam_obj = te->create_object("camera");
  auto* cam = cam_obj->add_component<engine::Camera>();
  cam_obj->transform().local_position = {0, 0, -10};
  box("target", {0, 0, 0}, {2, 2, 2}, cards);
  auto& screen = testing_support::headless(te.engine());
  // Projects the target's middle to the screen and casts back through that pixel; the two
  // conversions must agree for the ray to hit. The camera looks along +z from -10, hence a depth
  // of 10.
  Vec3 p = cam->world_to_screen_point({0, 0, 0});
  EXPECT_NEAR(p.x, screen.window_width() / 2.0f, 1e-3f);
  EXPECT_NEAR(p.z, 10.0f, 1e-4f);
  auto hits = engine::physics::raycast_all(te.engine(), cam->screen_point_to_ray(p.xy()), 500, engine::layer_mask({"cards"}));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].object->name(), "target");
}

}  // namespace
