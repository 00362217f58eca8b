// The game database reader and the shipped database.
#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

#include "game/combat/NPCSystem.h"
#include "game/core/LevelSystem.h"
#include "game/core/SaveLoadSystem.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "platform/assets.h"
#include "platform/error.h"
#include "platform/files.h"
#include "tests/core/core_fixture.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

// The 44 mask elements as the database names them.
const char* const kMaskElements[] = {
    "hp", "stamina", "armor", "hp_regen", "stamina_regen", "dmg", "boss_dmg", "hold_power", "dmg_fire", "dmg_ice",
    "dmg_poison", "dmg_shock", "special_fire", "special_ice", "special_poison", "special_shock", "special_stun",
    "crit_chance", "crit_power", "durability", "agility", "accuracy", "precision", "concentration", "fury",
    "resist_phys", "resist_fire", "resist_ice", "resist_poison", "resist_shock", "resist_stun", "drop_wisp_r",
    "drop_wisp_w", "chance_full_res_fire", "chance_full_res_ice", "chance_full_res_poison", "chance_full_res_shock",
    "chance_full_res_phys", "chance_destroy_armor", "chance_evade_special_mnst_attack", "chance_restore_hp",
    "chance_destroy_death_mark", "grind_wisp_w", "vampiric"};

// The fixture with its one missing element put back: a valid small database.
std::string ValidDb() {
  std::string db = platform::read_text_file(core_tests::TestData("db_missing_element.xml")).value();
  // The element goes in just ahead of kamikaze_power. Should the fixture lose that line, find
  // returns npos and insert throws, so the mismatch shows at once.
  const std::string before = "\t\t\t<kamikaze_power>";
  db.insert(db.find(before), "\t\t\t<kamikaze_time>9.5</kamikaze_time>\n");
  return db;
}

// Swaps the first match only. A pattern that is not there fails the running test, so a case cannot
// pass by accident on unchanged text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A mask row with every element 0 but those given.
std::string Row(const char* kind, int id, const std::map<std::string, std::string>& values) {
  std::string out = "<" + std::string(kind) + " id=\"" + std::to_string(id) + "\">";
  for (const char* e : kMaskElements) {
    auto it = values.find(e);
    out += '<';
    out += e;
    out += '>';
    out += it == values.end() ? "0" : it->second;
    out += "</";
    out += e;
    out += '>';
  }
  return out + "</" + kind + ">";
}

// Feeds one database text to the managers and returns the error message, or "no error". Levels
// read before an error stay in LevelSystem, and repeated calls add to them.
std::string ErrorOf(SaveLoadSystem& sls, const std::string& db) {
  try {
    sls.LoadDBText(db);
  } catch (const platform::Error& e) {
    return e.what();
  }
  return "no error";
}

// t stands before sls, so the engine is up when Instance() is called. The tests count records from
// zero, so they depend on managers that start empty with each new engine.
class Database : public ::testing::Test {
 protected:
  TestEngine t;
  SaveLoadSystem* sls = SaveLoadSystem::Instance();
};

TEST_F(Database, TheShippedDatabaseLoads) {
  ASSERT_NO_THROW(sls->LoadDB());
  EXPECT_GE(LevelSystem::Instance()->levels.size(), 3u);
  EXPECT_EQ(NPCSystem::Instance()->npc_list.size(), 12u);
  EXPECT_EQ(TalentsSystem::Instance()->slots_list.size(), 8u);
  EXPECT_EQ(AchivementsManager::Instance()->achivements_list.size(), 10u);
}

