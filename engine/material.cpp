/*
 * Keeps named floats, colours and textures and folds them into the parameters of a draw. Setters
 * refuse NaN and create an entry on first use; getters return a default for a missing name without
 * adding one. apply reads the names it knows and combines them with what the caller already put in
 * DrawParams, so the caller's values must be set first. MaterialSlot gives its holder a private
 * copy the first time it asks for a material to change.
 */
#include "engine/material.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace engine {
namespace {

// NaN has to be stopped at the setters: it passes through std::clamp unchanged and would spread
// through the products in apply.
bool bad(float v) { return std::isnan(v); }
bool bad(Color c) { return bad(c.r) || bad(c.g) || bad(c.b) || bad(c.a); }
bool bad(Vec2 v) { return bad(v.x) || bad(v.y); }

}  // namespace

template <class T>
const T* Material::find(const Table<T>& table, std::string_view name) {
  for (const auto& [key, value] : table)
    if (key == name) return &value;
  return nullptr;
}

// Finds or adds, so a name occurs once per table. The search is linear and compares whole names.
template <class T>
T& Material::slot(Table<T>& table, std::string_view name) {
  for (auto& [key, value] : table)
    if (key == name) return value;
  table.emplace_back(std::string(name), T{});
  return table.back().second;
}

void Material::set_float(std::string_view name, float value) {
  if (bad(value)) {
    platform::log_error("material '" + name_ + "': NaN for " + std::string(name) + " refused");
    return;
  }
  slot(floats_, name) = value;
}

// A missing name and a stored 0 look the same here; has_float tells them apart.
float Material::get_float(std::string_view name) const {
  const float* v = find(floats_, name);
  return v ? *v : 0.0f;
}

bool Material::has_float(std::string_view name) const { return find(floats_, name) != nullptr; }

void Material::set_color(std::string_view name, Color value) {
  if (bad(value)) {
    platform::log_error("material '" + name_ + "': NaN in " + std::string(name) + " refused");
    return;
  }
  slot(colors_, name) = value;
}

Color Material::get_color(std::string_view name) const {
  const Color* c = find(colors_, name);
  return c ? *c : Color{};
}

bool Material::has_color(std::string_view name) const { return find(colors_, name) != nullptr; }

void Material::set_texture(std::string_view name, TexturePtr texture) { slot(textures_, name).texture = std::move(texture); }

TexturePtr Material::get_texture(std::string_view name) const {
  const TextureProperty* t = find(textures_, name);
  return t ? t->texture : nullptr;
}

// Creates the texture entry if needed, so an offset or scale can be set before, or without, a
// texture.
void Material::set_texture_offset(std::string_view name, Vec2 offset) {
  if (bad(offset)) {
    platform::log_error("material '" + name_ + "': NaN in the offset of " + std::string(name) + " refused");
    return;
  }
  slot(textures_, name).offset = offset;
}

Vec2 Material::get_texture_offset(std::string_view name) const {
  const TextureProperty* t = find(textures_, name);
  return t ? t->offset : Vec2{0.0f, 0.0f};
}

void Material::set_texture_scale(std::string_view name, Vec2 scale) {
  if (bad(scale)) {
    platform::log_error("material '" + name_ + "': NaN in the scale of " + std::string(name) + " refused");
    return;
  }
  slot(textures_, name).scale = scale;
}

Vec2 Material::get_texture_scale(std::string_view name) const {
  const TextureProperty* t = find(textures_, name);
  return t ? t->scale : Vec2{1.0f, 1.0f};
}

void Material::apply(DrawParams& p) const {
  // Without a main texture the caller's own texture stays.
  if (TexturePtr main = get_texture(kMainTex)) p.texture = std::move(main);
  // Both colours multiply the tint if present: a red of 0.5 in each leaves a quarter of the
  // caller's red.
  for (std::string_view name : {kColor, kTintColor}) {
    if (const Color* c = find(colors_, name))
      p.tint = {p.tint.r * c->r, p.tint.g * c->g, p.tint.b * c->b, p.tint.a * c->a};
  }
  // A dissolve of 0.3 leaves 70% of the alpha; values of 1 and above hide the draw.
  if (const float* t = find(floats_, kDissolve)) p.tint.a *= std::clamp(1.0f - *t, 0.0f, 1.0f);
  if (TexturePtr blend = get_texture(kBlendTex)) {
    p.blend_texture = std::move(blend);
    // With no blend amount set, get_float gives 0.
    p.blend = std::clamp(get_float(kBlend), 0.0f, 1.0f);
  }
  if (const TextureProperty* main = find(textures_, kMainTex)) {
    // The draw list's texture coordinates run with v down; the material's
    // with v up. Then the offset repeats: only its fraction matters.
    Vec2 scale = main->scale;
    // Flipping v turns v * scale + offset into v * scale + (1 - scale - offset). A scale of 0.5
    // with an offset of 0.25 gives 0.25, and the defaults of 1 and 0 give 0, which changes
    // nothing.
    Vec2 offset{main->offset.x, 1.0f - scale.y - main->offset.y};
    // Subtracting the floor also brings negatives into range: -0.25 becomes 0.75.
    offset = {offset.x - std::floor(offset.x), offset.y - std::floor(offset.y)};
    p.uv_scale = {p.uv_scale.x * scale.x, p.uv_scale.y * scale.y};
    // The caller's transform comes first, so its offset is scaled too: 0.2 with a scale of 2 and
    // an offset of 0.5 becomes 0.9.
    p.uv_offset = {p.uv_offset.x * scale.x + offset.x, p.uv_offset.y * scale.y + offset.y};
  }
}

std::shared_ptr<Material> Material::instance() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name_ = name_ + " (Instance)";
  return copy;
}

// The first call replaces the shared material with an instance, or an empty slot with a new
// material, so later edits leave other users of the shared one alone. Further calls return the
// same instance.
const MaterialPtr& MaterialSlot::material() {
  if (!owned_) {
    material_ = material_ ? material_->instance() : std::make_shared<Material>();
    owned_ = true;
  }
  return material_;
}

}  // namespace engine
