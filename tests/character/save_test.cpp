// The save sections of RPGSystem (5), SoulInfo (3) and RPGSignManager (8).
#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/log.h"
#include "tests/character/character_fixture.h"

namespace character_test {
namespace {

using SaveTest = CharacterTest;

// A file that cannot be read fails the test without stopping it: the expectation names the file
// and the caller goes on with an empty string.
std::string Golden(const std::string& name) {
  auto text = platform::read_text_file(std::string(SPIRITWALK_TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(text.has_value()) << name;
  return text.value_or("");
}

// The container hands a section over with its line breaks removed.
std::string OneLine(std::string text) {
  // The text arrives by value, so the caller's copy keeps its line breaks and can still be
  // compared with a later Save. Tabs stay in place.
  std::erase(text, '\n');
  return text;
}

// ----- RPGSystem -----

TEST_F(SaveTest, RPGSystemNewGameText) {
  // The comparison is byte for byte, so element order, tabs and number formats are all pinned. A
  // deliberate change to the format or to a start value needs the reference file changed with it.
  NewGame();
  EXPECT_EQ(rpg->Save(), Golden("rpgsystem_new_game.txt"));
}

TEST_F(SaveTest, RPGSystemRoundTripAndMissingElements) {
  NewGame();
  // The enemy curves draw a random share as they climb, so a fixed supply makes the walk to level
  // 40 repeatable. Shares of 0.995 instead of 1 keep the damage curves off the plain values.
  random.floats.assign(64, 0.995f);
  rpg->GetEnemyHP(40);
  ctx.user.spirit_lvl = 3;
  rpg->GetXPSpiritLvlTable();
  rpg->max_fury = 10.1f;
  rpg->combo_step = 0.1f + 0.2f;  // a float with no short decimal form
  rpg->cache_crit_chanse = 0.0456789f;
  rpg->cur_main_dmg = 3;
  rpg->cache_element_dmg_max = M({1, 2, 3});
  const std::string saved = rpg->Save();

  // Puts the caches back to their start values first, so the equality below can only come from
  // what Load read and not from leftovers.
  rpg->UpdateParamsCache(false);
  rpg->Load(OneLine(saved));
  EXPECT_EQ(rpg->Save(), saved);
  // An exact comparison, not EXPECT_FLOAT_EQ: the saved digits have to give back the very same
  // float, and a tolerance of a few last places would hide a shortened number.
  EXPECT_EQ(rpg->combo_step, 0.1f + 0.2f);
  EXPECT_TRUE(rpg->SectionLoaded());

  // A section without cur_main_dmg (and with an empty max_fury) leaves them be.
  std::string partial = saved;
  // Cuts the whole line, tabs and line break included. The pattern must match what Save writes: if
  // find came back empty-handed, erase would throw std::out_of_range and end the test.
  partial.erase(partial.find("\t\t<cur_main_dmg>"), std::string("\t\t<cur_main_dmg>3</cur_main_dmg>\n").size());
  // 25 is the length of the element being replaced: 10 for the opening tag, 4 for 10.1 and 11 for
  // the closing tag.
  partial.replace(partial.find("<max_fury>10.1</max_fury>"), 25, "<max_fury></max_fury>");
  // 2 and 12 differ from the saved 3 and 10.1 and from each other, so a kept value cannot be
  // mistaken for a loaded one.
  rpg->cur_main_dmg = 2;
  rpg->max_fury = 12.0f;
  rpg->Load(OneLine(partial));
  EXPECT_EQ(rpg->cur_main_dmg, 2);
  EXPECT_FLOAT_EQ(rpg->max_fury, 12.0f);
  // The level is still the 40 the section carries, so the gap and the empty element do not disturb
  // their neighbours.
  EXPECT_EQ(rpg->cache_enemy_lvl, 40);
}

TEST_F(SaveTest, RPGSystemMalformedSectionChangesNothing) {
  NewGame();
  const std::string before = rpg->Save();
  // One row for each way to break a section: trailing characters after an integer, a letter inside
  // a big number's groups, a word where a float belongs, and a missing closing tag.
  for (const char* bad : {"\t<RPGSystem>\t\t<cache_dmg_lvl>12x</cache_dmg_lvl>\t</RPGSystem>",
                          "\t<RPGSystem>\t\t<cache_dmg>1,a</cache_dmg>\t</RPGSystem>",
                          "\t<RPGSystem>\t\t<max_fury>ten</max_fury>\t</RPGSystem>",
                          "\t<RPGSystem>\t\t<cache_dmg_lvl>12</cache_dmg_lvl>"}) {
    EXPECT_THROW(rpg->Load(bad), platform::Error) << bad;
    // Comparing the whole saved text covers every saved element at once. It holds only if Load
    // assigns nothing until the section has been read to its end.
    EXPECT_EQ(rpg->Save(), before);
  }
  // A refused section does not count as loaded. This matters to Init, which keeps the character
  // only when the flag is set and otherwise starts a new one.
  EXPECT_FALSE(rpg->SectionLoaded());
}

TEST_F(SaveTest, RPGSystemWithoutItsSectionStartsANewCharacter) {
  // The save exists but Load was not called, which is how a save without this section looks to
  // Init. The existing save alone must not make it skip the start values.
  ctx.save_exists = true;
  rpg->Init();
  EXPECT_EQ(rpg->GetCostCharacteristic().ToSaveString(), "90");
  EXPECT_EQ(rpg->max_concentr1, 50);
  EXPECT_GT(rpg->cache_crit_chanse, 0.0f);
  // A loaded section is kept as it is.
  rpg->Load("\t<RPGSystem>\t\t<max_concentr1>40</max_concentr1>\t</RPGSystem>");
  rpg->Init();
  EXPECT_EQ(rpg->max_concentr1, 40);
  // A saved meter size below 1 cannot reach the battle's division.
  rpg->Load("\t<RPGSystem>\t\t<max_concentr1>0</max_concentr1>\t</RPGSystem>");
  // No Init runs in between, so the lower bound of 1 is applied by Load itself.
  EXPECT_EQ(rpg->max_concentr1, 1);
}

TEST_F(SaveTest, RPGSystemBoundsWhatTheGameCannotUse) {
  // A tampered level would make the curves walk for ever at start-up; a
  // negative amount or a non-finite float would spread through every blow.
  // Each comes back into range with one log line; the rest reads as it was.
  const struct {
    const char* element;
    const char* text;
    // The text the element must hold when saved again. Where it equals the input, as in the 250
    // row, nothing was corrected and no log line is expected.
    const char* want;
  } rows[] = {
      {"cache_enemy_lvl", "2000000000", "100000"}, {"chache_spirit_lvl", "2000000000", "100000"},
      {"chache_lvl_characteristic", "-4", "0"},    {"max_concentr1", "0", "1"},
      {"max_concentr2", "-1", "15"},               {"cache_enemy_hp", "-5", "75"},
      {"chache_spirit_lvl_table_xp", "3,-2", "0"}, {"combo_step", "NaN", "0.5"},
      {"max_fury", "Infinity", "10"},              {"cache_enemy_lvl", "250", "250"},
  };
  // Out-of-range input is not always moved to the nearest bound. A level of 2000000000 is cut to
  // 100000 and -4 rises to 0, but -5 enemy hit points become 75, the value the enemy curve starts
  // from, and NaN or Infinity is replaced by a finite value.
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.element) + " = " + row.text);
    // A fresh state for each row keeps one row's correction out of the next. The log capture
    // starts after it, so only lines written from then on are counted.
    NewGame();
    platform::LogCapture log;
    const std::string e = row.element;
    // The leading max_fury of 12 is a witness that the rest of the section is still read. In the
    // max_fury row the element therefore appears twice, and the second one, Infinity, decides the
    // result; that is why the witness check below leaves this row out.
    rpg->Load("\t<RPGSystem>\t\t<max_fury>12</max_fury>\t\t<" + e + ">" + row.text + "</" + e + ">\t</RPGSystem>");
    const std::string saved = rpg->Save();
    EXPECT_NE(saved.find("<" + e + ">" + row.want + "</" + e + ">"), std::string::npos) << saved;
    const bool changed = std::string(row.text) != row.want;
    EXPECT_EQ(log.count("save: clamped RPGSystem <" + e + ">"), changed ? 1 : 0);
    if (e != "max_fury") {
      EXPECT_NE(saved.find("<max_fury>12</max_fury>"), std::string::npos);
    }
    EXPECT_TRUE(rpg->SectionLoaded());
  }
}

// ----- SoulInfo -----

TEST_F(SaveTest, SoulInfoNewGameTextAndRoundTrip) {
  SoulInfo soul;
  // The blocks come out in the table's own order. The first three values start at 1, while
  // passive_dmg starts at 0.
  EXPECT_EQ(soul.Save(),
            "\t<SoulInfo>\n"
            "\t\t<soul_shards>0</soul_shards>\n"
            "\t\t<char id=\"dmg\">\n\t\t\t<lvl>1</lvl>\n\t\t\t<val>1</val>\n\t\t\t<cost>1</cost>\n\t\t</char>\n"
            "\t\t<char id=\"reward\">\n\t\t\t<lvl>1</lvl>\n\t\t\t<val>1</val>\n\t\t\t<cost>1</cost>\n\t\t</char>\n"
            "\t\t<char id=\"hp\">\n\t\t\t<lvl>1</lvl>\n\t\t\t<val>1</val>\n\t\t\t<cost>1</cost>\n\t\t</char>\n"
            "\t\t<char id=\"passive_dmg\">\n\t\t\t<lvl>1</lvl>\n\t\t\t<val>0</val>\n\t\t\t<cost>1</cost>\n\t\t</char>\n"
            "\t</SoulInfo>\n\n");

  // 30 shards cover all four purchases: reward costs 1 + 4 + 9 = 14 and passive_dmg 1, so 15
  // remain. Each purchase also raises "hp", which gives it a fractional value to carry through the
  // text.
  soul.soul_shards = 30;
  for (int i = 0; i < 3; ++i) soul.AddCharacteristic("reward");
  soul.AddCharacteristic("passive_dmg");
  const std::string saved = soul.Save();
  SoulInfo loaded;
  loaded.Load(OneLine(saved));
  EXPECT_EQ(loaded.Save(), saved);
  EXPECT_FLOAT_EQ(loaded.characteristics.at("hp").val, soul.characteristics.at("hp").val);
}

TEST_F(SaveTest, SoulInfoFillsInWhatAnOlderSectionLacks) {
  SoulInfo soul;
  // The section lacks the passive_dmg block, and its reward block has no val.
  soul.Load(
      "\t<SoulInfo>\t\t<soul_shards>7</soul_shards>"
      "\t\t<char id=\"dmg\">\t\t\t<lvl>3</lvl>\t\t\t<val>1.3</val>\t\t\t<cost>9</cost>\t\t</char>"
      "\t\t<char id=\"reward\">\t\t\t<lvl>2</lvl>\t\t\t<cost>4</cost>\t\t</char>"
      "\t\t<char id=\"hp\">\t\t\t<lvl>4</lvl>\t\t\t<val>1.015</val>\t\t\t<cost>1</cost>\t\t</char>"
      "\t</SoulInfo>");
  EXPECT_EQ(soul.soul_shards, 7);
  // ASSERT stops the test here on a wrong size, because stepping back from end() on an empty table
  // would be undefined.
  ASSERT_EQ(soul.characteristics.size(), 4u);
  // The entry missing from the section stands last, so the next Save still writes the blocks in
  // the usual order.
  EXPECT_EQ((soul.characteristics.end() - 1)->first, "passive_dmg");
  EXPECT_FLOAT_EQ(soul.characteristics.at("passive_dmg").val, 0.0f);
  EXPECT_FLOAT_EQ(soul.characteristics.at("reward").val, 1.0f);  // missing: its start value
  EXPECT_EQ(soul.characteristics.at("reward").lvl, 2);
  EXPECT_FLOAT_EQ(soul.characteristics.at("dmg").val, 1.3f);

  // No shards element: the count stays.
  soul.Load("\t<SoulInfo>\t</SoulInfo>");
  // The earlier Load set the 7, so an empty section neither resets the count nor drops the four
  // entries.
  EXPECT_EQ(soul.soul_shards, 7);
  EXPECT_EQ(soul.characteristics.size(), 4u);
}

TEST_F(SaveTest, SoulInfoMalformedSectionChangesNothing) {
  SoulInfo soul;
  soul.soul_shards = 5;
  const std::string before = soul.Save();
  // The rows are a bad integer, the same id twice, an unknown id, a block without an id, a broken
  // float and a missing closing tag. In the duplicate row each block is valid alone, yet the first
  // one's level 2 must not stick.
  for (const char* bad : {
           "\t<SoulInfo>\t\t<soul_shards>x</soul_shards>\t</SoulInfo>",
           "\t<SoulInfo>\t\t<char id=\"dmg\"><lvl>2</lvl></char><char id=\"dmg\"><lvl>3</lvl></char>\t</SoulInfo>",
           "\t<SoulInfo>\t\t<char id=\"luck\"><lvl>2</lvl></char>\t</SoulInfo>",
           "\t<SoulInfo>\t\t<char><lvl>2</lvl></char>\t</SoulInfo>",
           "\t<SoulInfo>\t\t<char id=\"hp\"><val>1..5</val></char>\t</SoulInfo>",
           "\t<SoulInfo>\t\t<soul_shards>3</soul_shards>",
       }) {
    EXPECT_THROW(soul.Load(bad), platform::Error) << bad;
    EXPECT_EQ(soul.Save(), before);
  }
}

// ----- RPGSignManager -----

TEST_F(SaveTest, SignManagerNewGameText) {
  NewGame();
  EXPECT_EQ(signs->Save(), Golden("rpgsignmanager_new_game.txt"));
}

TEST_F(SaveTest, SignManagerRoundTrip) {
  NewGame();
  // Sign ids count from 0 but the lists are named from 1, so id 2 files its bonuses in
  // sign3_params.
  signs->AddCharacteristic("vampiric", true, 0.25f, 2);  // a negative mask, filed first at -0.25
  signs->AddCharacteristic("dmg_ice", false, 0.1f + 0.2f, 2);
  // NewGame fills this list again before the Load below, so the loaded section has to empty it and
  // not merely add to it.
  signs->sign1_params.clear();  // an empty list
  signs->characteristics[3].dmg_fire = RPG::MegaInt();  // the empty zero comes back as [0]
  signs->characteristics[1].accuracy = M({1, 2, 3});
  signs->cur_sign = 1;
  const std::string saved = signs->Save();
  // An empty list is written as a pair of tags. That is what separates it from a missing list,
  // which Load leaves as it was.
  EXPECT_NE(saved.find("\t\t<sign1_params>\n\t\t</sign1_params>\n"), std::string::npos);
  EXPECT_NE(saved.find("<par id=\"vampiric\" type=\"0\">-0.25</par>"), std::string::npos);

  NewGame();
  // Set by hand so that the 1 expected below can only come from the section.
  signs->cur_sign = 0;
  signs->Load(OneLine(saved));
  EXPECT_EQ(signs->Save(), saved);
  EXPECT_EQ(signs->cur_sign, 1);
  EXPECT_TRUE(signs->sign1_params.empty());
  EXPECT_FLOAT_EQ(signs->sign_characteristics[2].vampiric, -0.25f);
  EXPECT_EQ(signs->sign_characteristics[2].dmg_ice, 0.1f + 0.2f);
  // The length goes from 0 to 1 while the text stays the same, so the comparison of the two saves
  // above cannot show this difference.
  EXPECT_EQ(signs->characteristics[3].dmg_fire.Length(), 1);
  // dmg_ice was filed after vampiric and is still last, so the order of filing survives the text.
  EXPECT_EQ((signs->sign3_params.end() - 1)->first, "dmg_ice");
}

TEST_F(SaveTest, SignManagerReadsElementsByNameAndKeepsMissingOnes) {
  NewGame();
  // Values that differ from the new game's, so that a set or mask the section does not mention can
  // be seen to keep its own.
  signs->characteristics[0].hp = M({9});
  signs->characteristics[2].hp = M({8});
  signs->sign_characteristics[1].agility = 0.5f;
  // Elements out of order, one set and one mask only, no lists, no cur_sign.
  signs->Load(
      "\t<RPGSignManager><characteristics><chars><stamina>4,3</stamina><hp>12</hp></chars></characteristics>"
      "<sign_characteristics><chars><vampiric>0.125</vampiric></chars></sign_characteristics></RPGSignManager>");
  // Blocks are matched to sets by position: the single one given goes to set 0, and set 2 keeps
  // its 8.
  EXPECT_EQ(signs->characteristics[0].hp.ToSaveString(), "12");
  EXPECT_EQ(signs->characteristics[0].stamina.ToSaveString(), "4,3");
  EXPECT_EQ(signs->characteristics[2].hp.ToSaveString(), "8");
  EXPECT_FLOAT_EQ(signs->sign_characteristics[0].vampiric, 0.125f);
  EXPECT_FLOAT_EQ(signs->sign_characteristics[1].agility, 0.5f);
  EXPECT_EQ(signs->sign1_params.size(), 3u);
  EXPECT_EQ(signs->cur_sign, 0);
}

TEST_F(SaveTest, SignManagerMalformedSectionChangesNothing) {
  NewGame();
  const std::string before = signs->Save();
  // One block more than the four sets can take. The blocks are empty, so the count is the only
  // thing wrong; fewer blocks than sets are accepted, as the test above shows.
  const std::string five_sets =
      "<characteristics><chars/><chars/><chars/><chars/><chars/></characteristics>";
  // After the two surplus counts come a duplicate id, an id the lists do not accept, a missing id,
  // a wrong separator in a number, a missing closing tag and another section's name.
  for (const std::string& bad : {
           std::string("<RPGSignManager>") + five_sets + "</RPGSignManager>",
           std::string("<RPGSignManager><sign_characteristics><chars/><chars/><chars/><chars/>"
                       "</sign_characteristics></RPGSignManager>"),
           std::string("<RPGSignManager><sign1_params><par id=\"hp\" type=\"0\">1</par>"
                       "<par id=\"hp\" type=\"0\">2</par></sign1_params></RPGSignManager>"),
           std::string("<RPGSignManager><sign1_params><par id=\"min_dmg\" type=\"0\">1</par>"
                       "</sign1_params></RPGSignManager>"),
           std::string("<RPGSignManager><sign1_params><par type=\"0\">1</par></sign1_params></RPGSignManager>"),
           std::string("<RPGSignManager><characteristics><chars><hp>1;2</hp></chars></characteristics>"
                       "</RPGSignManager>"),
           std::string("<RPGSignManager><cur_sign>1</cur_sign>"),
           std::string("<SoulInfo></SoulInfo>"),
       }) {
    EXPECT_THROW(signs->Load(bad), platform::Error) << bad;
    EXPECT_EQ(signs->Save(), before);
  }
  EXPECT_FALSE(signs->SectionLoaded());
}

// A sign index outside the three signs, or a value the sheet cannot use,
// costs only itself: it comes back with one log line.
TEST_F(SaveTest, SignManagerBoundsWhatTheGameCannotUse) {
  const struct {
    const char* section;
    const char* fragment;  // in what is saved afterwards
    // The log counts the sets from 1, so characteristics[0] is reported as set 1.
    const char* logged;
  } rows[] = {
      {"<cur_sign>3</cur_sign>", "<cur_sign>0</cur_sign>", "RPGSignManager <cur_sign>"},
      {"<cur_sign>-1</cur_sign>", "<cur_sign>0</cur_sign>", "RPGSignManager <cur_sign>"},
      {"<characteristics><chars><hp>-5</hp></chars></characteristics><cur_sign>2</cur_sign>", "<cur_sign>2</cur_sign>",
       "RPGSignManager characteristics set 1 <hp>"},
      {"<sign1_params><par id=\"hp\" type=\"0\">NaN</par></sign1_params>", "<par id=\"hp\" type=\"0\">0</par>",
       "RPGSignManager sign1_params <hp>"},
  };
  // A sign index beyond the range goes back to 0 from either side; 3 does not become 2. The hit
  // point row also carries cur_sign 2, which must survive its neighbour's correction.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.section);
    NewGame();
    platform::LogCapture log;
    signs->Load(std::string("<RPGSignManager>") + row.section + "</RPGSignManager>");
    EXPECT_NE(signs->Save().find(row.fragment), std::string::npos);
    EXPECT_EQ(log.count(std::string("save: clamped ") + row.logged), 1);
    EXPECT_TRUE(signs->SectionLoaded());
  }
}

}  // namespace
}  // namespace character_test
