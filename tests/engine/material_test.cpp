/*
 * Checks how a material keeps its named properties and how they change what is drawn. The first
 * tests work on materials, slots and tweens directly. The later ones share a fixture with a camera
 * and one sprite: they set properties on a material, step the engine and read the backend's draw
 * list. The sprite's own alpha is 0.5, so the alphas expected of it start from 128 and not 255.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/material.h"
#include "engine/projector.h"
#include "engine/sprite_renderer.h"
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
  // Each refused call logs one line, hence three. The colour has NaN only in red, yet its alpha of
  // 1 is not taken either: the value is refused as a whole and alpha stays at 0.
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

  // Calling material() is what splits this slot from the shared material. Slot b, read through
  // shared_material(), still sees the shared one, while for this slot shared_material() gives the
  // instance from now on.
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
  // 0.2 s of a 0.5 s tween is 40 % of the way, so alpha is 0.4 × 0.35 = 0.14. Stopping leaves it
  // there and does not jump to either end.
  te->tweens().color_to(*o, m, {1, 0, 0, 0.35f}, 0.5f, Material::kTintColor);
  te.run_for(0.2);
  EXPECT_NEAR(m->get_color("_TintColor").a, 0.14f, 1e-4f);
  te->tweens().stop_color(*o);  // keyed by the object like any colour tween
  te.run_for(0.5);
  EXPECT_NEAR(m->get_color("_TintColor").a, 0.14f, 1e-4f);
  te->tweens().color_to(*o, m, {1, 0, 0, 1}, 0.5f, Material::kTintColor);
  m.reset();  // let go while it runs: nothing breaks
  // One second outlasts the 0.5 s tween, so it has to be gone from the count by then.
  te.run_for(1.0);
  EXPECT_EQ(te->tweens().count(), 0u);
}

// Draws a sprite through a camera and reads what the material did to it.
class MaterialDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object* cam = te_->create_object("camera");
    cam->transform().local_position = {0, 0, -10};
    cam->add_component<engine::Camera>();
    picture_ = engine::Texture::create(64, 64, "picture");
    other_ = engine::Texture::create(64, 64, "other");
    material_ = std::make_shared<Material>("Walk");
    obj_ = te_->create_object("sprite");
    auto* sr = obj_->add_component<engine::SpriteRenderer>();
    sr->sprite = engine::make_sprite(picture_, "picture", 64.0f);
    sr->color = {1, 1, 1, 0.5f};
    sr->material = material_;
  }
  const engine::DrawList& frame() {
    te_.step();
    return te_->backend().draw_list();
  }
  // Commands and vertices the sprite emitted, in order.
  struct Part {
    std::shared_ptr<engine::Texture> texture;
    std::vector<engine::Vertex> vertices;
  };
  // Maps each index to the last command whose first_index is not beyond it, which relies on the
  // commands being ordered by first_index. A new part starts when the texture changes, so
  // neighbouring commands with one texture merge. There is one copied vertex per index, so corners
  // shared by two triangles appear twice.
  std::vector<Part> parts(const engine::DrawList& list) {
    std::vector<Part> out;
    for (const engine::DrawItem* item : list.items_of(obj_)) {
      for (uint32_t i = 0; i < item->index_count; ++i) {
        uint32_t at = item->first_index + i;
        size_t c = 0;
        while (c + 1 < list.commands.size() && list.commands[c + 1].first_index <= at) ++c;
        if (out.empty() || out.back().texture != list.commands[c].texture) out.push_back({list.commands[c].texture, {}});
        out.back().vertices.push_back(list.vertex_at(at));
      }
    }
    return out;
  }
  static std::pair<float, float> v_range(const Part& p) {
    float lo = 2, hi = -1;
    for (const auto& v : p.vertices) lo = std::min(lo, v.uv.y), hi = std::max(hi, v.uv.y);
    return {lo, hi};
  }

  // Declared first and so destroyed last: the texture and material references below are let go
  // while the engine still exists.
  testing_support::TestEngine te_;
  std::shared_ptr<engine::Texture> picture_, other_;
  engine::MaterialPtr material_;
  engine::Object* obj_ = nullptr;
};

TEST_F(MaterialDrawTest, ColourAndTintMultiplyTheRenderersColour) {
  // The tint halves red and the main colour halves green, each 127.5 rounded to 128. Alpha is 0.25
  // × 255 = 63.75, so 64.
  material_->set_color(Material::kColor, {1, 0.5f, 1, 1});
  material_->set_color(Material::kTintColor, {0.5f, 1, 1, 0.5f});
  auto p = parts(frame());
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].texture, picture_);
  EXPECT_EQ(p[0].vertices[0].color, (engine::Rgba8{128, 128, 255, 64}));  // 0.5 × 0.5 alpha
}

TEST_F(MaterialDrawTest, BlendCrossFadesToTheSecondTexture) {
  material_->set_texture(Material::kBlendTex, other_);
  struct Case {
    float blend;
    std::vector<std::pair<std::shared_ptr<engine::Texture>, uint8_t>> expected;  // texture, alpha
  };
  // At 0.25 the sprite's alpha is shared out: 0.5 × 0.75 × 255 = 95.6 gives 96, and 0.5 × 0.25 ×
  // 255 = 31.9 gives 32. At either end the layer without weight is left out of the draw list, not
  // drawn with alpha 0.
  const Case cases[] = {
      {0.0f, {{picture_, 128}}},
      {0.25f, {{picture_, 96}, {other_, 32}}},
      {1.0f, {{other_, 128}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blend);
    material_->set_float(Material::kBlend, c.blend);
    auto p = parts(frame());
    ASSERT_EQ(p.size(), c.expected.size());
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_EQ(p[i].texture, c.expected[i].first);
      EXPECT_EQ(p[i].vertices[0].color.a, c.expected[i].second);
    }
  }
}

// A 4 × 4 flip-book as the animator writes it: frame f has the offset
// (f / 4 − ⌊f / 4⌋, 1 − ⌊f / 4⌋ / 4) at a scale of a quarter, with v up.
TEST_F(MaterialDrawTest, FlipBookOffsetsRepeatIntoTheAtlas) {
  material_->set_texture_scale(Material::kMainTex, {0.25f, 0.25f});
  struct Case {
    int frame;
    float u0, v0;  // the cell's top-left in the draw list's coordinates (v down)
  };
  // Frame 11 has the offset (0.75, 0.5): its cell spans 0.5 to 0.75 with v up, and turning v over
  // puts the top at 0.25. Frame 0 has a v offset of 1, so its cell reaches the atlas only by
  // wrapping round to the bottom row.
  const Case cases[] = {{4, 0.0f, 0.0f}, {5, 0.25f, 0.0f}, {11, 0.75f, 0.25f}, {0, 0.0f, 0.75f}, {3, 0.75f, 0.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    material_->set_texture_offset(Material::kMainTex,
                                  {c.frame / 4.0f - static_cast<float>(c.frame / 4), 1.0f - (c.frame / 4) / 4.0f});
    auto p = parts(frame());
    ASSERT_EQ(p.size(), 1u);
    auto [lo, hi] = v_range(p[0]);
    EXPECT_NEAR(lo, c.v0, 1e-5f);
    EXPECT_NEAR(hi, c.v0 + 0.25f, 1e-5f);
    float ulo = 2;
    for (const auto& v : p[0].vertices) ulo = std::min(ulo, v.uv.x);
    EXPECT_NEAR(ulo, c.u0, 1e-5f);
  }
}

TEST_F(MaterialDrawTest, DissolveFadesAndAMaterialTextureReplacesTheSprites) {
  // The value is the share taken away: 0.75 leaves a quarter of the sprite's alpha, 31.9 rounded
  // to 32.
  material_->set_float(Material::kDissolve, 0.75f);
  material_->set_texture(Material::kMainTex, other_);
  auto p = parts(frame());
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].texture, other_);
  EXPECT_EQ(p[0].vertices[0].color.a, 32);  // 0.5 × 0.25
}

TEST_F(MaterialDrawTest, ProjectorDrawsItsMaterialAsAQuad) {
  engine::Object* o = te_->create_object("shield");
  auto* projector = o->add_component<engine::Projector>();
  projector->size = {2, 2};
  te_.step();
  EXPECT_TRUE(te_->backend().draw_list().items_of(o).empty());  // no material: nothing
  projector->material = std::make_shared<Material>("Shield");
  projector->material->set_color(Material::kTintColor, {1, 1, 1, 0.35f});
  te_.step();
  EXPECT_TRUE(te_->backend().draw_list().items_of(o).empty());  // no texture: nothing
  projector->material->set_texture(Material::kMainTex, picture_);
  te_.step();
  const engine::DrawList& list = te_->backend().draw_list();
  auto items = list.items_of(o);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->index_count, 6u);
  EXPECT_EQ(list.commands[items[0]->command].texture, picture_);
  // Here the tint alone sets the alpha: 0.35 × 255 = 89.25 gives 89.
  EXPECT_EQ(list.vertex_at(items[0]->first_index).color.a, 89);  // 0.35
}

}  // namespace
