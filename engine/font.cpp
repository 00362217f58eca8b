#include "engine/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/log.h"

namespace engine {

namespace {

constexpr int kAtlasStart = 128;
constexpr int kAtlasMax = 4096;
constexpr int kPadding = 1;

struct FontFile {
  std::string path;
  int index = 0;
};

FontFile split(const std::string& key) {
  size_t hash = key.rfind('#');
  if (hash == std::string::npos) return {key, 0};
  return {key.substr(0, hash), std::atoi(key.c_str() + hash + 1)};
}

// fontconfig's best match for `family`: its file ("path#index") and every
// family name the matched face carries. A face has several names (its own and
// translations), and fontconfig puts first the one in the user's language, so
// under a Chinese locale "WenQuanYi Micro Hei" is matched as "文泉驿微米黑".
struct FcMatch {
  std::string file;
  std::vector<std::string> families;
};

std::optional<FcMatch> fc_match(const std::string& family) {
  if (!FcInit()) return std::nullopt;
  // The family as a value, not parsed as a pattern: names with '-', ':' or
  // ',' stay whole.
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, reinterpret_cast<const FcChar8*>(family.c_str()),
                                      static_cast<char*>(nullptr));
  if (!pattern) return std::nullopt;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<FcMatch> out;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    out.emplace();
    out->file = std::string(reinterpret_cast<const char*>(file)) + "#" + std::to_string(index);
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
      out->families.emplace_back(reinterpret_cast<const char*>(name));
  }
  FcPatternDestroy(match);
  return out;
}

}  // namespace

// ----- FontBytes -----

// A font file mapped read-only: FreeType then reads its tables from memory
// instead of seeking and reading the file for every face opened (a CJK
// collection is megabytes), and the pages are the system's file cache.
class FontBytes {
 public:
  static std::shared_ptr<const FontBytes> map(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* data = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT_MAX)
      data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);  // the mapping keeps the file
    if (data == MAP_FAILED) return nullptr;
    return std::shared_ptr<const FontBytes>(new FontBytes(data, static_cast<size_t>(st.st_size)));
  }
  ~FontBytes() { ::munmap(data_, size_); }
  FontBytes(const FontBytes&) = delete;
  FontBytes& operator=(const FontBytes&) = delete;

  const void* data() const { return data_; }
  int size() const { return static_cast<int>(size_); }

 private:
  FontBytes(void* data, size_t size) : data_(data), size_(size) {}
  void* data_;
  size_t size_;
};

// ----- FontFace -----

FontFace::FontFace(TTF_Font* font, int pixel_size, std::string name, std::shared_ptr<const void> source)
    : source_(std::move(source)), font_(font), pixel_size_(pixel_size), name_(std::move(name)) {
  ascent_ = static_cast<float>(TTF_FontAscent(font_));
  descent_ = static_cast<float>(TTF_FontDescent(font_));
  line_skip_ = static_cast<float>(TTF_FontLineSkip(font_));
  // The atlas comes with the first glyph drawn: most faces of a fallback
  // chain, and many sizes, never draw one.
}

FontFace::~FontFace() {
  if (font_) TTF_CloseFont(font_);
}

bool FontFace::has(uint32_t cp) {
  auto it = has_.find(cp);
  if (it != has_.end()) return it->second;
  bool present = TTF_GlyphIsProvided32(font_, cp) != 0;
  has_[cp] = present;
  return present;
}

float FontFace::advance(uint32_t cp) {
  auto it = advances_.find(cp);
  if (it != advances_.end()) return it->second;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  float a = TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &adv) == 0 ? static_cast<float>(adv) : 0.0f;
  advances_[cp] = a;
  return a;
}

float FontFace::kerning(uint32_t previous, uint32_t cp) {
  if (previous == 0) return 0.0f;
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, previous, cp));
}