// The tuning the other systems rely on (ids by position, the self-detonating
// enemy, giftstone rows by position) and a fair curve.
TEST_F(Database, TheShippedDatabaseIsPlayable) {
  sls->LoadDB();
  const auto& npcs = NPCSystem::Instance()->npc_list;
  int armoured = 0;
  for (size_t i = 0; i < npcs.size(); ++i) {
    const NPCInfo& n = npcs[i];
    SCOPED_TRACE(n.name);
    EXPECT_EQ(n.id, static_cast<int>(i));
    EXPECT_GE(n.hp_rate, 0.8f);
    EXPECT_LE(n.hp_rate, 1.3f);
    EXPECT_GE(n.exp, 10.0f);
    EXPECT_LE(n.exp, 15.0f);
    EXPECT_GE(n.dmg, 0.5f);
    EXPECT_LE(n.dmg, 1.2f);
    EXPECT_NEAR(n.atk_speed, 1.0f, 0.25f);
    EXPECT_GE(n.agility, 0.8f);
    EXPECT_LE(n.agility, 1.5f);
    for (float r : {n.resist_phys, n.resist_fire, n.resist_ice, n.resist_poison, n.resist_shock, n.resist_stun})
      EXPECT_NEAR(r, 1.0f, 0.2f);
    if (n.armor > 0) ++armoured;
  }
  EXPECT_GE(armoured, 2);
  EXPECT_LE(armoured, 3);
  EXPECT_GE(npcs[9].kamikaze_time, 8.0f);
  EXPECT_LE(npcs[9].kamikaze_time, 12.0f);
  EXPECT_GE(npcs[9].kamikaze_power, 2.0f);
  EXPECT_LE(npcs[9].kamikaze_power, 4.0f);

  for (const SlotInfo& slot : TalentsSystem::Instance()->slots_list) {
    // One row per gift kind and one per rarity at the least; the loops below would otherwise pass
    // on a short or empty list.
    ASSERT_GE(slot.giftstones.size(), 8u);
    ASSERT_GE(slot.rares.size(), 6u);
    for (const GiftstoneInfo& g : slot.giftstones) {
      // Walks the mask by position from hp, so the 44 floats must stay adjacent in GiftstoneInfo
      // with hp first. A row passes with two or three values above zero and the rest at 0.
      const float* f = &g.hp;
      int featured = 0;
      for (int k = 0; k < 44; ++k) {
        EXPECT_GE(f[k], 0.0f);
        if (f[k] > 0) ++featured;
      }
      EXPECT_GE(featured, 2) << "slot " << slot.id << " talent " << g.id;
      EXPECT_LE(featured, 3) << "slot " << slot.id << " talent " << g.id;
    }
    for (size_t r = 1; r < slot.rares.size(); ++r) EXPECT_GT(slot.rares[r].hp, slot.rares[r - 1].hp);
  }

  for (const AchivInfo& a : AchivementsManager::Instance()->achivements_list) {
    SCOPED_TRACE(a.name);
    // The counters never reset, so the targets rise through all three tiers.
    std::vector<RPG::MegaInt> all;
    // Joins the tiers in the order bronze, silver, gold into one list of 30, so the check below
    // also covers the borders: the first silver target must exceed the last bronze one.
    for (const auto* tier : {&a.bronze_need, &a.silver_need, &a.gold_need}) {
      EXPECT_EQ(tier->size(), 10u);
      all.insert(all.end(), tier->begin(), tier->end());
    }
    for (size_t i = 1; i < all.size(); ++i) EXPECT_TRUE(all[i] > all[i - 1]) << i;
    for (const auto* tier : {&a.bronze_essence, &a.silver_essence, &a.gold_essence}) {
      EXPECT_EQ(tier->size(), 10u);
      for (int e : *tier) EXPECT_GT(e, 0);
    }
  }
}

TEST_F(Database, AMissingElementStopsTheReadAndIsNamed) {
  const std::string db = platform::read_text_file(core_tests::TestData("db_missing_element.xml")).value();
  const std::string error = ErrorOf(*sls, db);
  EXPECT_NE(error.find("gameinfo/enemies/npc #1 (id 0)"), std::string::npos) << error;
  EXPECT_NE(error.find("<kamikaze_time>"), std::string::npos) << error;
  // The levels came before and were handed over; the enemies were not.
  EXPECT_EQ(LevelSystem::Instance()->levels.size(), 1u);
  EXPECT_TRUE(NPCSystem::Instance()->npc_list.empty());
}

