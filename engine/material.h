// Materials: small records of named properties that renderers hand to the
// draw list. Floats ("_Blend", "_t"), colours ("_Color", "_TintColor") and
// textures ("_MainTex", "_BlendTex", "_BumpMap", ...) with an offset and a
// scale each. What drawing honours (apply):
//   "_MainTex"               the texture, when set (else the renderer's own)
//   "_Color", "_TintColor"   multiply the renderer's colour
//   "_BlendTex", "_Blend"    a cross-fade towards the second texture
//   "_t"                     a dissolve: alpha × (1 − _t)
//   offset and scale of "_MainTex", as texture coordinates with v up (0 at
//   the bottom of the picture) and repeating: an offset past 1 wraps round,
//   which flip-book atlases rely on.
// Other properties are kept for the code that reads them.
//
// A renderer holds its material through a MaterialSlot: shared with other
// renderers until it asks for its own instance, a copy named
// "<name> (Instance)".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/math.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {

using TexturePtr = std::shared_ptr<Texture>;

class Material : public ColorSource, public MaterialSource {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kTintColor = "_TintColor";
  static constexpr std::string_view kMainTex = "_MainTex";
  static constexpr std::string_view kBlendTex = "_BlendTex";
  static constexpr std::string_view kBlend = "_Blend";
  static constexpr std::string_view kDissolve = "_t";

  explicit Material(std::string name = "Material") : name_(std::move(name)) {}
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // A NaN is refused with a log line. Absent floats read 0, absent colours
  // white (neutral for modulation), absent textures nothing.
  void set_float(std::string_view name, float value);
  float get_float(std::string_view name) const;
  bool has_float(std::string_view name) const;
  void set_color(std::string_view name, Color value);
  Color get_color(std::string_view name) const;
  bool has_color(std::string_view name) const;
  void set_texture(std::string_view name, TexturePtr texture);
  TexturePtr get_texture(std::string_view name) const;
  void set_texture_offset(std::string_view name, Vec2 offset);
  Vec2 get_texture_offset(std::string_view name) const;
  void set_texture_scale(std::string_view name, Vec2 scale);
  Vec2 get_texture_scale(std::string_view name) const;

  // ColorSource: the main colour "_Color", for colour tweens and fades.
  Color get_color() const override { return get_color(kColor); }
  void set_color(Color color) override { set_color(kColor, color); }

  // MaterialSource: what drawing with this material changes.
  void apply(DrawParams& params) const override;

  // A copy of this material named "<name> (Instance)".
  std::shared_ptr<Material> instance() const;

 private:
  struct TextureProperty {
    TexturePtr texture;
    Vec2 offset{0.0f, 0.0f};
    Vec2 scale{1.0f, 1.0f};
  };
  template <class T>
  using Table = std::vector<std::pair<std::string, T>>;
  template <class T>
  static const T* find(const Table<T>& table, std::string_view name);
  template <class T>
  static T& slot(Table<T>& table, std::string_view name);

  std::string name_;
  Table<float> floats_;
  Table<Color> colors_;
  Table<TextureProperty> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

// A renderer's material: shared until the renderer asks for its own.
class MaterialSlot {
 public:
  // What the renderer draws with (its instance once it has one).
  const MaterialPtr& shared_material() const { return material_; }
  // Draw with `material`, shared; any instance is let go.
  void set_shared_material(MaterialPtr material) {
    material_ = std::move(material);
    owned_ = false;
  }
  // The renderer's own copy, made from the shared material on first use (a
  // new material when there is none).
  const MaterialPtr& material();
  // Takes `material` as this renderer's own (no copy is made).
  void set_material(MaterialPtr material) {
    material_ = std::move(material);
    owned_ = true;
  }
  bool has_instance() const { return owned_; }

 private:
  MaterialPtr material_;
  bool owned_ = false;
};

}  // namespace engine
