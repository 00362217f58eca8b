// The save section "TalentsSystem" through the owner the save container
// uses: its exact text, a round trip, the rows it refuses (changing nothing)
// and its reset.
#include <gtest/gtest.h>

#include <string>

#include "game/core/GameRegistry.h"
#include "game/core/SaveLoadSystem.h"
#include "game/giftstones/TalentsSystem.h"
#include "platform/error.h"
#include "platform/files.h"
#include "tests/support/test_engine.h"

namespace {

using RPG::MegaInt;

// The owner is built on the first call and then shared by every test, although each test gets a
// TestEngine of its own.
SectionOwner& Owner() {
  static SectionOwner owner = GameRegistry::Get().sections().at("TalentsSystem");
  return owner;
}

// Only line breaks go; the tabs stay, so the flattened text still carries its indentation.
std::string Flat(std::string s) {
  std::erase(s, '\n');
  return s;
}

// One stone's fourteen lines.
std::string Stone(const std::string& id, const std::string& equip, const std::string& rare, const std::string& broken,
                  const std::string& max_strength = "52") {
  // The arguments are strings so that a row can hold text no stone could, such as "x" for the id.
  // The fixed values match what the round trip sets by hand: "0,11" is the text of MegaInt{0, 11}.
  return "\t\t\t<inv>\n"
         "\t\t\t\t<id>" + id + "</id>\n"
         "\t\t\t\t<power>2025</power>\n"
         "\t\t\t\t<lvl>3</lvl>\n"
         "\t\t\t\t<max_lvl>25</max_lvl>\n"
         "\t\t\t\t<exp>0,11</exp>\n"
         "\t\t\t\t<equip_slot>" + equip + "</equip_slot>\n"
         "\t\t\t\t<rare>" + rare + "</rare>\n"
         "\t\t\t\t<broken>" + broken + "</broken>\n"
         "\t\t\t\t<strength>49</strength>\n"
         "\t\t\t\t<max_strength>" + max_strength + "</max_strength>\n"
         "\t\t\t\t<cache_exp>0,160</cache_exp>\n"
         "\t\t\t\t<cache_lvl>3</cache_lvl>\n"
         "\t\t\t\t<cache_price_up>0,0,85</cache_price_up>\n"
         "\t\t\t\t<cache_price_up2>0,0,55</cache_price_up2>\n"
         "\t\t\t</inv>\n";
}

// Slots are written as given, in any number, which is how the row with thirteen is made. The blank
// line at the end belongs to the exact text.
std::string Section(const std::string& stones, const std::vector<std::string>& slots) {
  std::string out = "\t<TalentsSystem>\n\t\t<inventory>\n" + stones + "\t\t</inventory>\n\t\t<sign_slots>\n";
  for (const std::string& s : slots) out += "\t\t\t<slot>" + s + "</slot>\n";
  return out + "\t\t</sign_slots>\n\t</TalentsSystem>\n\n";
}

// The position is the slot and the value is the index of its stone, with "-1" for empty: Slots(2,
// 4) puts stone 0 in slot 2 and stone 1 in slot 4. Arguments must stay below 12, as the indexing
// is unchecked.
std::vector<std::string> Slots(int slot_of_stone0 = -1, int slot_of_stone1 = -1) {
  std::vector<std::string> slots(12, "-1");
  if (slot_of_stone0 >= 0) slots[static_cast<size_t>(slot_of_stone0)] = "0";
  if (slot_of_stone1 >= 0) slots[static_cast<size_t>(slot_of_stone1)] = "1";
  return slots;
}

// The engine must stay declared before the pointer: members are initialised in that order, so
// Instance() is called with the engine already up.
class TalentsSection : public ::testing::Test {
 protected:
  testing_support::TestEngine te;
  TalentsSystem* talents = TalentsSystem::Instance();
};

TEST_F(TalentsSection, AnEmptyGameWritesItsTwelveEmptySlots) {
  EXPECT_EQ(Owner().save(), Section("", Slots()));
}

TEST_F(TalentsSection, EveryFieldIsWrittenAsItIsAndReadBack) {
  // Kind 2, rarity 2, set in slot 7 and whole. max_lvl is not assigned below, so the 25 in the
  // expected text comes from the construction.
  InvSlot s(2, 2, 7, false, 1);
  s.power = 2025;
  s.lvl = 3;
  s.exp = MegaInt{0, 11};
  s.strength = 49;
  s.max_strength = 52;
  s.cache_exp = MegaInt{0, 160};
  s.cache_lvl = 3;
  s.cache_price_up = MegaInt{0, 0, 85};
  s.cache_price_up2 = MegaInt{0, 0, 55};
  talents->inventory = {s, s};
  talents->inventory[1].equip_slot = -1;
  talents->inventory[1].broken = true;
  // Setting the slot by hand needs both sides: stone 0 names slot 7 and slot 7 names stone 0. The
  // load refuses a section where they disagree.
  talents->sign_slots[7] = 0;
  const std::string text = Section(Stone("2", "7", "2", "False") + Stone("2", "-1", "2", "True"), Slots(7));
  EXPECT_EQ(Owner().save(), text);

  // The container hands the section over with its line breaks removed.
  Owner().reset();
  // With the inventory known to be empty, the stones found later can only come from the load.
  EXPECT_TRUE(talents->inventory.empty());
  Owner().load(Flat(text));
  ASSERT_EQ(talents->inventory.size(), 2u);
  EXPECT_EQ(talents->sign_slots[7], 0);
  EXPECT_EQ(Owner().save(), text);
  // The experience table goes on growing from where it stood.
  InvSlot& read = talents->inventory[0];
  // The cache read back holds 160 for level 3; one level more gives 160 * 1.6 = 256.
  read.lvl = 4;
  EXPECT_EQ(read.GetXPTable().ToSaveString(), "0,256");
}

TEST_F(TalentsSection, RowsThatFailTheLoadLeaveEverythingAsItWas) {
  // A stone is there beforehand, so a refused load that cleared or replaced the inventory would
  // show in the saved text.
  talents->inventory = {InvSlot(5, 1, -1, true, 1)};
  const std::string kept = Owner().save();
  const std::string ok = Stone("3", "2", "1", "True");
  std::string missing = ok;
  missing.erase(missing.find("\t\t\t\t<power>"), std::string("\t\t\t\t<power>2025</power>\n").size());
  std::string empty = ok;
  empty.replace(empty.find("<exp>0,11</exp>"), std::string("<exp>0,11</exp>").size(), "<exp></exp>");
  // The first twelve slots agree with the stone, leaving the count as the only thing to refuse.
  std::vector<std::string> thirteen = Slots(2);
  thirteen.push_back("-1");
  struct Row {
    const char* name;
    std::string text;
    // Part of the expected message. An empty string is found in any text, so that row asks only
    // for an exception.
    const char* says;
  };
  // Apart from the first two, each row spoils one thing in a section that otherwise agrees, such
  // as a stone in slot 2 with Slots(2). Messages count stones from 1 after "#", but "holds the
  // stone 0" gives the index.
  const Row rows[] = {
      {"not XML", "\t<TalentsSystem><inventory>", ""},
      {"another section", "\t<UserInfo></UserInfo>", "no TalentsSystem element"},
      {"a missing field", Section(missing, Slots(2)), "stone #1 has no <power>"},
      {"an empty field", Section(empty, Slots(2)), "stone #1 has an empty <exp>"},
      {"a kind past 7", Section(Stone("8", "2", "1", "True"), Slots(2)), "kind 8"},
      {"a negative kind", Section(Stone("-1", "2", "1", "True"), Slots(2)), "kind -1"},
      {"a rarity past 5", Section(Stone("3", "2", "6", "True"), Slots(2)), "rarity 6"},
      {"no full strength", Section(Stone("3", "2", "1", "True", "0"), Slots(2)), "full strength 0"},
      {"not a boolean", Section(Stone("3", "2", "1", "Yes"), Slots(2)), "<broken>"},
      {"not a number", Section(Stone("x", "2", "1", "True"), Slots(2)), "<id>"},
      {"a slot past 11", Section(Stone("3", "12", "1", "True"), Slots()), "slot 12"},
      {"thirteen slots", Section(ok, thirteen), "more than 12 slots"},
      {"a slot naming no stone", Section(ok, Slots(2, 4)), "slot 4 holds the stone 1"},
      {"a slot holding another slot's stone", Section(ok, Slots(5)), "slot 5 holds the stone 0, which is in the slot 2"},
      {"a set stone its slot does not hold", Section(ok, Slots()), "stone #1 is in the slot 2"},
      {"one stone in two slots", Section(ok + Stone("4", "-1", "0", "True"), [] {
         // Stone 0 names slot 2, so slot 2 passes and the second claim, in slot 6, is refused.
         std::vector<std::string> s = Slots(2);
         s[6] = "0";
         return s;
       }()),
       "slot 6 holds the stone 0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      Owner().load(Flat(r.text));
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
    }
    // Compared after every row, since the rows run one after another on the same state.
    EXPECT_EQ(Owner().save(), kept);
  }
}

TEST_F(TalentsSection, TheResetEmptiesTheInventoryTheSlotsTheSelectionAndThePictures) {
  SaveLoadSystem::Instance()->LoadDB();
  engine::Image* img = te->create_object("slot")->add_component<engine::Image>();
  talents->slots_images[3] = img;
  talents->inventory = {InvSlot(0, 0, 3, false, 1)};
  talents->sign_slots[3] = 0;
  talents->curent_slot = 3;
  talents->curent_gift = talents->selected_gift = 0;
  // Init() shows the picture of the stone in slot 3, so the hidden picture after the reset is a
  // real change.
  talents->Init();
  EXPECT_TRUE(img->object().active_self());
  EXPECT_EQ(img->sprite, talents->GetTalentSprite(0));
  Owner().reset();
  EXPECT_TRUE(talents->inventory.empty());
  for (int32_t s : talents->sign_slots) EXPECT_EQ(s, -1);
  EXPECT_EQ(talents->curent_slot, 0);
  EXPECT_EQ(talents->curent_gift, 0);
  EXPECT_FALSE(img->object().active_self());
}

// The fuzzer's seed is a played section: it reads and writes back as it is.
TEST_F(TalentsSection, TheFuzzSeedReadsBackWhole) {
  // This folder has no data folder of its own: the seeds are beside it.
  std::string tests = SPIRITWALK_TEST_DATA_DIR;
  // Cuts the path at its last "/giftstones/", so ".../tests/giftstones/data" would become
  // ".../tests".
  tests = tests.substr(0, tests.rfind("/giftstones/"));
  const auto seed = platform::read_binary_file(tests + "/fuzz/seeds/talentssystem/played_section.txt");
  ASSERT_TRUE(seed);
  // The seed goes in unflattened and is compared with flattened output, so the file itself must
  // hold no line breaks, not even a final one.
  Owner().load(*seed);
  EXPECT_EQ(Flat(Owner().save()), *seed);
}

TEST_F(TalentsSection, TheContainerWritesTheSectionNinth) {
  SaveLoadSystem* sls = SaveLoadSystem::Instance();
  talents->inventory = {InvSlot(1, 0, -1, true, 1)};
  const std::string container = sls->BuildContainer();
  const size_t at = container.find("\t<TalentsSystem>\n");
  ASSERT_NE(at, std::string::npos);
  // A missing RPGSignManager section fails here too, because npos is the largest size_t.
  EXPECT_LT(container.find("\t</RPGSignManager>\n"), at);
  EXPECT_NE(container.find(Owner().save()), std::string::npos);
}

}  // namespace