TEST_F(Database, BadValuesAreNamedByRecordAndElement) {
  const std::string db = ValidDb();
  // The base text has to load first, or each case below could report an error that has nothing to
  // do with its change.
  ASSERT_EQ(ErrorOf(*sls, db), "no error");
  // Each case spoils one spot: a decimal comma, a fraction where a whole number belongs, an id
  // that is missing or not a number, and a lost closing tag. For a bad value the message must name
  // the record as well as the element; where the id itself is at fault, the position has to
  // identify the record.
  const struct {
    std::string db;
    std::vector<std::string> named;
  } cases[] = {
      {Replace(db, "<hp_rate>0.8</hp_rate>", "<hp_rate>0,8</hp_rate>"), {"npc #1 (id 0)", "<hp_rate>"}},
      {Replace(db, "<boss_max_count>1</boss_max_count>", "<boss_max_count>1.5</boss_max_count>"),
       {"level #1 (id 1)", "<boss_max_count>"}},
      {Replace(db, "<npc id=\"0\">", "<npc>"), {"npc #1", "\"id\""}},
      {Replace(db, "<level id=\"1\">", "<level id=\"one\">"), {"level #1", "\"id\""}},
      {Replace(db, "</gameinfo>", ""), {"game database", "XML"}},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(*sls, c.db);
    for (const std::string& part : c.named) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
}

TEST_F(Database, NumbersUseADecimalPointWhateverTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because the next setlocale call may overwrite the text that the pointer refers
  // to.
  const std::string saved = old ? old : "C";
  // In this locale the decimal sign is a comma, and strtof, for example, would stop at the point
  // and read 0.8 as 0. A failed call leaves the locale as it was, so skipping needs no restore.
  if (!std::setlocale(LC_ALL, "de_DE.utf8")) GTEST_SKIP() << "no German locale here";
  sls->LoadDBText(ValidDb());
  // Restored before the checks, so that a failing one cannot leave the German locale to later
  // tests.
  std::setlocale(LC_ALL, saved.c_str());
  const NPCInfo& n = NPCSystem::Instance()->npc_list.at(0);
  EXPECT_EQ(n.hp_rate, 0.8f);
  EXPECT_EQ(n.kamikaze_time, 9.5f);
  EXPECT_EQ(LevelSystem::Instance()->levels.at(0).talent_drop_L, 0.009f);
}

TEST_F(Database, RecordsAreReadByElementNameInAnyOrder) {
  // A level with an extra child and its children reversed reads the same.
  std::string db = ValidDb();
  const size_t open = db.find("<level id=\"1\">") + std::string("<level id=\"1\">").size();
  const size_t close = db.find("</level>");
  std::vector<std::string> children;
  // Takes each child from its '<' to the end of its line, then looks for the next '<' after it.
  // This works because the fixture has one element per line.
  for (size_t at = db.find('<', open); at < close; at = db.find('<', db.find('\n', at))) {
    children.push_back(db.substr(at, db.find('\n', at) - at));
  }
  std::string reversed = "<extra>ignored</extra>";
  for (auto it = children.rbegin(); it != children.rend(); ++it) reversed += *it;
  // Loading appends, so the text read first is levels[0] and the reversed one levels[1].
  sls->LoadDBText(db);
  sls->LoadDBText(db.substr(0, open) + reversed + db.substr(close));
  const auto& levels = LevelSystem::Instance()->levels;
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[1].name, levels[0].name);
  EXPECT_EQ(levels[1].talent_drop_E, levels[0].talent_drop_E);
  EXPECT_EQ(levels[1].weakness_stun, levels[0].weakness_stun);
  // Fixed values besides the comparison: two records that were both misread in the same way would
  // still be equal.
  EXPECT_EQ(levels[1].count_stages, 10);
  EXPECT_EQ(levels[1].chanse_special_attack_fire, 0.0f);
}

TEST_F(Database, MaskRowsFillTheirFields) {
  // Every slot holds a row per gift kind (8) and per rarity (6).
  auto zeros = [](const char* kind, int from, int to) {
    std::string out;
    for (int i = from; i < to; ++i) out += Row(kind, i, {});
    return out;
  };
  // Slot 4 gets talent 3 followed by rows 1 to 7, eight in all, and two rares followed by rows 2
  // to 5, six in all. Talent id 3 thus occurs twice, yet the first one is expected at index 0:
  // rows are kept in file order, not placed by id. The values given to talent 3 all differ, so two
  // swapped fields would show.
  const std::string slots =
      "<slots><slot id=\"4\"><talents>" +
      Row("talent", 3, {{"hp_regen", "0.5"}, {"stamina_regen", "0.125"}, {"accuracy", "0.25"}, {"precision", "0.75"},
                        {"resist_phys", "2"}, {"drop_wisp_r", "3"}, {"vampiric", "4"}}) +
      zeros("talent", 1, 8) + "</talents><rares>" + Row("rare", 0, {{"hp", "1.5"}}) + Row("rare", 1, {{"hp", "2.5"}}) +
      zeros("rare", 2, 6) + "</rares></slot><slot id=\"5\"><talents>" + zeros("talent", 0, 8) + "</talents><rares>" +
      zeros("rare", 0, 6) + "</rares></slot></slots>";
  sls->LoadDBText(Replace(ValidDb(), "<slots/>", slots));
  const auto& list = TalentsSystem::Instance()->slots_list;
  ASSERT_EQ(list.size(), 2u);
  ASSERT_EQ(list[0].giftstones.size(), 8u);
  const GiftstoneInfo& g = list[0].giftstones[0];
  EXPECT_EQ(list[0].id, 4);
  EXPECT_EQ(g.id, 3);
  EXPECT_EQ(g.regen_hp, 0.5f);
  EXPECT_EQ(g.regen_stamina, 0.125f);
  EXPECT_EQ(g.accuracy, 0.25f);
  EXPECT_EQ(g.precision, 0.75f);
  EXPECT_EQ(g.resist_phys, 2.0f);
  EXPECT_EQ(g.drop_wisp_r, 3.0f);
  EXPECT_EQ(g.vampiric, 4.0f);
  EXPECT_EQ(g.hp, 0.0f);
  ASSERT_EQ(list[0].rares.size(), 6u);
  EXPECT_EQ(list[0].rares[1].hp, 2.5f);
  EXPECT_EQ(list[1].id, 5);

  // A row without one of its 44 elements is named.
  std::string row = Row("talent", 0, {});
  // Just one talent row is given here, and the error is still the missing element, so it is
  // reported before the row count matters.
  row = Replace(row, "<fury>0</fury>", "");
  const std::string error =
      ErrorOf(*sls, Replace(ValidDb(), "<slots/>", "<slots><slot id=\"0\"><talents>" + row + "</talents></slot></slots>"));
  EXPECT_NE(error.find("slot #1 (id 0) talents/talent #1 (id 0)"), std::string::npos) << error;
  EXPECT_NE(error.find("<fury>"), std::string::npos) << error;
}

