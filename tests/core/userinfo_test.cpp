// The player record: start values, the new-game reset and the save section.
#include <gtest/gtest.h>

#include <string>

#include "game/core/UserInfo.h"
#include "platform/error.h"
#include "platform/log.h"

namespace {

using RPG::MegaInt;

// The number of groups, then the saved text: 0,500 gives "2:0,500". The count is needed because an
// empty amount and a single zero group both save as "0"; here they read "0:0" and "1:0".
std::string Groups(const MegaInt& m) { return std::to_string(m.Length()) + ":" + m.ToSaveString(); }

std::string WithoutLineBreaks(std::string s) {
  std::erase(s, '\n');
  return s;
}

// The section of a new record, written out by hand from the start values.
const char* const kNewRecord =
    "\t<UserInfo>\n"
    "\t\t<cur_test_lvl>1</cur_test_lvl>\n"
    "\t\t<cur_test_stage>1</cur_test_stage>\n"
    "\t\t<username>Player</username>\n"
    "\t\t<vigor>1</vigor>\n"
    "\t\t<dexterity>1</dexterity>\n"
    "\t\t<willpower>1</willpower>\n"
    "\t\t<spirit_lvl>1</spirit_lvl>\n"
    "\t\t<spirit_xp>0</spirit_xp>\n"
    "\t\t<hp>500</hp>\n"
    "\t\t<cur_hp>500</cur_hp>\n"
    "\t\t<stamina>0,500</stamina>\n"
    "\t\t<cur_stamina>0,500</cur_stamina>\n"
    "\t\t<armor>0</armor>\n"
    "\t\t<cur_armor>0</cur_armor>\n"
    "\t\t<regen_hp>0</regen_hp>\n"
    "\t\t<regen_stamina>0</regen_stamina>\n"
    "\t\t<min_dmg>1</min_dmg>\n"
    "\t\t<max_dmg>3</max_dmg>\n"
    "\t\t<boss_dmg>1</boss_dmg>\n"
    "\t\t<crit_chance>10</crit_chance>\n"
    "\t\t<crit_power>3</crit_power>\n"
    "\t\t<durability>20</durability>\n"
    "\t\t<resist_fire>0</resist_fire>\n"
    "\t\t<resist_ice>0</resist_ice>\n"
    "\t\t<resist_poison>0</resist_poison>\n"
    "\t\t<resist_shock>0</resist_shock>\n"
    "\t\t<resist_phys>0</resist_phys>\n"
    "\t\t<resist_stun>0</resist_stun>\n"
    "\t\t<drop_wisp_w>0</drop_wisp_w>\n"
    "\t\t<drop_wisp_r>0</drop_wisp_r>\n"
    "\t\t<chance_full_res_fire>0</chance_full_res_fire>\n"
    "\t\t<chance_full_res_ice>0</chance_full_res_ice>\n"
    "\t\t<chance_full_res_poison>0</chance_full_res_poison>\n"
    "\t\t<chance_full_res_shock>0</chance_full_res_shock>\n"
    "\t\t<chance_full_res_phys>0</chance_full_res_phys>\n"
    "\t\t<chance_destroy_armor>0</chance_destroy_armor>\n"
    "\t\t<chance_evade_special_mnst_attack>0</chance_evade_special_mnst_attack>\n"
    "\t\t<chance_restore_hp>0</chance_restore_hp>\n"
    "\t\t<chance_destroy_death_mark>0</chance_destroy_death_mark>\n"
    "\t\t<grind_wisp_w>0</grind_wisp_w>\n"
    "\t\t<vampiric>0</vampiric>\n"
    "\t\t<dust>0</dust>\n"
    "\t\t<essence>0</essence>\n"
    "\t\t<agility>10</agility>\n"
    "\t\t<accuracy>10</accuracy>\n"
    "\t\t<precision>10</precision>\n"
    "\t\t<combo>10</combo>\n"
    "\t\t<fury>20</fury>\n"
    "\t\t<concentration>20</concentration>\n"
    "\t\t<kill_count_weak>0</kill_count_weak>\n"
    "\t\t<kill_count_standart>0</kill_count_standart>\n"
    "\t\t<kill_count_strong>0</kill_count_strong>\n"
    "\t\t<kill_count_champion>0</kill_count_champion>\n"
    "\t\t<kill_count_leader>0</kill_count_leader>\n"
    "\t\t<kill_count_fire>0</kill_count_fire>\n"
    "\t\t<kill_count_ice>0</kill_count_ice>\n"
    "\t\t<kill_count_poison>0</kill_count_poison>\n"
    "\t\t<kill_count_lightning>0</kill_count_lightning>\n"
    "\t\t<kill_count>0</kill_count>\n"
    "\t\t<dust_all_time>0</dust_all_time>\n"
    "\t\t<tap_count>0</tap_count>\n"
    "\t\t<crit_tap_count>0</crit_tap_count>\n"
    "\t\t<max_dmg_all_time>0</max_dmg_all_time>\n"
    "\t\t<count_ended_lvls>0</count_ended_lvls>\n"
    "\t\t<urn_slots>2</urn_slots>\n"
    "\t\t<card_in_arm>3</card_in_arm>\n"
    "\t</UserInfo>\n"
    "\n";

// Every saved field set to a value of its own, so that a field read into or
// written from its neighbour shows.
UserInfo Distinct() {
  UserInfo u;
  // One counter serves the three generators and moves by one per call, so a value tells the
  // position of its field. The 65 calls below use 0 to 64; with `username`, which takes none, that
  // makes 66 fields. Inserting or moving a line shifts the values after it, which the round-trip
  // test spells out.
  int n = 0;
  auto next_int = [&] { return 100 + n++; };
  // Steps of 0.25 are exact in binary, so the text written for them reads back to the same float.
  auto next_float = [&] { return 0.5f + static_cast<float>(n++) * 0.25f; };
  // Three groups, with just the first one varying: n = 43 gives 43,7,1.
  auto next_mega = [&] { return MegaInt{n++, 7, 1}; };
  u.cur_test_lvl = next_int();
  u.cur_test_stage = next_int();
  u.username = "Wanderer";
  u.vigor = next_int();
  u.dexterity = next_int();
  u.willpower = next_int();
  u.spirit_lvl = next_int();
  u.spirit_xp = next_mega();
  u.hp = next_mega();
  u.cur_hp = next_mega();
  u.stamina = next_mega();
  u.cur_stamina = next_mega();
  u.armor = next_mega();
  u.cur_armor = next_mega();
  // The counter stands at 13 here: 0.5 + 13 * 0.25 = 3.75.
  u.regen_hp = next_float();
  u.regen_stamina = next_float();
  u.min_dmg = next_mega();
  u.max_dmg = next_mega();
  u.boss_dmg = next_float();
  u.crit_chance = next_mega();
  u.crit_power = next_mega();
  u.durability = next_mega();
  u.resist_fire = next_float();
  u.resist_ice = next_float();
  u.resist_poison = next_float();
  u.resist_shock = next_float();
  u.resist_phys = next_float();
  u.resist_stun = next_float();
  u.drop_wisp_w = next_float();
  u.drop_wisp_r = next_float();
  u.chance_full_res_fire = next_float();
  u.chance_full_res_ice = next_float();
  u.chance_full_res_poison = next_float();
  u.chance_full_res_shock = next_float();
  u.chance_full_res_phys = next_float();
  u.chance_destroy_armor = next_float();
  u.chance_evade_special_mnst_attack = next_float();
  u.chance_restore_hp = next_float();
  u.chance_destroy_death_mark = next_float();
  u.grind_wisp_w = next_float();
  u.vampiric = next_float();
  u.dust = next_mega();
  u.essence = next_int();
  u.agility = next_mega();
  u.accuracy = next_mega();
  u.precision = next_mega();
  u.combo = next_float();
  u.fury = next_mega();
  u.concentration = next_mega();
  u.kill_count_weak = next_mega();
  u.kill_count_standart = next_mega();
  u.kill_count_strong = next_mega();
  u.kill_count_champion = next_mega();
  u.kill_count_leader = next_mega();
  u.kill_count_fire = next_mega();
  u.kill_count_ice = next_mega();
  u.kill_count_poison = next_mega();
  u.kill_count_lightning = next_mega();
  u.kill_count = next_mega();
  u.dust_all_time = next_mega();
  u.tap_count = next_mega();
  u.crit_tap_count = next_mega();
  u.max_dmg_all_time = next_mega();
  u.count_ended_lvls = next_int();
  u.urn_slots = next_int();
  // The last number is 64, hence 164.
  u.card_in_arm = next_int();
  return u;
}

TEST(UserInfo, NewRecordWritesItsStartValues) {
  // Compared byte for byte, so order, indentation, number format and the blank line at the end are
  // part of what is fixed here.
  EXPECT_EQ(UserInfo().Save(), kNewRecord);
}

TEST(UserInfo, AllSixtySixFieldsRoundTrip) {
  const UserInfo original = Distinct();
  const std::string text = original.Save();
  // Written in order with each value under its own element (spot checks by hand).
  EXPECT_NE(text.find("\t\t<accuracy>43,7,1</accuracy>\n\t\t<precision>44,7,1</precision>\n"), std::string::npos);
  // A whole float is written without a decimal part: 0.5 + 14 * 0.25 is 4 and saves as "4".
  EXPECT_NE(text.find("\t\t<regen_hp>3.75</regen_hp>\n\t\t<regen_stamina>4</regen_stamina>\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t<card_in_arm>164</card_in_arm>\n\t</UserInfo>\n\n"), std::string::npos);

  UserInfo loaded;
  loaded.Load(WithoutLineBreaks(text));  // as the container hands it over
  // Saving again and comparing the text checks the saved fields in one go: two swapped in reading
  // would trade their values here. A swap made in both Save and Load would cancel out, which the
  // checks on single fields above and below catch for those they name.
  EXPECT_EQ(loaded.Save(), text);
  EXPECT_EQ(loaded.cur_test_lvl, 100);
  EXPECT_EQ(loaded.card_in_arm, 164);
  EXPECT_EQ(Groups(loaded.precision), "3:44,7,1");
  EXPECT_FLOAT_EQ(loaded.vampiric, original.vampiric);
  // Fields the section does not hold keep what the record was built with.
  EXPECT_EQ(loaded.m_HitCount, 0);
  EXPECT_FLOAT_EQ(loaded.hold_power, 1.0f);
  EXPECT_EQ(loaded.dmg_fire.Length(), 0);
}

TEST(UserInfo, EmptyAmountsComeBackAsTheOneGroupZero) {
  UserInfo fresh;
  ASSERT_EQ(fresh.spirit_xp.Length(), 0);
  UserInfo loaded;
  loaded.Load(fresh.Save());
  // The empty amount is saved as "0", and reading "0" makes one group. A loaded record can thus
  // differ in Length from a new one though both save the same text.
  EXPECT_EQ(Groups(loaded.spirit_xp), "1:0");
  EXPECT_EQ(Groups(loaded.kill_count), "1:0");
  EXPECT_EQ(Groups(loaded.dust), "1:0");
}

TEST(UserInfo, StartNewGameResetsTheRunAndKeepsTheRest) {
  UserInfo u = Distinct();
  // These four are not in the saved section, so Distinct leaves them at their start values; they
  // are changed here so that keeping (the hit count) and resetting (the other three) can be told
  // apart.
  u.m_HitCount = 9;
  u.dmg_fire = MegaInt{5};
  u.special_ice = 0.5f;
  u.hold_power = 3.0f;
  const UserInfo before = u;
  u.StartNewGame();
  const UserInfo fresh;
  // Kept.
  EXPECT_EQ(u.username, before.username);
  EXPECT_EQ(u.essence, before.essence);
  EXPECT_EQ(u.m_HitCount, 9);
  EXPECT_EQ(u.count_ended_lvls, before.count_ended_lvls);
  EXPECT_EQ(u.urn_slots, before.urn_slots);
  EXPECT_EQ(u.card_in_arm, before.card_in_arm);
  // Pointers to members let one loop check fourteen amounts. Comparing through Groups also catches
  // a change in the number of groups.
  for (auto m : {&UserInfo::dust_all_time, &UserInfo::kill_count_weak, &UserInfo::kill_count_standart,
                 &UserInfo::kill_count_strong, &UserInfo::kill_count_champion, &UserInfo::kill_count_leader,
                 &UserInfo::kill_count_fire, &UserInfo::kill_count_ice, &UserInfo::kill_count_poison,
                 &UserInfo::kill_count_lightning, &UserInfo::kill_count, &UserInfo::tap_count,
                 &UserInfo::crit_tap_count, &UserInfo::max_dmg_all_time})
    EXPECT_EQ(Groups(u.*m), Groups(before.*m));
  // Reset.
  EXPECT_EQ(Groups(u.dust), "1:0");
  EXPECT_EQ(Groups(u.cur_hp), "1:500");
  // Distinct had left 9,7,1 here; the start value is the two groups 0,500.
  EXPECT_EQ(Groups(u.stamina), "2:0,500");
  EXPECT_EQ(u.dmg_fire.Length(), 0);
  EXPECT_EQ(u.special_ice, 0.0f);
  EXPECT_EQ(u.hold_power, 1.0f);
  EXPECT_EQ(u.cur_test_lvl, 1);
  EXPECT_EQ(u.vigor, 1);
  EXPECT_EQ(u.combo, 10.0f);
  // Everything reset and saved reads as a new record apart from the kept fields.
  u.username = fresh.username;
  // The kept fields are now put to their start values by hand, so that the rest must have come
  // from StartNewGame: a saved field it forgot would still hold its number from Distinct and break
  // the comparison with kNewRecord at the end.
  u.essence = 0;
  // An empty amount is enough, since it saves as "0" like the start value.
  for (auto m : {&UserInfo::dust_all_time, &UserInfo::kill_count_weak, &UserInfo::kill_count_standart,
                 &UserInfo::kill_count_strong, &UserInfo::kill_count_champion, &UserInfo::kill_count_leader,
                 &UserInfo::kill_count_fire, &UserInfo::kill_count_ice, &UserInfo::kill_count_poison,
                 &UserInfo::kill_count_lightning, &UserInfo::kill_count, &UserInfo::tap_count,
                 &UserInfo::crit_tap_count, &UserInfo::max_dmg_all_time})
    u.*m = MegaInt();
  u.count_ended_lvls = 0;
  u.urn_slots = 2;
  u.card_in_arm = 3;
  EXPECT_EQ(u.Save(), kNewRecord);
}

TEST(UserInfo, NamesSurviveAndCannotBreakTheSection) {
  struct Case {
    std::string name, written, read_back;
  };
  // `<`, `>` and `&` are escaped, so a name holding closing tags stays text. Control characters,
  // tab and line breaks included, are dropped at saving and stay lost. Quotes and non-ASCII
  // letters pass unchanged. An empty or blank name is written as it is, but reading it keeps the
  // "Player" a new record starts with.
  const Case cases[] = {
      {"a<&>b", "<username>a&lt;&amp;&gt;b</username>", "a<&>b"},
      {"two\nlines\r\tand\x01 bells", "<username>twolinesand bells</username>", "twolinesand bells"},
      {"</username></UserInfo>", "<username>&lt;/username&gt;&lt;/UserInfo&gt;</username>", "</username></UserInfo>"},
      {"Ёлка \"quotes\" 'x'", "<username>Ёлка \"quotes\" 'x'</username>", "Ёлка \"quotes\" 'x'"},
      {"", "<username></username>", "Player"},    // an empty element keeps the name
      {"   ", "<username>   </username>", "Player"},  // so does white space only
  };
  for (const auto& c : cases) {
    UserInfo u;
    u.username = c.name;
    const std::string text = u.Save();
    EXPECT_NE(text.find("\t\t" + c.written + "\n"), std::string::npos) << text;
    UserInfo loaded;
    loaded.Load(WithoutLineBreaks(text));
    EXPECT_EQ(loaded.username, c.read_back);
  }
}

TEST(UserInfo, ReaderRules) {
  UserInfo u;
  // The literals join into one line, as a section without line breaks. Elements are applied by
  // name: order is free and unknown ones are skipped, while an empty one leaves the field as it
  // was.
  u.Load(
      "\t<UserInfo>"
      "\t\t<essence>5</essence>"
      "\t\t<unknown_thing>77</unknown_thing>"
      "\t\t<cur_test_lvl>4</cur_test_lvl>"  // another order
      "\t\t<hp></hp>"                       // empty: kept
      "\t\t<vigor/>"                        // empty: kept
      "\t\t<!-- a comment -->"
      "\t\t<essence>6</essence>"            // repeated: the last counts
      "\t\t<regen_hp> 0.5 </regen_hp>"
      "\t</UserInfo>");
  EXPECT_EQ(u.essence, 6);
  EXPECT_EQ(u.cur_test_lvl, 4);
  EXPECT_EQ(Groups(u.hp), "1:500");
  EXPECT_EQ(u.vigor, 1);
  EXPECT_FLOAT_EQ(u.regen_hp, 0.5f);
}

TEST(UserInfo, BadValuesFailWithTheElementAndChangeNothing) {
  // In each row a good essence of 5 comes before the fault, so a reader that stored values as it
  // went would leave 5 behind. "0,5" fails for a float because the decimal sign is a point and the
  // comma separates the groups of an amount; "1,,2" fails for its empty group.
  const struct {
    const char* text;
    const char* names;
  } cases[] = {
      {"<UserInfo><essence>5</essence><cur_test_lvl>x</cur_test_lvl></UserInfo>", "<cur_test_lvl>"},
      {"<UserInfo><essence>5</essence><regen_hp>0,5</regen_hp></UserInfo>", "<regen_hp>"},
      {"<UserInfo><essence>5</essence><hp>1,,2</hp></UserInfo>", "<hp>"},
      {"<UserInfo><essence>5</essence><cur_test_lvl>1</UserInfo>", "UserInfo"},  // malformed
  };
  for (const auto& c : cases) {
    UserInfo u;
    try {
      u.Load(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const platform::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
    }
    // 0 is the start value: nothing is stored unless the whole section reads.
    EXPECT_EQ(u.essence, 0);
  }
}

}  // namespace

namespace {

// What the game cannot use comes back into range with one log line, and the
// rest of the record reads as it was: negative amounts and counts to their
// start value (0 for every amount), non-finite floats to theirs, levels into
// the 1-based chain and short of levels no run can reach (the curves would
// walk for ever at start-up).
TEST(UserInfo, ValuesTheGameCannotUseAreClampedWithALogLine) {
  // `want` is the text expected from Save. One negative group resets the whole amount: "5,-1"
  // becomes 0, not 5. The start value differs by field: a negative gives 500 for hp but 0 for
  // dust. Levels stop at 100000, and the limit itself passes unlogged. 2000000000 still fits a
  // 32-bit int, so it meets the limit rather than a parsing error. A negative float stays if it is
  // finite, such as -0.5.
  const struct {
    const char* element;
    const char* text;
    const char* want;
  } rows[] = {
      {"dust", "-5", "0"},
      {"dust", "5,-1", "0"},
      {"dust_all_time", "-1,2", "0"},
      {"hp", "-1", "500"},
      {"cur_hp", "-3", "500"},
      {"essence", "-3", "0"},
      {"urn_slots", "-1", "2"},
      {"vigor", "-2", "1"},
      {"cur_test_lvl", "0", "1"},
      {"cur_test_lvl", "-7", "1"},
      {"cur_test_lvl", "2000000000", "100000"},
      {"spirit_lvl", "2000000000", "100000"},
      {"cur_test_stage", "0", "1"},
      {"regen_hp", "NaN", "0"},
      {"boss_dmg", "Infinity", "1"},
      {"resist_fire", "-Infinity", "0"},
      // In range: read as written, nothing logged.
      {"dust", "5,1", "5,1"},
      {"cur_test_lvl", "100000", "100000"},
      {"resist_fire", "-0.5", "-0.5"},
  };
  for (const auto& row : rows) {
    const std::string e = row.element;
    SCOPED_TRACE(e + " = " + row.text);
    UserInfo user;
    platform::LogCapture log;
    user.Load("\t<UserInfo>\t\t<username>Kept</username>\t\t<" + e + ">" + row.text + "</" + e + ">\t</UserInfo>");
    // Checked through Save, so one table serves ints, floats and amounts alike.
    const std::string saved = user.Save();
    EXPECT_NE(saved.find("<" + e + ">" + row.want + "</" + e + ">"), std::string::npos) << saved;
    // A line is due exactly when the value had to change. The std::string is needed: two `const
    // char*` would compare addresses, not text.
    EXPECT_EQ(log.count("save: clamped UserInfo <" + e + ">"), std::string(row.text) != row.want ? 1 : 0);
    EXPECT_EQ(user.username, "Kept");
  }
}

}  // namespace
