// Fonts: files found through fontconfig, opened with SDL_ttf, and glyph
// caches (one atlas texture per face and pixel size).
//
// A family name resolves to a chain of faces: the family itself, then the CJK
// font (Chinese and Japanese), then any sans-serif face fontconfig offers.
// Each character is drawn by the first face of the chain that has it. A
// family that is not installed falls back to the rest of the chain with one
// log line; a chain with no face at all draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

inline constexpr const char* kDefaultFontFamily = "DejaVu Sans";
inline constexpr const char* kCjkFontFamily = "WenQuanYi Micro Hei";

enum FontStyle : int { kFontNormal = 0, kFontBold = 1, kFontItalic = 2 };

struct Glyph {
  bool present = false;    // the face has the character
  Rect atlas;              // pixels in the face's atlas (empty for blanks)
  float bearing_x = 0.0f;  // left edge of the bitmap from the pen position
  float top = 0.0f;        // top of the bitmap above the baseline
  float advance = 0.0f;
};

// One face at one pixel size and style, with its glyph atlas.
class FontFace {
 public:
  // `source`: what the font reads from (its file's bytes), kept until the
  // font is closed.
  FontFace(TTF_Font* font, int pixel_size, std::string name, std::shared_ptr<const void> source = nullptr);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool has(uint32_t codepoint);
  // Rasterised on first use.
  const Glyph& glyph(uint32_t codepoint);
  // The advance alone, without rasterising (layout).
  float advance(uint32_t codepoint);
  float kerning(uint32_t previous, uint32_t codepoint);
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative: below the baseline
  float line_skip() const { return line_skip_; }
  int pixel_size() const { return pixel_size_; }
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }

 private:
  bool place(int w, int h, int& x, int& y);
  bool grow();

  std::shared_ptr<const void> source_;  // outlives font_ (members go after the destructor's body)
  TTF_Font* font_;
  int pixel_size_;
  std::string name_;
  float ascent_ = 0.0f, descent_ = 0.0f, line_skip_ = 0.0f;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::unordered_map<uint32_t, bool> has_;
  std::unordered_map<uint32_t, float> advances_;
  std::shared_ptr<Texture> atlas_;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
};

class FontBytes;

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The file of an installed family, through fontconfig; nothing when the
  // family itself is not installed.
  std::optional<std::string> find_family_file(const std::string& family);
  // The faces for `family` at `pixel_size` in fallback order (possibly empty).
  const std::vector<FontFace*>& chain(const std::string& family, int pixel_size, int style = kFontNormal);
  // The face of the chain that draws `codepoint` (the first face when none does).
  FontFace* face_for(const std::vector<FontFace*>& chain, uint32_t codepoint);
  // Whether any font could be opened at all.
  bool available();

 private:
  std::vector<std::string> files_for(const std::string& family);
  FontFace* open(const std::string& file, int pixel_size, int style);
  // A font file's bytes, read once for every face, size and style of it.
  std::shared_ptr<const FontBytes> bytes_of(const std::string& path);

  bool ttf_ready_ = false;
  std::unordered_map<std::string, std::shared_ptr<const FontBytes>> bytes_;  // by path; null: unreadable
  std::unordered_map<std::string, std::optional<std::string>> family_files_;
  std::unordered_map<std::string, std::vector<std::string>> chains_files_;
  std::unordered_map<std::string, std::unique_ptr<FontFace>> faces_;  // file|size|style
  std::unordered_map<std::string, std::vector<FontFace*>> chains_;    // family|size|style
  std::unordered_map<std::string, bool> reported_;
};

}  // namespace engine