TEST_F(Database, AchievementTargetsAndRewards) {
  auto tier = [](const std::string& name, const std::string& lvls) { return "<" + name + ">" + lvls + "</" + name + ">"; };
  // A target lists groups of three digits with the lowest first, so 0,1 is 0 + 1 * 1000. The
  // silver tier is present but empty, which is allowed.
  const std::string achiv = "<achivements><achiv id=\"7\"><name>Hunter</name><descr>Defeat enemies</descr>" +
                            tier("need_bronze", "<lvl>5</lvl>") + tier("essence_bronze", "<lvl>2</lvl>") +
                            tier("need_silver", "") + tier("essence_silver", "") +
                            tier("need_gold", "<lvl>0,1</lvl><lvl>500</lvl>") +
                            tier("essence_gold", "<lvl>10</lvl><lvl>20</lvl>") + "</achiv></achivements>";
  sls->LoadDBText(Replace(ValidDb(), "<achivements/>", achiv));
  const AchivInfo& a = AchivementsManager::Instance()->achivements_list.at(0);
  EXPECT_EQ(a.id, 7);
  EXPECT_EQ(a.name, "Hunter");
  EXPECT_EQ(a.descr, "Defeat enemies");
  ASSERT_EQ(a.gold_need.size(), 2u);
  EXPECT_EQ(a.gold_need[0].ToSaveString(), "0,1");  // 1,000
  EXPECT_EQ(a.gold_need[1].ToSaveString(), "500");
  EXPECT_EQ(a.gold_essence, (std::vector<int32_t>{10, 20}));
  EXPECT_TRUE(a.silver_need.empty());  // an empty tier is an empty list
  EXPECT_EQ(a.cur_need.Length(), 0);

  // Empty and absent are different: without the essence_silver element the record is refused.
  const std::string missing = Replace(achiv, tier("essence_silver", ""), "");
  const std::string error = ErrorOf(*sls, Replace(ValidDb(), "<achivements/>", missing));
  EXPECT_NE(error.find("achiv #1 (id 7)"), std::string::npos) << error;
  EXPECT_NE(error.find("<essence_silver>"), std::string::npos) << error;
}

TEST_F(Database, AMissingResourceIsAnError) {
  core_tests::TempDataDir empty;
  const std::vector<std::string> roots = platform::asset_roots();
  // The roots are shared by the whole process. EXPECT_THROW lets the test go on after a failure,
  // so the old roots are put back either way and later tests find the shipped database.
  platform::set_asset_roots({empty.path()});
  EXPECT_THROW(sls->LoadDB(), platform::Error);
  platform::set_asset_roots(roots);
}

TEST(LevelSystem, LoadAppendsAndAnEmptyListChangesNothing) {
  TestEngine t;
  LevelSystem* ls = LevelSystem::Instance();
  LevelInfo a, b;
  a.ID = 1;
  b.ID = 2;
  ls->Load({a});
  ls->Load({});
  ls->Load({b});
  ASSERT_EQ(ls->levels.size(), 2u);
  EXPECT_EQ(ls->levels[0].ID, 1);
  EXPECT_EQ(ls->levels[1].ID, 2);
}

}  // namespace