bool FontFace::place(int w, int h, int& x, int& y) {
  if (!atlas_) return false;
  const int aw = atlas_->width(), ah = atlas_->height();
  if (w + kPadding > aw) return false;
  if (shelf_x_ + w + kPadding > aw) {
    shelf_y_ += shelf_h_ + kPadding;
    shelf_x_ = 0;
    shelf_h_ = 0;
  }
  if (shelf_y_ + h + kPadding > ah) return false;
  x = shelf_x_ + kPadding;
  y = shelf_y_ + kPadding;
  shelf_x_ += w + kPadding;
  shelf_h_ = std::max(shelf_h_, h);
  return true;
}

bool FontFace::grow() {
  // Twice the narrower side, the old glyphs where they were; a new texture (a
  // new identity), so renderers upload it afresh. Growing wider lets the
  // shelves run on, so the atlas stays near square and near its use.
  const bool wider = atlas_->width() < atlas_->height() && atlas_->width() < kAtlasMax;
  auto bigger = Texture::create(atlas_->width() * (wider ? 2 : 1), atlas_->height() * (wider ? 1 : 2), atlas_->name());
  if (!bigger) return false;
  SDL_Surface* src = atlas_->surface();
  SDL_Surface* dst = bigger->surface();
  for (int row = 0; row < src->h; ++row)
    std::memcpy(static_cast<uint8_t*>(dst->pixels) + row * dst->pitch,
                static_cast<const uint8_t*>(src->pixels) + row * src->pitch, static_cast<size_t>(src->w) * 4);
  atlas_ = std::move(bigger);
  return true;
}

const Glyph& FontFace::glyph(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    g.present = has(cp);
    g.advance = static_cast<float>(advance);
    SDL_Surface* rendered = (maxx > minx && maxy > miny)
                                ? TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255})
                                : nullptr;
    if (rendered) {
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(rendered);
      if (rgba && !atlas_) {
        // Room for a few glyphs to begin with: as wide as four of the face's
        // size, as high as two rows; it doubles as glyphs come.
        int side = kAtlasStart;
        while (side < pixel_size_ * 4 && side < kAtlasMax) side *= 2;
        int height = 32;
        while (height < 2 * (std::max(rgba->h, pixel_size_) + kPadding) && height < side) height *= 2;
        atlas_ = Texture::create(side, height, "glyphs:" + name_ + ":" + std::to_string(pixel_size_));
      }
      int x = 0, y = 0;
      bool placed = rgba && place(rgba->w, rgba->h, x, y);
      while (rgba && !placed && atlas_ && (atlas_->height() < kAtlasMax || atlas_->width() < kAtlasMax)) {
        if (!grow()) break;
        placed = place(rgba->w, rgba->h, x, y);
      }
      if (placed) {
        SDL_Surface* dst = atlas_->surface();
        for (int row = 0; row < rgba->h; ++row)
          std::memcpy(static_cast<uint8_t*>(dst->pixels) + (y + row) * dst->pitch + x * 4,
                      static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
        atlas_->mark_changed();
        g.atlas = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(rgba->w),
                   static_cast<float>(rgba->h)};
        // The rendered cell starts at the ascent line and at the leftmost ink
        // when that lies left of the pen.
        g.bearing_x = static_cast<float>(std::min(minx, 0));
        g.top = ascent_;
      }
      if (rgba) SDL_FreeSurface(rgba);
    }
  }
  return glyphs_.emplace(cp, g).first->second;
}

// ----- FontLibrary -----

