// The shipped language files, read the way the game reads them: the language
// manager switches to each of the seven in turn. Every file parses without a
// complaint, English and Russian hold every key any language has, the others
// hold every English key, the keys the code builds at run time are there, and
// every enemy of the database has a name and a description in every language;
// every tutorial card has its text in every language, and no language has a
// card English lacks.
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/character/CharacteristicTable.h"
#include "game/combat/NPCSystem.h"
#include "game/core/LanguageSystem.h"
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "platform/log.h"
#include "platform/xml.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;
using Table = std::map<std::string, std::string, std::less<>>;

// English keys a language may leave to the empty fallback. None: a missing
// key would show an empty label.
const std::set<std::string> kLeftToFallback = {};

// Keys the code builds from numbers and names rather than spelling them out.
std::vector<std::string> BuiltKeys() {
  std::vector<std::string> keys;
  for (const CharacteristicInfo& row : kCharacteristics) {
    if (row.mask_key) keys.push_back(std::string("par_") + row.mask_key);
    if (row.canonical) keys.push_back(std::string("par_") + row.canonical);
  }
  for (const char* code : LanguageSystem::kCodes) keys.push_back(std::string("lang_name_") + code);
  for (int i = 1; i <= 8; ++i) {
    keys.push_back("mstr_name_p_0" + std::to_string(i));
    keys.push_back("gift_0" + std::to_string(i));
  }
  for (const char* key :
       {"dead_card_01", "dead_card_03", "dead_card_04", "common", "uncommon", "rare", "mystical", "legendary", "epic",
        "giftstone", "per_sec", "panel_dust", "panel_essence", "regeneration_hp", "regeneration_stamina"})
    keys.emplace_back(key);
  return keys;
}

// The tutorial cards' keys: "tut_<stage>_<page>" for every page of the 25
// stages, stage 3's closed-panel card, the independent card and the prompt.
std::vector<std::string> TutorialKeys() {
  const std::map<int, int> pages = {{3, 4},  {4, 3},  {7, 4},  {10, 3}, {12, 2}, {13, 2}, {14, 4},
                                    {16, 2}, {17, 2}, {18, 4}, {21, 2}, {22, 4}, {23, 4}, {24, 4}};
  std::vector<std::string> keys;
  for (int stage = 0; stage <= 24; ++stage) {
    auto it = pages.find(stage);
    for (int page = 0; page < (it == pages.end() ? 1 : it->second); ++page)
      keys.push_back("tut_" + std::to_string(stage) + "_" + std::to_string(page));
  }
  for (const char* key : {"tut_3_special", "tut_indep_0", "tut_continue"}) keys.emplace_back(key);
  return keys;
}

TEST(LanguageFiles, EveryLanguageIsCompleteAndNamesEveryEnemy) {
  TestEngine te;
  ASSERT_NO_THROW(SaveLoadSystem::Instance()->LoadDB());
  const std::vector<NPCInfo>& enemies = NPCSystem::Instance()->npc_list;
  ASSERT_FALSE(enemies.empty());
  const size_t achievements = AchivementsManager::Instance()->achivements_list.size();
  auto* ls = te->create_object("lang")->add_component<LanguageSystem>();

  std::map<std::string, Table> tables;
  std::map<std::string, Table> tutorials;
  std::set<std::string> every_key;
  for (int id = 0; id < LanguageSystem::kLanguageCount; ++id) {
    const std::string code = LanguageSystem::kCodes[static_cast<size_t>(id)];
    SCOPED_TRACE(code);
    // A missing file would leave the previous language's texts in place.
    ASSERT_TRUE(te->resources().load_text("lang/" + code)) << "no key table";
    const auto xml = te->resources().load_text("lang/" + code + "_text");
    ASSERT_TRUE(xml) << "no XML texts";
    {
      // A repeated key or a malformed XML file is reported in the log.
      platform::LogCapture log;
      ls->SwitchLang(id);
      for (const platform::LogLine& line : log.lines())
        if (line.level == platform::LogLevel::error) ADD_FAILURE() << line.text;
    }
    ASSERT_EQ(ls->lang_name, code);
    for (const auto& [key, text] : ls->lang_mapui) {
      EXPECT_FALSE(text.empty()) << key << " is empty";
      every_key.insert(key);
    }
    tables[code] = ls->lang_mapui;
    tutorials[code] = ls->tut_text;

    // The ids of a section are unique (the reader keeps the first silently).
    pugi::xml_document doc;
    ASSERT_NO_THROW(platform::parse_xml(doc, *xml));
    const struct {
      const char* path;
      size_t read;
    } sections[] = {{"gametext/uitext/text", ls->ui_text.size()}, {"gametext/tutorial/text", ls->tut_text.size()}};
    for (const auto& section : sections)
      EXPECT_EQ(section.read, platform::select_nodes(doc, section.path).size()) << section.path << ": an id repeats";
    auto player = ls->ui_text.find("default_username");
    EXPECT_TRUE(player != ls->ui_text.end() && !player->second.empty()) << "no default player name";
    // Every achievement of the database has its description, with its target.
    ASSERT_EQ(ls->achiv_text.size(), achievements);
    for (const std::string& text : ls->achiv_text) EXPECT_NE(text.find("%val_0%"), std::string::npos) << text;

    std::set<int> ids;
    for (const MonstersDescription& m : ls->ui_monsters)
      EXPECT_TRUE(ids.insert(m.id).second) << "monster " << m.id << " twice";
    for (const NPCInfo& enemy : enemies) {
      const MonstersDescription* m = ls->GetMonsterDescriptionById(enemy.id);
      ASSERT_NE(m, nullptr) << "no monster " << enemy.id;
      EXPECT_FALSE(m->name.empty()) << enemy.id;
      EXPECT_FALSE(m->descr.empty()) << enemy.id;
    }
  }

  const Table& english = tables["en"];
  const Table& english_tutorial = tutorials["en"];
  const std::vector<std::string> built = BuiltKeys();
  const std::vector<std::string> tutorial_keys = TutorialKeys();
  for (const auto& [code, table] : tables) {
    SCOPED_TRACE(code);
    if (code == "en" || code == "ru") {
      for (const std::string& key : every_key) EXPECT_TRUE(table.count(key)) << "lacks " << key;
    }
    for (const auto& [key, text] : english) {
      if (kLeftToFallback.count(key)) continue;
      auto it = table.find(key);
      if (it == table.end()) {
        ADD_FAILURE() << "lacks " << key;
        continue;
      }
      // A format's argument survives the translation.
      if (text.find("{0}") != std::string::npos) {
        EXPECT_NE(it->second.find("{0}"), std::string::npos) << key;
      }
    }
    for (const std::string& key : built) EXPECT_TRUE(table.count(key)) << "lacks " << key;

    // A missing card would show an empty label; a card English lacks is a typo.
    const Table& tutorial = tutorials[code];
    for (const std::string& key : tutorial_keys) {
      auto it = tutorial.find(key);
      EXPECT_TRUE(it != tutorial.end() && !it->second.empty()) << "no tutorial text " << key;
    }
    for (const auto& entry : tutorial)
      EXPECT_TRUE(english_tutorial.count(entry.first)) << "tutorial text " << entry.first << " is not in English";
  }
}

}  // namespace
