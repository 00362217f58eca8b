// Text labels: UTF-8, a font family and size, colour, alignment in the rect,
// wrapping, an outline or shadow, and the rich-text tags <size=N>, <color=…>,
// <b> and <i> (an unknown or unclosed tag draws as written).
//
// Layout is in canvas units at the label's own font size and does not depend
// on the window; glyphs are rasterised at the size they show on screen.
// Labels do not take pointers unless raycast_target is set.
//
// Fitting is chosen per label: wrapping breaks lines within the rect's width
// (between words, and between any two CJK characters; a word longer than the
// line is cut); shrinking lowers the size one step at a time, down to
// min_font_size, until the text fits the rect. fits() and fitted_font_size()
// answer for the current text without drawing, headless too.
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
  // Shrink to fit: from font_size down to min_font_size (never above
  // font_size). A label that does not wrap must stay one line within the
  // rect; a wrapped one must fit the rect's height with no word cut.
  bool shrink_to_fit = false;
  int min_font_size = 10;

  void set_text(std::string value) { text = std::move(value); }
  const std::string& get_text() const { return text; }

  // The size the text wants: its widest line unwrapped, and its height
  // wrapped to the current width.
  float preferred_width();
  float preferred_height();
  // Lines shown after wrapping and truncation (tests, layout).
  int line_count();
  // The text of each line shown, tags left out (tests, diagnostics).
  std::vector<std::string> line_texts();
  // Whether the current text, as laid out, lies inside the rect: every line
  // within its width, every line within its height (none truncated), and no
  // word cut by wrapping. An empty text fits.
  bool fits();
  // The size the text is laid out at: font_size, or less when it shrank
  // (<size=N> tags shrink in proportion).
  int fitted_font_size();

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
    std::vector<std::string> line_texts;
    int size = 0;            // the base size it was laid out at
    bool cut_word = false;   // wrapping had to break inside a word
    bool truncated = false;  // lines left out below the rect
    bool fits = true;
  };
  // `base_size` stands for font_size; tags scale with it.
  std::vector<Char> parse(int base_size) const;
  Layout layout(int base_size, float wrap_width, bool truncate, float box_height) const;
  void ensure_layout();

  // The inputs of the cached layout.
  std::string key_text_, key_font_;
  int key_size_ = -1, key_style_ = -1;
  TextAnchor key_alignment_ = TextAnchor::upper_left;
  bool key_rich_ = true;
  HorizontalOverflow key_h_ = HorizontalOverflow::wrap;
  VerticalOverflow key_v_ = VerticalOverflow::truncate;
  float key_spacing_ = 1.0f;
  bool key_shrink_ = false;
  int key_min_size_ = 0;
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
