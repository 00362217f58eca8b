/*
 * Checks that the settings XML is parsed strictly: every setting has to be present, well formed
 * and given once, and a failure names the setting without revealing its value. Most tests start
 * from one valid document built in memory, and the error cases swap a single line of it, so that
 * one change is the sole cause of the error. The shipped settings file is then held to the same
 * shape. The last test covers the process-wide settings that get() returns and install() replaces.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>


#include "platform/assets.h"
#include "platform/error.h"

namespace {

// Upper-case hex digits grouped 8-4-4-4-12. The error cases below show that lower case, or the
// same digits without hyphens, is refused.
constexpr const char* kPassword = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
// Ten ASCII characters, the length the shipped salt must have as well. The error cases try five
// characters, and nine followed by a two-byte é.
constexpr const char* kSalt = "s4lt-S4LT!";
constexpr const char* kKey = "very-secret-key";

// Builds a valid document, or one in which the line opening with replace_tag becomes `with`. An
// empty `with` leaves a blank line, which is how the cases below remove a setting.
std::string settings_text(const std::string& replace_tag = "", const std::string& with = "") {
  std::string lines[] = {
      "<server_address>http://127.0.0.1:8080/</server_address>",
      std::string("<server_key>") + kKey + "</server_key>",
      std::string("<save_password>") + kPassword + "</save_password>",
      std::string("<save_salt>") + kSalt + "</save_salt>",
      "<store_page>https://store.example/app?id=</store_page>",
      "<store_app_id>net.spiritwalk.game</store_app_id>",
      "<ads_game_id>spiritwalk-desktop</ads_game_id>",
      "<ads_test>false</ads_test>",
      "<balance><value name=\"start_dust\"> 100 </value><value name=\"rate\">0.25</value></balance>",
  };
  std::string text = "<settings>\n";
  for (const std::string& line : lines) {
    // Searching backwards from position 0 can match only at the start of the line. The angle
    // brackets make the whole tag name count, so a name that merely begins another one does not
    // match.
    bool replace = !replace_tag.empty() && line.rfind("<" + replace_tag + ">", 0) == 0;
    text += "  " + (replace ? with : line) + "\n";
  }
  return text + "</settings>\n";
}

TEST(Settings, ParsesEverySetting) {
  platform::Settings s = platform::Settings::parse(settings_text());
  EXPECT_EQ(s.server_address, "http://127.0.0.1:8080/");
  EXPECT_EQ(s.server_key, kKey);
  EXPECT_EQ(s.save_password, kPassword);
  EXPECT_EQ(s.save_salt, kSalt);
  EXPECT_EQ(s.store_page, "https://store.example/app?id=");
  EXPECT_EQ(s.store_app_id, "net.spiritwalk.game");
  EXPECT_EQ(s.ads_game_id, "spiritwalk-desktop");
  EXPECT_FALSE(s.ads_test);
  EXPECT_EQ(s.balance.size(), 2u);
  // The source text is " 100 ", so surrounding spaces are trimmed. Balance values are held as text
  // and turned into numbers by balance_number, which throws for an unknown name.
  EXPECT_EQ(s.balance.at("start_dust"), "100");
  EXPECT_DOUBLE_EQ(s.balance_number("rate"), 0.25);
  EXPECT_THROW(s.balance_number("absent"), platform::Error);
  // An empty game identifier is allowed: the video service then stays off.
  EXPECT_EQ(platform::Settings::parse(settings_text("ads_game_id", "<ads_game_id/>")).ads_game_id, "");
}

TEST(Settings, MissingOrMalformedSettingIsNamedWithoutItsValue) {
  struct Case {
    std::string tag, replacement, expected;
  };
  // Repeated settings and repeated balance names count as malformed; neither the first nor the
  // last one wins. The final case opens store_page without closing it, so the document itself
  // cannot be read and the message names no setting.
  const Case cases[] = {
      {"server_address", "", "setting 'server_address' is missing"},
      {"server_address", "<server_address>ftp://x/</server_address>", "'server_address' is malformed"},
      {"server_key", "", "setting 'server_key' is missing"},
      {"server_key", "<server_key>  </server_key>", "'server_key' is malformed: empty"},
      {"save_password", "", "setting 'save_password' is missing"},
      {"save_password", "<save_password>0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9</save_password>",
       "'save_password' is malformed"},
      {"save_password", "<save_password>0A1B2C3D4E5F60718293A4B5C6D7E8F9</save_password>",
       "'save_password' is malformed"},
      {"save_salt", "<save_salt>short</save_salt>", "'save_salt' is malformed"},
      {"save_salt", "<save_salt>s4lt-S4LT\xC3\xA9</save_salt>", "'save_salt' is malformed"},
      {"store_page", "", "setting 'store_page' is missing"},
      {"store_app_id", "", "setting 'store_app_id' is missing"},
      {"ads_game_id", "", "setting 'ads_game_id' is missing"},
      {"ads_test", "<ads_test>maybe</ads_test>", "'ads_test' is malformed"},
      {"ads_test", "", "setting 'ads_test' is missing"},
      {"balance", "", "setting 'balance' is missing"},
      {"balance", "<balance><value name=\"hp\">lots</value></balance>", "'balance/hp' is malformed"},
      {"balance", "<balance><value>1</value></balance>", "'balance' is malformed"},
      {"balance", "<balance><value name=\"a\">1</value><value name=\"a\">2</value></balance>",
       "'balance/a' is malformed"},
      {"balance", "<balance><val name=\"a\">1</val></balance>", "'balance' is malformed"},
      {"server_key", std::string("<server_key>") + kKey + "</server_key><server_key>x</server_key>",
       "'server_key' is malformed"},
      {"store_page", "<store_page>", "settings: malformed XML"},
  };
  for (const Case& c : cases) {
    try {
      platform::Settings::parse(settings_text(c.tag, c.replacement));
      ADD_FAILURE() << "accepted " << c.replacement;
    } catch (const platform::Error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
      // Besides the valid values, the list holds pieces of the refused ones, such as "0a1b2c3d"
      // and "short", so a message quoting the rejected text fails too.
      for (const char* secret : {kPassword, kSalt, kKey, "0a1b2c3d", "s4lt-S4LT", "short"})
        EXPECT_EQ(what.find(secret), std::string::npos) << what;
    }
  }
  EXPECT_THROW(platform::Settings::parse("<other/>"), platform::Error);
}

TEST(Settings, ShippedFileIsValid) {
  auto path = platform::find_asset("settings.xml");
  // Stops the test here when the file is not found, since the next line dereferences path.
  ASSERT_TRUE(path);
  platform::Settings s = platform::Settings::load_file(*path);
  // The device's id goes with every request: the shipped address is https.
  EXPECT_EQ(s.server_address.rfind("https://", 0), 0u) << s.server_address;
  EXPECT_EQ(s.store_page, "https://store.example/app?id=");
  EXPECT_EQ(s.store_app_id, "net.spiritwalk.game");
  EXPECT_EQ(s.ads_game_id, "spiritwalk-desktop");
  EXPECT_TRUE(s.ads_test);
  // The size must be right before the loop indexes up to 35.
  ASSERT_EQ(s.save_password.size(), 36u);
  for (size_t i = 0; i < 36; ++i) {
    char c = s.save_password[i];
    // Each hyphen follows its group: 8, then 8+1+4 = 13, 13+1+4 = 18 and 18+1+4 = 23.
    bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    EXPECT_TRUE(hyphen ? c == '-' : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << "at " << i;
  }
  EXPECT_EQ(s.save_salt.size(), 10u);
  EXPECT_FALSE(s.server_key.empty());
  // Equal addresses show that get() hands out one shared object and does not load a new one for
  // each call.
  EXPECT_EQ(&platform::Settings::get(), &platform::Settings::get());
  EXPECT_EQ(platform::Settings::get().store_app_id, "net.spiritwalk.game");
  EXPECT_THROW(platform::Settings::load_file("/nonexistent/settings.xml"), platform::Error);
}

TEST(Settings, InstallReplacesWhatGetReturns) {
  platform::Settings s = platform::Settings::parse(settings_text());
  // This address differs from the one in settings_text and from the https one the shipped file
  // must have, so only the installed copy can satisfy the check.
  s.server_address = "http://127.0.0.1:1/";
  platform::Settings::install(s);
  EXPECT_EQ(platform::Settings::get().server_address, "http://127.0.0.1:1/");
}

}  // namespace
