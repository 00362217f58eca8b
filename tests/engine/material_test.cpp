#include <gtest/gtest.h>

#include <limits>

#include "engine/engine.h"
#include "engine/material.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

namespace {

using engine::Color;
using engine::Material;
using engine::MaterialSlot;

TEST(Material, NamedPropertiesWithDefaultsAndNaNRefused) {
  Material m("Rose");
  EXPECT_EQ(m.get_float("_Blend"), 0.0f);
  EXPECT_EQ(m.get_color("_TintColor"), (Color{1, 1, 1, 1}));
  EXPECT_FALSE(m.get_texture("_BlendTex"));
  EXPECT_EQ(m.get_texture_scale("_MainTex").x, 1.0f);

  m.set_float("_Blend", 0.4f);
  m.set_color("_TintColor", {1, 0.5f, 0.25f, 0.35f});
  m.set_texture_offset("_MainTex", {0.25f, 0.75f});
  m.set_texture_scale("_MainTex", {0.25f, 0.25f});
  m.set_color(Color{1, 1, 1, 0});  // the main colour, through ColorSource
  EXPECT_EQ(m.get_float("_Blend"), 0.4f);
  EXPECT_EQ(m.get_color("_TintColor").a, 0.35f);
  EXPECT_EQ(m.get_color("_Color").a, 0.0f);
  EXPECT_EQ(m.get_texture_offset("_MainTex").y, 0.75f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  platform::LogCapture log;
  m.set_float("_Blend", nan);
  m.set_color("_Color", {nan, 0, 0, 1});
  m.set_texture_offset("_MainTex", {nan, 0});
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(m.get_float("_Blend"), 0.4f);
  EXPECT_EQ(m.get_color().a, 0.0f);
  EXPECT_EQ(m.get_texture_offset("_MainTex").x, 0.25f);
}

TEST(Material, SharedUntilARendererTakesItsOwnInstance) {
  auto shared = std::make_shared<Material>("Shield");
  MaterialSlot a, b;
  a.set_shared_material(shared);
  b.set_shared_material(shared);
  shared->set_float("_t", 0.5f);
  EXPECT_EQ(b.shared_material()->get_float("_t"), 0.5f);

  const engine::MaterialPtr& own = a.material();
  EXPECT_EQ(own->name(), "Shield (Instance)");
  EXPECT_TRUE(a.has_instance());
  own->set_float("_t", 1.0f);
  EXPECT_EQ(shared->get_float("_t"), 0.5f);  // the shared one is untouched
  EXPECT_EQ(a.material(), own);              // asked again: the same instance, not a copy of it
  EXPECT_EQ(a.shared_material(), own);

  a.set_shared_material(shared);
  EXPECT_FALSE(a.has_instance());
  MaterialSlot empty;
  EXPECT_EQ(empty.material()->name(), "Material");
}

TEST(Material, ColourTweenOnAMaterialProperty) {
  testing_support::TestEngine te;
  engine::Object* o = te->create_object("shield");
  auto m = std::make_shared<Material>("Shield");
  m->set_color("_TintColor", {1, 0, 0, 0});
  te->tweens().color_to(*o, m, {1, 0, 0, 0.35f}, 0.5f, Material::kTintColor);
  te.run_for(0.2);
  EXPECT_NEAR(m->get_color("_TintColor").a, 0.14f, 1e-4f);
  te->tweens().stop_color(*o);  // keyed by the object like any colour tween
  te.run_for(0.5);
  EXPECT_NEAR(m->get_color("_TintColor").a, 0.14f, 1e-4f);
  te->tweens().color_to(*o, m, {1, 0, 0, 1}, 0.5f, Material::kTintColor);
  m.reset();  // let go while it runs: nothing breaks
  te.run_for(1.0);
  EXPECT_EQ(te->tweens().count(), 0u);
}

}  // namespace