FontLibrary::FontLibrary() {
  ttf_ready_ = TTF_Init() == 0;
  if (!ttf_ready_) platform::log_error(std::string("fonts: SDL_ttf could not start: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
  chains_.clear();
  faces_.clear();
  bytes_.clear();
  if (ttf_ready_) TTF_Quit();
  // fontconfig keeps its configuration and caches until told to let go.
  FcFini();
}

std::optional<std::string> FontLibrary::find_family_file(const std::string& family) {
  auto it = family_files_.find(family);
  if (it != family_files_.end()) return it->second;
  // fontconfig always offers something; only a face that carries the name
  // asked for is that family.
  std::optional<std::string> file;
  if (auto m = fc_match(family)) {
    for (const std::string& name : m->families)
      if (strcasecmp(name.c_str(), family.c_str()) == 0) file = m->file;
  }
  family_files_[family] = file;
  return file;
}

std::vector<std::string> FontLibrary::files_for(const std::string& family) {
  auto it = chains_files_.find(family);
  if (it != chains_files_.end()) return it->second;
  std::vector<std::string> files;
  auto add = [&](const std::optional<std::string>& f) {
    if (f && std::find(files.begin(), files.end(), *f) == files.end()) files.push_back(*f);
  };
  auto own = find_family_file(family);
  if (!own && !reported_[family]) {
    reported_[family] = true;
    platform::log_warning("font '" + family + "' is not installed; using a fallback font");
  }
  add(own);
  add(find_family_file(kDefaultFontFamily));
  add(find_family_file(kCjkFontFamily));
  if (auto any = fc_match("sans-serif")) add(any->file);
  if (files.empty() && !reported_["<none>"]) {
    reported_["<none>"] = true;
    platform::log_error("fonts: no font is installed; text draws nothing");
  }
  chains_files_[family] = files;
  return files;
}

FontFace* FontLibrary::open(const std::string& file, int pixel_size, int style) {
  std::string key = file + "|" + std::to_string(pixel_size) + "|" + std::to_string(style);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second.get();
  FontFace* face = nullptr;
  if (ttf_ready_) {
    FontFile f = split(file);
    std::shared_ptr<const FontBytes> bytes = bytes_of(f.path);
    // Each face reads through its own stream over the shared bytes; the
    // stream (and with it the bytes) is let go after the font is closed.
    std::shared_ptr<SDL_RWops> stream(bytes ? SDL_RWFromConstMem(bytes->data(), bytes->size()) : nullptr,
                                      [bytes](SDL_RWops* rw) {
                                        if (rw) SDL_RWclose(rw);
                                      });
    TTF_Font* font = stream ? TTF_OpenFontIndexRW(stream.get(), 0, pixel_size, f.index) : nullptr;
    if (font) {
      TTF_SetFontStyle(font, (style & kFontBold ? TTF_STYLE_BOLD : 0) | (style & kFontItalic ? TTF_STYLE_ITALIC : 0));
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
      TTF_SetFontKerning(font, 1);
      faces_[key] = std::make_unique<FontFace>(font, pixel_size, f.path.substr(f.path.find_last_of('/') + 1),
                                               std::move(stream));
      face = faces_[key].get();
    } else if (!reported_[file]) {
      reported_[file] = true;
      platform::log_error("fonts: '" + f.path + "' could not be opened: " +
                          (bytes ? std::string(TTF_GetError()) : std::string("the file could not be read")));
    }
  }
  if (!face) faces_[key] = nullptr;
  return face;
}

std::shared_ptr<const FontBytes> FontLibrary::bytes_of(const std::string& path) {
  auto it = bytes_.find(path);
  if (it != bytes_.end()) return it->second;
  return bytes_.emplace(path, FontBytes::map(path)).first->second;
}

const std::vector<FontFace*>& FontLibrary::chain(const std::string& family, int pixel_size, int style) {
  std::string key = family + "|" + std::to_string(pixel_size) + "|" + std::to_string(style);
  auto it = chains_.find(key);
  if (it != chains_.end()) return it->second;
  std::vector<FontFace*> faces;
  for (const std::string& file : files_for(family))
    if (FontFace* f = open(file, pixel_size, style)) faces.push_back(f);
  return chains_.emplace(key, std::move(faces)).first->second;
}

FontFace* FontLibrary::face_for(const std::vector<FontFace*>& chain, uint32_t cp) {
  for (FontFace* f : chain)
    if (f->has(cp)) return f;
  return chain.empty() ? nullptr : chain.front();
}

bool FontLibrary::available() { return !files_for(kDefaultFontFamily).empty(); }

}  // namespace engine
