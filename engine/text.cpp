/*
 * Turns a label's string into positioned, coloured glyph quads in two cached stages. parse()
 * resolves tags into a size, style and colour per character, and layout() breaks those into lines
 * and places pens in canvas units. ensure_layout() reruns that stage when an input differs from
 * the saved keys, shrinking the size if asked, and raises layout_version_. emit() then maps the
 * pens to glyph bitmaps for the current screen scale and redoes this when the version, the scale
 * or an atlas changes. Since layout() reads key_rect_, its callers must set that first.
 */
#include "engine/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/utf8.h"

namespace engine {

namespace {

// The first range takes in kana as well as ideographs. Hangul syllables lie outside all four, so
// Korean text breaks at spaces like Latin text.
bool is_cjk(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
         (cp >= 0x20000 && cp <= 0x2FA1F);
}

// Characters a line may not start with (closing marks, small kana) or end
// with (opening marks), so CJK text does not break next to them.
bool no_line_start(uint32_t cp) {
  static constexpr char32_t kSet[] = U"、。，．：；？！）」』】〕〉》〗〙ー…‥ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
                                     U"！），．：；？］｝,.!?;:)]}%";
  // The array includes the literal's terminating zero; skipping it keeps code point 0 from
  // matching.
  for (char32_t c : kSet)
    if (c != 0 && c == cp) return true;
  return false;
}

bool no_line_end(uint32_t cp) {
  static constexpr char32_t kSet[] = U"（「『【〔〈《〖〘（［｛([{";
  for (char32_t c : kSet)
    if (c != 0 && c == cp) return true;
  return false;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts a lower-case name, #RRGGBB or #RRGGBBAA, and leaves `out` untouched on failure. Without
// an alpha pair the colour is opaque: #FF8000 gives 1, 0.502, 0, 1.
bool parse_color(const std::string& v, Color& out) {
  static const struct {
    const char* name;
    Color color;
  } names[] = {{"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},       {"blue", {0, 0, 1, 1}},
               {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
               {"cyan", {0, 1, 1, 1}},       {"magenta", {1, 0, 1, 1}},        {"orange", {1, 0.647f, 0, 1}},
               {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"lime", {0, 1, 0, 1}}};
  for (const auto& n : names)
    if (v == n.name) {
      out = n.color;
      return true;
    }
  // These two lengths leave an even number of digits after the '#', so v[i + 1] below stays in
  // range and k never passes 3.
  if (v.size() != 7 && v.size() != 9) return false;
  if (v[0] != '#') return false;
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 1, k = 0; i < v.size(); i += 2, ++k) {
    int a = hex(v[i]), b = hex(v[i + 1]);
    if (a < 0 || b < 0) return false;
    ch[k] = static_cast<float>(a * 16 + b) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

}  // namespace

std::vector<Text::Char> Text::parse(int base_size) const {
  std::vector<uint32_t> cps = decode_utf8(text);
  std::vector<Char> out;
  out.reserve(cps.size());
  base_size = std::max(base_size, 1);
  // A shrunk label shrinks its tagged sizes in proportion.
  const int own_size = std::max(font_size, 1);
  // Rounds to nearest in integers: with font_size 28 laid out at 14, <size=41> becomes (41 * 14 +
  // 14) / 28 = 21. The floor of 1 keeps a tagged size from vanishing.
  auto scaled = [&](long n) {
    if (base_size == own_size) return static_cast<int>(n);
    return std::max(1, static_cast<int>((n * base_size + own_size / 2) / own_size));
  };
  // The bottom entry is the label's own size. </size> pops only while more than one entry is left,
  // so sizes.back() is always valid.
  std::vector<int> sizes{base_size};
  std::vector<Color> colors;
  int bold = 0, italic = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    if (rich_text && cps[i] == '<') {
      // Gives up after 47 tag characters or at another '<', so a stray '<' costs little to scan
      // and does not swallow a real tag after it: in "<<b>" the first is drawn and the second
      // opens bold.
      size_t end = i + 1;
      while (end < cps.size() && end - i < 48 && cps[end] != '>' && cps[end] != '<') ++end;
      if (end < cps.size() && cps[end] == '>') {
        std::string tag;
        bool ascii = true;
        for (size_t k = i + 1; k < end; ++k) {
          // The cast below cuts a code point to one byte, which could then look like an ASCII
          // letter; the flag keeps such a tag from being matched.
          if (cps[k] >= 0x80) ascii = false;
          tag += static_cast<char>(cps[k]);
        }
        bool known = false;
        if (ascii) {
          if (tag.rfind("size=", 0) == 0) {
            char* stop = nullptr;
            long n = std::strtol(tag.c_str() + 5, &stop, 10);
            // The number must run to the end of the tag, so "size=20px" is not a tag and is drawn
            // as written.
            if (stop && *stop == '\0' && n > 0 && n <= 500) {
              sizes.push_back(scaled(n));
              known = true;
            }
          } else if (tag == "/size" && sizes.size() > 1) {
            sizes.pop_back();
            known = true;
          } else if (tag.rfind("color=", 0) == 0) {
            Color c;
            std::string v = tag.substr(6);
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            if (parse_color(v, c)) {
              colors.push_back(c);
              known = true;
            }
          } else if (tag == "/color" && !colors.empty()) {
            colors.pop_back();
            known = true;
          } else if (tag == "b") {
            ++bold;
            known = true;
          } else if (tag == "/b" && bold > 0) {
            --bold;
            known = true;
          } else if (tag == "i") {
            ++italic;
            known = true;
          } else if (tag == "/i" && italic > 0) {
            --italic;
            known = true;
          }
        }
        if (known) {
          // The loop's ++i then steps past the '>'. An unknown tag falls through instead: its '<'
          // is stored as a plain character and the rest follows one by one.
          i = end;
          continue;
        }
      }
    }
    // Tags can only add to the label's own style; </b> does not undo a bold font_style. The
    // counters let nested <b> tags close one at a time.
    int style = font_style | (bold > 0 ? kFontBold : 0) | (italic > 0 ? kFontItalic : 0);
    out.push_back({cps[i], sizes.back(), style, !colors.empty(), colors.empty() ? Color{} : colors.back()});
  }
  return out;
}

Text::Layout Text::layout(int base_size, float wrap_width, bool truncate, float box_height) const {
  Layout result;
  base_size = std::max(base_size, 1);
  result.size = base_size;
  std::vector<Char> chars = parse(base_size);
  FontLibrary& lib = const_cast<Text*>(this)->engine().resources().fonts();

  // Advances in units, from faces at each character's own size, and the
  // kerning that moves each character against the one before it (none at the
  // start of a line).
  std::vector<float> adv(chars.size(), 0.0f), kern(chars.size(), 0.0f);
  std::vector<FontFace*> faces(chars.size(), nullptr);
  for (size_t i = 0; i < chars.size(); ++i) {
    // A newline keeps a null face and zero advance, so it adds nothing to a line's width or
    // height.
    if (chars[i].cp == '\n') continue;
    const auto& chain = lib.chain(font, chars[i].size, chars[i].style);
    FontFace* f = lib.face_for(chain, chars[i].cp);
    faces[i] = f;
    if (!f) continue;
    adv[i] = f->advance(chars[i].cp);
    // Kerning is only meaningful within one face at one size, so a change of either between
    // neighbours leaves it at zero.
    if (i > 0 && faces[i - 1] == f && chars[i - 1].size == chars[i].size) kern[i] = f->kerning(chars[i - 1].cp, chars[i].cp);
  }

  struct Line {
    size_t begin, end;  // [begin, end)
    float width;
  };
  std::vector<Line> lines;
  const bool wrap = std::isfinite(wrap_width);
  size_t start = 0;
  // The <= matters: empty text still gives one empty line, and "a\n" gives a second one, since
  // start is then 2, equal to the size.
  while (start <= chars.size()) {
    float pen = 0.0f;
    size_t i = start;
    // The two differ only at a space, which is dropped from both lines. At a CJK break they are
    // equal and no character is lost.
    size_t brk = SIZE_MAX;  // candidate end of line
    size_t next = SIZE_MAX;  // where the next line starts
    bool ended = false;
    for (; i < chars.size(); ++i) {
      uint32_t cp = chars[i].cp;
      if (cp == '\n') {
        lines.push_back({start, i, 0.0f});
        start = i + 1;
        ended = true;
        break;
      }
      const float step = (i > start ? kern[i] : 0.0f) + adv[i];
      // Spaces may hang past the edge without forcing a break, and i > start guarantees each line
      // takes at least one character, so the loop advances even in a zero-width rect. With 10-unit
      // characters and a width of 50, "aaa bbb" overflows at the second b and goes back to the
      // space: the lines are [0, 3) and [4, 7).
      if (wrap && cp != ' ' && pen + step > wrap_width + 1e-3f && i > start) {
        if (brk != SIZE_MAX) {
          lines.push_back({start, brk, 0.0f});
          start = next;
        } else {
          lines.push_back({start, i, 0.0f});  // one word longer than the line: cut it
          start = i;
          result.cut_word = true;
        }
        ended = true;
        break;
      }
      pen += step;
      if (cp == ' ') {
        brk = i;
        next = i + 1;
      } else if (is_cjk(cp) || (i + 1 < chars.size() && is_cjk(chars[i + 1].cp))) {
        // Records a break after this character, used only if a later one overflows. It is withheld
        // when the next character may not start a line or this one may not end it, leaving the
        // earlier candidate in force.
        if (i + 1 >= chars.size() || (!no_line_start(chars[i + 1].cp) && !no_line_end(cp))) {
          brk = i + 1;
          next = i + 1;
        }
      }
    }
    if (!ended) {
      lines.push_back({start, chars.size(), 0.0f});
      break;
    }
  }

  // Line metrics and placement from the top of the block.
  const float box_w = key_rect_.width;
  float y = 0.0f;
  std::vector<float> baselines;
  for (Line& line : lines) {
    float ascent = 0.0f, skip = 0.0f;
    // Trailing spaces are left out of the width, so centred and right-aligned lines sit by their
    // visible text.
    size_t visible_end = line.end;
    while (visible_end > line.begin && chars[visible_end - 1].cp == ' ') --visible_end;
    for (size_t i = line.begin; i < line.end; ++i) {
      if (i < visible_end) line.width += (i > line.begin ? kern[i] : 0.0f) + adv[i];
      if (FontFace* f = faces[i]) {
        ascent = std::max(ascent, f->ascent());
        skip = std::max(skip, f->line_skip());
      }
    }
    if (skip == 0.0f) {
      // An empty line keeps the height of the label's own size.
      const auto& chain = lib.chain(font, base_size, font_style);
      if (!chain.empty()) {
        ascent = chain.front()->ascent();
        skip = chain.front()->line_skip();
      } else {
        ascent = skip = static_cast<float>(base_size);
      }
    }
    float height = skip * line_spacing;
    // Applies to the first line too: a box lower than one line shows nothing. Later loops go by
    // result.lines, as `lines` still holds the ones dropped here.
    if (truncate && y + height > box_height + 0.01f) {
      result.truncated = true;
      break;
    }
    baselines.push_back(y + ascent);
    y += height;
    ++result.lines;
    std::string shown;
    for (size_t i = line.begin; i < line.end; ++i) append_utf8(shown, chars[i].cp);
    result.line_texts.push_back(std::move(shown));
    result.width = std::max(result.width, line.width);
  }
  result.height = y;
  bool visible = false;
  for (const Char& c : chars)
    if (c.cp != ' ' && c.cp != '\t' && c.cp != '\n') visible = true;
  // The same tolerances as the wrap and truncation decisions above.
  result.fits = !visible || (!result.cut_word && !result.truncated && result.width <= key_rect_.width + 1e-3f &&
                             result.height <= box_height + 0.01f);

  // Alignment inside the rect (local space, y up).
  const Rect& r = key_rect_;
  // Relies on TextAnchor listing its values row by row, three to a row: middle_right is 5, so
  // column 2, row 1.
  const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // For a rect from y 0 to 100 and a block 40 high, top is 100, 70 or 40 for the upper, middle and
  // lower rows.
  float top = row == 0 ? r.y_max() : row == 1 ? r.y + r.height * 0.5f + result.height * 0.5f : r.y + result.height;
  for (int li = 0; li < result.lines; ++li) {
    const Line& line = lines[static_cast<size_t>(li)];
    float x = col == 0 ? r.x : col == 1 ? r.x + (box_w - line.width) * 0.5f : r.x_max() - line.width;
    float baseline = top - baselines[static_cast<size_t>(li)];
    for (size_t i = line.begin; i < line.end; ++i) {
      if (i > line.begin) x += kern[i];
      if (chars[i].cp != ' ' && chars[i].cp != '\t')
        result.quads.push_back({chars[i].size, chars[i].style, chars[i].cp, {}, chars[i].has_color, chars[i].color, x,
                                baseline});
      x += adv[i];
    }
  }
  return result;
}

// Any new field that layout() or parse() reads must join both the comparison and the copies below,
// or changing it leaves a stale layout. Colour and effect fields are absent because emit() reads
// them on every call.
void Text::ensure_layout() {
  Rect r = rect_transform().rect();
  if (key_size_ == font_size && key_style_ == font_style && key_alignment_ == alignment && key_rich_ == rich_text &&
      key_h_ == horizontal_overflow && key_v_ == vertical_overflow && key_spacing_ == line_spacing &&
      key_shrink_ == shrink_to_fit && key_min_size_ == min_font_size && key_rect_ == r && key_font_ == font &&
      key_text_ == text)
    return;
  key_text_ = text;
  key_font_ = font;
  key_size_ = font_size;
  key_style_ = font_style;
  key_alignment_ = alignment;
  key_rich_ = rich_text;
  key_h_ = horizontal_overflow;
  key_v_ = vertical_overflow;
  key_spacing_ = line_spacing;
  key_shrink_ = shrink_to_fit;
  key_min_size_ = min_font_size;
  key_rect_ = r;
  const float wrap_width = horizontal_overflow == HorizontalOverflow::wrap ? r.width : INFINITY;
  const bool truncate = vertical_overflow == VerticalOverflow::truncate;
  ++layout_version_;
  int size = std::max(font_size, 1);
  cached_ = layout(size, wrap_width, truncate, r.height);
  if (shrink_to_fit) {
    // One step at a time: wrapping makes the fit not strictly monotonic in
    // the size, and the largest size that fits is the one wanted.
    const int smallest = std::clamp(min_font_size, 1, size);
    while (!cached_.fits && size > smallest) cached_ = layout(--size, wrap_width, truncate, r.height);
  }
}

float Text::preferred_width() {
  // layout() takes the rect from key_rect_, so it must be current before the call. Shrinking is
  // not applied here: the answer is for font_size.
  key_rect_ = rect_transform().rect();
  key_size_ = -1;  // the cached layout is for the rect; make the next draw redo it
  return layout(font_size, INFINITY, false, 0.0f).width;
}

float Text::preferred_height() {
  key_rect_ = rect_transform().rect();
  key_size_ = -1;
  return layout(font_size, horizontal_overflow == HorizontalOverflow::wrap ? key_rect_.width : INFINITY, false, 0.0f)
      .height;
}

int Text::line_count() {
  ensure_layout();
  return cached_.lines;
}

std::vector<std::string> Text::line_texts() {
  ensure_layout();
  return cached_.line_texts;
}

bool Text::fits() {
  ensure_layout();
  return cached_.fits;
}

int Text::fitted_font_size() {
  ensure_layout();
  return cached_.size;
}

void Text::emit(DrawListBuilder& out) {
  ensure_layout();
  if (cached_.quads.empty()) return;
  const float scale = std::max(out.screen().scale_factor, 0.01f);
  bool valid = placed_scale_ == scale && placed_version_ == layout_version_;
  // A face may have replaced its atlas since placement. Comparing addresses is reliable because
  // each entry's shared pointer keeps the old texture alive, so its address cannot be reused.
  for (size_t i = 0; valid && i < placed_.size(); ++i)
    if (placed_[i].face->atlas().get() != placed_[i].atlas) valid = false;
  if (!valid) {
    // Glyph bitmaps at the size they show on screen, placed in units. All
    // are rasterised first (an atlas may grow meanwhile), then every glyph
    // takes its texture and coordinates from its face's final atlas.
    placed_.clear();
    placed_.reserve(cached_.quads.size());
    std::vector<const Glyph*> glyphs;
    glyphs.reserve(cached_.quads.size());
    FontLibrary& lib = engine().resources().fonts();
    int last_size = -1, last_style = -1, px = 0;
    const std::vector<FontFace*>* chain = nullptr;
    for (const Quad& q : cached_.quads) {
      if (q.size != last_size || q.style != last_style) {
        // A size of 28 at scale 1.5 is rasterised at 42 pixels, and k below (28 / 42) brings its
        // measures back to units. Beyond the clamp k still restores the right size; only the
        // sharpness changes.
        px = std::clamp(static_cast<int>(std::lrintf(static_cast<float>(q.size) * scale)), 4, 256);
        chain = &lib.chain(font, px, q.style);
        last_size = q.size;
        last_style = q.style;
      }
      FontFace* face = lib.face_for(*chain, q.cp);
      if (!face) continue;
      const Glyph& g = face->glyph(q.cp);
      // Glyphs without a bitmap are skipped in both vectors, so glyphs[i] keeps matching
      // placed_[i].
      if (g.atlas.width <= 0.0f) continue;
      const float k = static_cast<float>(q.size) / static_cast<float>(px);
      Placed placed{nullptr,
                    {q.pen_x + g.bearing_x * k, q.baseline + (g.top - g.atlas.height) * k, g.atlas.width * k,
                     g.atlas.height * k},
                    {},
                    q.has_color,
                    q.color,
                    face,
                    nullptr};
      placed_.push_back(std::move(placed));
      glyphs.push_back(&g);
    }
    for (size_t i = 0; i < placed_.size(); ++i) {
      Placed& p = placed_[i];
      p.texture = p.face->atlas();
      p.atlas = p.texture.get();
      const float aw = static_cast<float>(p.atlas->width()), ah = static_cast<float>(p.atlas->height());
      const Rect& a = glyphs[i]->atlas;
      p.uv = {a.x / aw, a.y / ah, a.width / aw, a.height / ah};
    }
    placed_scale_ = scale;
    placed_version_ = layout_version_;
  }
  if (placed_.empty()) return;

  const Color base = draw_color(out);
  DrawParams p;
  auto draw_all = [&](Vec2 offset, const Color* override_color) {
    for (const Placed& g : placed_) {
      if (p.texture != g.texture) p.texture = g.texture;
      Rect l{g.local.x + offset.x, g.local.y + offset.y, g.local.width, g.local.height};
      // A tag's colour replaces the label's but is still faded by its alpha: 0.5 in the tag and
      // 0.5 on the label draw at 0.25.
      Color c = g.has_color ? Color{g.color.r, g.color.g, g.color.b, g.color.a * base.a} : base;
      if (override_color) c = {override_color->r, override_color->g, override_color->b, override_color->a * c.a};
      out.rect(p, l, g.uv, c);
    }
  };
  // Effect copies go out before the text so that it lands on top of them.
  if (effect == TextEffect::shadow) {
    draw_all(effect_distance, &effect_color);
  } else if (effect == TextEffect::outline) {
    const Vec2 d = effect_distance;
    // Four diagonal copies make the outline, so each glyph costs five quads.
    for (Vec2 o : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}}) draw_all(o, &effect_color);
  }
  draw_all({}, nullptr);
}

}  // namespace engine
