/*
 * Checks a store of integers under string keys against real files in a temporary folder. A value
 * is written through one object and read through a second one opened on the same path, so what is
 * compared has been to disk. Damaged files are fed in one after another to see that each is set
 * aside and the store still works. The TempDir has to come first, because data_path and the shared
 * instance resolve to the folder it sets up.
 */
#include "platform/preferences.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(Preferences, SetGetDeleteAndPersist) {
  TempDir dir;
  {
    platform::Preferences prefs(platform::data_path("prefs.xml"));
    EXPECT_FALSE(prefs.has_key("save"));
    EXPECT_EQ(prefs.get_int("save"), 0);
    EXPECT_EQ(prefs.get_int("save", -7), -7);
    prefs.set_int("save", 1);
    prefs.set_int("app_version", 1);
    prefs.set_int("min", INT_MIN);
    prefs.set_int("max", INT_MAX);
    // The name is stored as an XML attribute, so these characters come back intact only if they
    // are escaped on writing.
    prefs.set_int("odd <&\"> key", 5);
    prefs.set_int("app_version", 2);
    prefs.delete_key("min");
    prefs.delete_key("never-there");
  }
  platform::Preferences again(platform::data_path("prefs.xml"));
  EXPECT_EQ(again.get_int("save"), 1);
  EXPECT_EQ(again.get_int("app_version"), 2);
  EXPECT_FALSE(again.has_key("min"));
  EXPECT_EQ(again.get_int("max"), INT_MAX);
  EXPECT_EQ(again.get_int("odd <&\"> key"), 5);
  // Only the preferences file, replaced atomically: no temporary file is left.
  EXPECT_EQ(dir.entries(), std::set<std::string>{"prefs.xml"});
}

// Each damaged file is kept under its own name, as the save's are: a second
// damaged prefs.xml (in the same second, too) never replaces the first.
TEST(Preferences, EachUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
  // In order: a root left open, a value that is no number, a wrong root element, an entry without
  // a name, and bytes that are not XML.
  const std::vector<std::string> damaged = {"<prefs><int name=\"save\">1</int>",
                                            "<prefs><int name=\"save\">x</int></prefs>", "<other/>",
                                            "<prefs><int>3</int></prefs>", "\x01\x02garbage"};
  TempDir dir;
  const std::string path = platform::data_path("prefs.xml");
  for (const std::string& text : damaged) {
    platform::write_file_atomic(path, text);
    platform::LogCapture log;
    platform::Preferences prefs(path);
    EXPECT_FALSE(prefs.has_key("save")) << text;
    EXPECT_TRUE(log.contains(platform::LogLevel::error, "unreadable")) << text;
    // A store that started empty must still save. The good file this leaves is overwritten by the
    // next damaged text and must not be kept aside.
    prefs.set_int("save", 1);
    EXPECT_EQ(platform::Preferences(path).get_int("save"), 1);
  }
  // A multiset, so that a text kept twice fails the comparison below, which a set would hide.
  std::multiset<std::string> kept;
  for (const std::string& name : dir.entries()) {
    if (!name.starts_with("prefs.xml.unreadable-")) continue;
    // "prefs.xml.unreadable-" yyyyMMdd-HHmmss, then "-<n>" for the second and later in one second.
    const std::string stamp = name.substr(std::string("prefs.xml.unreadable-").size());
    // 15 is 8 date digits, a hyphen and 6 time digits. A size above 16 means something follows the
    // second hyphen at index 15.
    EXPECT_TRUE(stamp.size() == 15 || (stamp.size() > 16 && stamp[15] == '-')) << name;
    kept.insert(platform::read_binary_file(dir.file(name)).value_or("<none>"));
  }
  EXPECT_EQ(kept, std::multiset<std::string>(damaged.begin(), damaged.end()));
}

TEST(Preferences, InstanceFollowsTheDataFolder) {
  TempDir first;
  platform::Preferences::instance().set_int("save", 1);
  EXPECT_EQ(platform::Preferences::instance().path(), first.file("prefs.xml"));
  {
    TempDir second;
    EXPECT_FALSE(platform::Preferences::instance().has_key("save"));
    platform::Preferences::instance().set_int("save", 2);
  }
  // Going back to the first folder must give its 1 again, not the 2 written in the second, so the
  // instance cannot hold on to values from another path.
  platform::set_data_dir(first.path());
  EXPECT_EQ(platform::Preferences::instance().get_int("save"), 1);
}

}  // namespace
