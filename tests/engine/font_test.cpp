// Fonts: installed families are found by the name fontconfig gives them,
// whatever the user's language, and only a family that is truly missing is
// reported.
#include <gtest/gtest.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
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

}  // namespace
