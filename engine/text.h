// Text labels: UTF-8, a font family and size, colour, alignment in the rect,
// wrapping, an outline or shadow, and the rich-text tags <size=N>, <color=…>,
// <b> and <i> (an unknown or unclosed tag draws as written).
//
// Layout is in canvas units at the label's own font size and does not depend
// on the window; glyphs are rasterised at the size they show on screen.
// Labels do not take pointers unless raycast_target is set.
#pragma once

#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/graphic.h"

namespace engine {

enum class TextAnchor {
  upper_left, upper_center, upper_right,
  middle_left, middle_center, middle_right,
  lower_left, lower_center, lower_right,
};
enum class HorizontalOverflow { wrap, overflow };
enum class VerticalOverflow { truncate, overflow };
enum class TextEffect { none, shadow, outline };

class Text : public Graphic {
 public:
  Text() { raycast_target = false; }

  std::string text;
  std::string font = kDefaultFontFamily;
  int font_size = 28;
  int font_style = kFontNormal;
  TextAnchor alignment = TextAnchor::upper_left;
  bool rich_text = true;
  HorizontalOverflow horizontal_overflow = HorizontalOverflow::wrap;
  VerticalOverflow vertical_overflow = VerticalOverflow::truncate;
  float line_spacing = 1.0f;
  TextEffect effect = TextEffect::none;
  Color effect_color{0.0f, 0.0f, 0.0f, 0.5f};
  Vec2 effect_distance{1.0f, -1.0f};

  void set_text(std::string value) { text = std::move(value); }
  const std::string& get_text() const { return text; }

  // The size the text wants: its widest line unwrapped, and its height
  // wrapped to the current width.
  float preferred_width();
  float preferred_height();
  // Lines shown after wrapping and truncation (tests, layout).
  int line_count();

  void emit(DrawListBuilder& out) override;

 private:
  struct Char {
    uint32_t cp;
    int size;
    int style;
    bool has_color;
    Color color;
  };
  struct Quad {
    int size;
    int style;
    uint32_t cp;
    Rect local;  // in units, before the pixel face is known
    bool has_color;
    Color color;
    float pen_x, baseline;
  };
  struct Layout {
    std::vector<Quad> quads;
    float width = 0.0f, height = 0.0f;
    int lines = 0;
  };
  std::vector<Char> parse() const;
  Layout layout(float wrap_width, bool truncate, float box_height) const;
  void ensure_layout();

  // The inputs of the cached layout.
  std::string key_text_, key_font_;
  int key_size_ = -1, key_style_ = -1;
  TextAnchor key_alignment_ = TextAnchor::upper_left;
  bool key_rich_ = true;
  HorizontalOverflow key_h_ = HorizontalOverflow::wrap;
  VerticalOverflow key_v_ = VerticalOverflow::truncate;
  float key_spacing_ = 1.0f;
  Rect key_rect_;
  Layout cached_;
  uint64_t layout_version_ = 0;

  // Glyph bitmaps placed for the last screen scale, kept while the layout,
  // the scale and the faces' atlases stay the same.
  struct Placed {
    std::shared_ptr<Texture> texture;
    Rect local, uv;
    bool has_color;
    Color color;
    const FontFace* face;
    const Texture* atlas;
  };
  std::vector<Placed> placed_;
  float placed_scale_ = -1.0f;
  uint64_t placed_version_ = 0;
};

}  // namespace engine
