/*
 * Checks the services that touch the host system: language, device id, web addresses, quitting and
 * the screen saver. The real implementation is used wherever its effect can be seen in a file, an
 * environment variable or an SDL hint. Opening an address that would be accepted goes to the
 * recording double, so no browser starts during the tests.
 */
#include "platform/app_services.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/log.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(AppServices, LocaleLanguagesMapToTheGamesSevenOrEnglish) {
  // Case and any region or script suffix are ignored, but the language code must stand alone:
  // "es_MX" gives 6, while "esperanto" falls back to 1 although it begins with "es". Unknown,
  // empty and one-letter codes give 1 too.
  const std::pair<const char*, int> cases[] = {
      {"ru", 0},    {"ru_RU", 0}, {"RU", 0},       {"en_US", 1}, {"uk_UA", 1}, {"pt_BR", 1},    {"", 1},
      {"C", 1},     {"fr", 2},    {"fr-CA", 2},    {"zh", 3},    {"zh_CN", 3}, {"zh-Hant", 3},  {"zh_TW.UTF-8", 3},
      {"ja_JP", 4}, {"de_AT", 5}, {"es_MX", 6},    {"esperanto", 1}, {"d", 1},
  };
  for (const auto& [code, id] : cases) EXPECT_EQ(platform::language_from_locale(code), id) << code;
}

TEST(AppServices, DeviceLanguageComesFromThePreferredLocale) {
  ::setenv("LANGUAGE", "ja_JP", 1);
  ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
  ::setenv("LANG", "ja_JP.UTF-8", 1);
  EXPECT_EQ(platform::SystemAppServices().device_language(), 4);
}

TEST(AppServices, DeviceIdIsMadeOnceAndKeptInTheDataFolder) {
  testing_support::TempDir dir;
  platform::SystemAppServices services;
  std::string id = services.device_id();
  EXPECT_TRUE(platform::is_uuid(id)) << id;
  // In the 8-4-4-4-12 layout the third group starts at index 8 + 1 + 4 + 1 = 14.
  EXPECT_EQ(id[14], '4');  // version 4
  EXPECT_EQ(services.device_id(), id);
  // A new object has nothing in memory, so an equal id must have come from the file.
  EXPECT_EQ(platform::SystemAppServices().device_id(), id);
  EXPECT_EQ(platform::read_text_file(platform::data_path("device_id")), id + "\n");

  // Content that is not a UUID is replaced by a new id. The check uses a new object because the
  // first one may still hold the old id.
  platform::write_file_atomic(platform::data_path("device_id"), "damaged");
  std::string fresh = platform::SystemAppServices().device_id();
  EXPECT_TRUE(platform::is_uuid(fresh));
  EXPECT_NE(fresh, id);
  EXPECT_NE(platform::make_uuid(), platform::make_uuid());
}

TEST(AppServices, OpenUrlRefusesWhatIsNotAWebAddress) {
  platform::LogCapture log;
  platform::SystemAppServices services;
  // Besides other schemes and the empty string, this covers a space or line break inside an
  // address and a scheme that merely begins with "http".
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "", "http://a b", "https://x\n", "HTTPX://x"}) {
    EXPECT_FALSE(platform::is_web_address(url)) << url;
    EXPECT_FALSE(services.open_url(url)) << url;
  }
  EXPECT_TRUE(platform::is_web_address("https://store.example/app?id=net.spiritwalk.game"));
  EXPECT_TRUE(log.contains("not http or https"));
}

TEST(AppServices, VersionPlatformQuitAndScreen) {
  platform::SystemAppServices services;
  EXPECT_EQ(services.app_version(), SPIRITWALK_VERSION);
  EXPECT_EQ(services.platform_name(), "Linux");
  int quits = 0;
  // The handler captures a local by reference, so it is removed again right after the call.
  platform::set_quit_handler([&] { ++quits; });
  services.quit();
  platform::set_quit_handler(nullptr);
  EXPECT_EQ(quits, 1);
  services.keep_screen_awake(true);
  // The hint says whether a screen saver is allowed, so keeping the screen awake sets it to "0".
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER), "0");

  platform::RecordingAppServices recording;
  platform::set_app_services(&recording);
  platform::app_services().open_url("https://store.example/app?id=x");
  platform::app_services().quit();
  platform::set_app_services(nullptr);
  EXPECT_EQ(recording.opened_urls, std::vector<std::string>{"https://store.example/app?id=x"});
  EXPECT_EQ(recording.quit_count, 1);
}

}  // namespace
