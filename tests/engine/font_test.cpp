// Fonts: installed families are found by the name fontconfig gives them,
// whatever the user's language, and only a family that is truly missing is
// reported.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/font.h"
#include "platform/log.h"

namespace {

// Sets the locale variables fontconfig reads for its default languages, and
// puts them back. fontconfig reads them once per start, and every
// FontLibrary lets fontconfig go when it ends, so each library made inside the
// scope sees them.
class LocaleScope {
 public:
  explicit LocaleScope(const char* lang) {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("LANG", lang, 1);
  }
  ~LocaleScope() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }

 private:
  static constexpr const char* kNames[] = {"FC_LANG", "LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

// Whether fontconfig lists a face of exactly that family (the package installed).
bool listed(const char* family) {
  FcInit();
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, reinterpret_cast<const FcChar8*>(family),
                                      static_cast<char*>(nullptr));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  const bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

TEST(Fonts, AnInstalledFamilyIsFoundUnderEveryLocaleWithoutALogLine) {
  for (const char* family : {engine::kCjkFontFamily, engine::kDefaultFontFamily}) {
    if (!listed(family)) GTEST_SKIP() << family << " is not installed (scripts/setup installs it)";
  }
  struct Case {
    const char* lang;
    const char* family;
    const char* asked_as;
  } cases[] = {
      {"zh_CN.UTF-8", engine::kCjkFontFamily, engine::kCjkFontFamily},
      {"zh_TW.UTF-8", engine::kCjkFontFamily, engine::kCjkFontFamily},
      {"ja_JP.UTF-8", engine::kCjkFontFamily, engine::kCjkFontFamily},
      {"ru_RU.UTF-8", engine::kCjkFontFamily, engine::kCjkFontFamily},
      {"C", engine::kCjkFontFamily, "wenquanyi micro hei"},  // names compare without case
      {"zh_CN.UTF-8", engine::kDefaultFontFamily, engine::kDefaultFontFamily},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.asked_as);
    LocaleScope locale(c.lang);
    platform::LogCapture log;
    engine::FontLibrary fonts;
    std::optional<std::string> file = fonts.find_family_file(c.asked_as);
    ASSERT_TRUE(file.has_value());
    // The chain starts with the family itself, and nothing was reported missing.
    const auto& chain = fonts.chain(c.asked_as, 24);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(log.count("not installed"), 0);
    if (c.family == engine::kCjkFontFamily) {
      // The CJK face draws Chinese and Japanese itself: the first face has them.
      EXPECT_TRUE(chain.front()->has(0x4F60));  // 你
      EXPECT_TRUE(chain.front()->has(0x3042));  // あ
    }
  }
}

TEST(Fonts, AFamilyThatIsMissingIsReportedOnceAndFallsBack) {
  LocaleScope locale("zh_CN.UTF-8");
  platform::LogCapture log;
  engine::FontLibrary fonts;
  // fontconfig answers every question with some face; a different family is no match.
  EXPECT_FALSE(fonts.find_family_file("No Such Family, Really").has_value());
  EXPECT_FALSE(fonts.find_family_file("DejaVu").has_value());
  const auto& chain = fonts.chain("No Such Family, Really", 20);
  fonts.chain("No Such Family, Really", 30);
  EXPECT_EQ(log.count("No Such Family, Really"), 1);
  if (fonts.available()) {
    EXPECT_FALSE(chain.empty());
  }
}

// How many of the process's memory mappings are of `path`.
int mappings_of(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  int n = 0;
  for (std::string line; std::getline(maps, line);)
    if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) ++n;
  return n;
}

