// Space: vectors, quaternions and Euler angles, transforms along the parent
// chain, and rect transforms.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/rect_transform.h"
#include "engine/transform.h"
#include "tests/support/test_engine.h"

namespace {

using engine::Quat;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

// Compares component by component, so Euler angles that mean the same turn but are written
// differently, such as 0 and 360, count as different here.
void expect_near(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, AnglesComeBackNormalisedToZeroTo360) {
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{0, 0, -10}, {0, 0, 350}},   {{0, 0, 370}, {0, 0, 10}},  {{30, 0, 0}, {30, 0, 0}},
      {{-30, 45, 0}, {330, 45, 0}}, {{10, 20, 30}, {10, 20, 30}}, {{0, 0, 0}, {0, 0, 0}},
      {{0, 180, 0}, {0, 180, 0}},   {{0, 0, 360}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Vec3 e = Quat::euler(c.in).euler_angles();
    // The range is half open: a turn of 360 has to come back as 0, or as a value just below 360
    // after rounding.
    for (float v : {e.x, e.y, e.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    // 360 and 0 are one angle.
    auto wrap = [](float a) { return a > 359.99f ? a - 360.0f : a; };
    // Rounding may turn an expected 0 into 359.9999; wrapping makes that -0.0001, which is within
    // the tolerance.
    expect_near({wrap(e.x), wrap(e.y), wrap(e.z)}, c.out);
  }
}

TEST(Euler, OrderIsZThenXThenY) {
  // In a quaternion product the rightmost factor acts first, so the product below turns about z,
  // then x, then y.
  Quat q = Quat::euler(20, 30, 40);
  Quat composed = Quat::angle_axis(30, Vec3::up()) * Quat::angle_axis(20, Vec3::right()) *
                  Quat::angle_axis(40, Vec3::forward());
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; hence
  // the absolute value.
  EXPECT_NEAR(std::fabs(Quat::dot(q, composed)), 1.0f, 1e-5f);
  // A turn about the vertical axis by θ has y = sin(θ / 2).
  EXPECT_NEAR(Quat::euler(0, 90, 0).y, std::sin(45.0f * engine::kDeg2Rad), 1e-6f);
  expect_near(Quat::euler(0, 0, 90) * Vec3{1, 0, 0}, {0, 1, 0});
  // Looking along a direction, and halfway between two turns.
  Quat look = Quat::look_rotation({1, 0, 1});
  expect_near(look * Vec3::forward(), Vec3{1, 0, 1}.normalized());
  // The direction looked along is horizontal, so up is left where it was.
  expect_near(look * Vec3::up(), {0, 1, 0});
  expect_near(Quat::slerp(Quat::identity(), Quat::euler(0, 0, 90), 0.5f).euler_angles(), {0, 0, 45});
  // The shorter way round: from 350 to 10 passes 0, not 180.
  expect_near(Quat::slerp(Quat::euler(0, 0, 350), Quat::euler(0, 0, 10), 0.5f) * Vec3{1, 0, 0}, {1, 0, 0});
  EXPECT_NEAR(engine::delta_angle(350, 10), 20.0f, 1e-4f);
}

TEST(Transform, WorldValuesFollowTheParentChain) {
  testing_support::TestEngine te;
  auto* parent = te->create_object("parent");
  auto* child = te->create_object("child", parent);
  parent->transform().local_position = {10, 0, 0};
  parent->transform().local_rotation = Quat::euler(0, 0, 90);
  parent->transform().local_scale = {2, 2, 2};
  child->transform().local_position = {1, 0, 0};
  // Scale acts first, then the turn, then the offset: (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0),
  // then (10, 2, 0).
  expect_near(child->transform().position(), {10, 2, 0});
  expect_near(child->transform().local_to_world().transform_point({0, 0, 0}), {10, 2, 0});
  expect_near(child->transform().lossy_scale(), {2, 2, 2});

  child->transform().set_position({0, 0, 0});
  // The same chain backwards: (0, 0, 0) less (10, 0, 0) is (-10, 0, 0), turned by -90 degrees is
  // (0, 10, 0), and halved is (0, 5, 0).
  expect_near(child->transform().local_position, {0, 5, 0});
  child->transform().set_rotation(Quat::identity());
  // The local turn has to cancel the parent's 90 degrees; -90 is read back as 270.
  expect_near(child->transform().local_euler_angles(), {0, 0, 270});

  // Re-parenting keeps the local values unless asked to keep the world ones.
  auto* other = te->create_object("other");
  other->transform().local_position = {0, 100, 0};
  child->transform().local_position = {1, 1, 1};
  child->transform().set_parent(other);
  expect_near(child->transform().local_position, {1, 1, 1});
  expect_near(child->transform().position(), {1, 101, 1});
  // With true the world position stays and the local values are worked out anew under the moved,
  // turned and scaled parent.
  child->transform().set_parent(parent, true);
  expect_near(child->transform().position(), {1, 101, 1});
}

struct RectCase {
  const char* name;
  Vec2 anchor_min, anchor_max, pivot;
  Vec2 offset_min, offset_max;
  Rect expected;  // in the parent's space
};

TEST(RectTransform, AnchorsAndOffsetsGiveTheExpectedRects) {
  testing_support::TestEngine te;
  auto* root = te->create_object("root");
  auto& parent = engine::rect_of(*root);
  // The root's space has its origin at the centre, so its edges lie at -375 and 375 across and at
  // -667 and 667 up. The stretched case starts at -375 + 10 = -365 and is 750 - 10 - 30 = 710
  // wide.
  parent.set_size_delta({750, 1334});
  const RectCase cases[] = {
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 20}, {-30, -40}, {-365, -647, 710, 1274}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -110}, {0, 0}, {-375, 557, 750, 110}},
      {"point centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -25}, {50, 25}, {-50, -25, 100, 50}},
      {"point corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {120, 80}, {-355, -637, 100, 50}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* o = te->create_object(c.name, root);
    auto& r = engine::rect_of(*o);
    r.set_anchors(c.anchor_min, c.anchor_max);
    r.set_pivot(c.pivot);
    r.set_offset_min(c.offset_min);
    r.set_offset_max(c.offset_max);
    // rect() is measured from the object's own pivot and local_position places that pivot in the
    // parent, so their sum is the rect in the parent's space. For the top strip, y is -110 + 667 =
    // 557.
    Rect local = r.rect();
    Vec3 p = o->transform().local_position;
    EXPECT_NEAR(local.x + p.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(local.y + p.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(local.width, c.expected.width, 1e-3f);
    EXPECT_NEAR(local.height, c.expected.height, 1e-3f);
    // The offsets must read back as they were set.
    EXPECT_NEAR(r.offset_min().x, c.offset_min.x, 1e-3f);
    EXPECT_NEAR(r.offset_max().y, c.offset_max.y, 1e-3f);
  }
}

TEST(RectTransform, AnchoredAndLocalPositionAreOneValue) {
  testing_support::TestEngine te;
  auto* root = te->create_object("root");
  engine::rect_of(*root).set_size_delta({750, 1334});
  auto* o = te->create_object("bar", root);
  auto& r = engine::rect_of(*o);
  r.set_anchors({0.5f, 0}, {0.5f, 0});  // bottom centre
  r.set_anchored_position_3d({0, 245, 30});
  // The anchor lies on the parent's bottom edge at y = -667, so 245 above it is -422 locally; z
  // passes through unchanged.
  expect_near(o->transform().local_position, {0, 245 - 667, 30});
  // A tween writes local_position; the anchored position follows.
  o->transform().local_position.y += 10;
  EXPECT_NEAR(r.anchored_position().y, 255, 1e-3f);
  // The parent grows: the child keeps its anchored position and moves with its anchor.
  engine::rect_of(*root).set_size_delta({750, 2000});
  EXPECT_NEAR(r.anchored_position().y, 255, 1e-3f);
  // At a height of 2000 the bottom edge lies at -1000, so the local y goes from -412 to -745 while
  // the anchored value stays 255.
  EXPECT_NEAR(o->transform().local_position.y, 255 - 1000, 1e-3f);
}

}  // namespace
