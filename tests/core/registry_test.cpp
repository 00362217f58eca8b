// The registry the subsystems plug into: what the shipped game registers, and
// the refusals that keep a section from being lost or doubled.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "game/core/GameRegistry.h"
#include "game/core/SaveLoadSystem.h"

namespace {

SectionOwner Quiet() {
  return {[] { return std::string(); }, [](const std::string&) {}, [] {}};
}

// The sections the game's subsystems own today; the rows whose owners are not
// built yet stay unwritten (and so keep their place empty, as before).
TEST(GameRegistry, TheShippedSubsystemsOwnTheirRows) {
  std::set<std::string> owned;
  for (const auto& [tag, owner] : GameRegistry::Get().sections()) {
    owned.insert(tag);
    EXPECT_TRUE(owner.save && owner.load && owner.reset) << tag;
  }
  const std::set<std::string> expected = {"UserInfo",       "SoulInfo",       "GameFlowManager",    "RPGSystem",
                                          "AudioManager",   "RPGSignManager", "SignSwitcher",       "MonsterCardManager",
                                          "DeadController", "LanguageSystem", "TabControl",         "CurrentEnemyInfo",
                                          "BackLevel",      "GameBlocker",    "TalentsSystem",      "AchivementsManager",
                                          "AdventureSystem", "InGameNoticeManager", "CardManager",    "UrnSystem",      "ShopManager",        "CBtnsManager",
                                          "TutorialManager"};
  EXPECT_EQ(owned, expected);
}

TEST(GameRegistry, RefusesATagOutsideTheTableAndASecondOwner) {
  GameRegistry r;
  EXPECT_THROW(r.AddSection("NoSuchSection", Quiet()), std::logic_error);
  EXPECT_THROW(r.AddSection("", Quiet()), std::logic_error);  // the reserved row
  r.AddSection("UrnSystem", Quiet());
  EXPECT_THROW(r.AddSection("UrnSystem", Quiet()), std::logic_error);
  EXPECT_EQ(r.sections().size(), 1u);
}

TEST(GameRegistry, ReadersRunByOrderThenByRegistration) {
  GameRegistry r;
  std::string order;
  r.AddDatabaseReader(30, [&](const pugi::xml_document&) { order += 'c'; });
  r.AddDatabaseReader(10, [&](const pugi::xml_document&) { order += 'a'; });
  r.AddDatabaseReader(30, [&](const pugi::xml_document&) { order += 'd'; });
  r.AddDatabaseReader(20, [&](const pugi::xml_document&) { order += 'b'; });
  pugi::xml_document doc;
  r.ReadDatabase(doc);
  EXPECT_EQ(order, "abcd");
}

TEST(GameRegistry, AnyBlockerRefusesTheSave) {
  GameRegistry r;
  EXPECT_FALSE(r.SaveBlocked());
  bool blocked = false;
  r.AddSaveBlocker([] { return false; });
  r.AddSaveBlocker([&] { return blocked; });
  EXPECT_FALSE(r.SaveBlocked());
  blocked = true;
  EXPECT_TRUE(r.SaveBlocked());
}

}  // namespace