// Each font file is read once, however many sizes and styles are opened from
// it, and its faces are the faces the file opened by name gives: the same
// metrics, advances, kerning and glyph pixels. Its memory goes with the
// library.
TEST(Fonts, EveryFaceOfAFileIsOpenedFromOneReadingAndDrawsAsTheFileDoes) {
  for (const char* family : {engine::kCjkFontFamily, engine::kDefaultFontFamily}) {
    if (!listed(family)) GTEST_SKIP() << family << " is not installed (scripts/setup installs it)";
  }
  struct Case {
    const char* family;
    int size;
    int style;
    std::vector<uint32_t> text;
  } cases[] = {
      {engine::kDefaultFontFamily, 24, engine::kFontNormal, {'A', 'V', 'a', 'g', 0x0416 /* Ж */, '7'}},
      {engine::kDefaultFontFamily, 13, engine::kFontBold, {'T', 'o', 'W', '.', 0x00E9 /* é */}},
      {engine::kDefaultFontFamily, 40, engine::kFontItalic, {'f', 'i', 'Q', 'y'}},
      {engine::kCjkFontFamily, 30, engine::kFontNormal, {0x4F60, 0x597D, 0x3042, 'k'}},  // 你好あk
      {engine::kCjkFontFamily, 18, engine::kFontBold | engine::kFontItalic, {0x4E16, 0x754C}},  // 世界
  };
  std::vector<std::string> paths;
  {
    engine::FontLibrary fonts;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size) + " " + std::to_string(c.style));
      const std::optional<std::string> file = fonts.find_family_file(c.family);
      ASSERT_TRUE(file.has_value());
      const std::string path = file->substr(0, file->rfind('#'));
      const long index = std::atol(file->c_str() + file->rfind('#') + 1);
      if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
      const auto& chain = fonts.chain(c.family, c.size, c.style);
      ASSERT_FALSE(chain.empty());
      engine::FontFace& face = *chain.front();

      TTF_Font* named = TTF_OpenFontIndex(path.c_str(), c.size, index);
      ASSERT_NE(named, nullptr) << TTF_GetError();
      TTF_SetFontStyle(named, (c.style & engine::kFontBold ? TTF_STYLE_BOLD : 0) |
                                  (c.style & engine::kFontItalic ? TTF_STYLE_ITALIC : 0));
      TTF_SetFontHinting(named, TTF_HINTING_LIGHT);
      TTF_SetFontKerning(named, 1);
      EXPECT_EQ(face.ascent(), static_cast<float>(TTF_FontAscent(named)));
      EXPECT_EQ(face.descent(), static_cast<float>(TTF_FontDescent(named)));
      EXPECT_EQ(face.line_skip(), static_cast<float>(TTF_FontLineSkip(named)));
      uint32_t previous = 0;
      for (uint32_t cp : c.text) {
        SCOPED_TRACE(cp);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        ASSERT_EQ(TTF_GlyphMetrics32(named, cp, &minx, &maxx, &miny, &maxy, &advance), 0);
        EXPECT_EQ(face.advance(cp), static_cast<float>(advance));
        if (previous) {
          EXPECT_EQ(face.kerning(previous, cp),
                    static_cast<float>(TTF_GetFontKerningSizeGlyphs32(named, previous, cp)));
        }
        previous = cp;
        const engine::Glyph& g = face.glyph(cp);
        ASSERT_TRUE(g.present);
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(named, cp, SDL_Color{255, 255, 255, 255});
        ASSERT_NE(rendered, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        ASSERT_EQ(static_cast<int>(g.atlas.width), rgba->w);
        ASSERT_EQ(static_cast<int>(g.atlas.height), rgba->h);
        int differing = 0;
        for (int y = 0; y < rgba->h; ++y) {
          for (int x = 0; x < rgba->w; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            const uint32_t want = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
            const int ax = static_cast<int>(g.atlas.x) + x, ay = static_cast<int>(g.atlas.y) + y;
            differing += face.atlas()->pixel_rgba(ax, ay) != want ? 1 : 0;
          }
        }
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(rgba);
      }
      TTF_CloseFont(named);
    }
    // Five faces over two files (more with the fallback chain's own): each file read once.
    for (const std::string& path : paths) EXPECT_EQ(mappings_of(path), 1) << path;
  }
  for (const std::string& path : paths) EXPECT_EQ(mappings_of(path), 0) << path;
}

}  // namespace
