// Tampered saves over the real section owners. A save that cannot be read as
// a whole must end one way: the file kept aside as
// "sdata.kvd.unreadable-<yyyyMMdd-HHmmss>" byte for byte, the player told
// once, every owner at its new-game defaults, and the next save written
// beside the kept file, never over it. A value an owner can bound costs only
// itself: it is clamped with a log line and the rest of the save reads as
// written. No case may crash.
#include <functional>
#include <random>

#include "game/combat/GameBlocker.h"
#include "game/combat/NPCSystem.h"
#include "platform/crypto.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "tests/reliability/reliability_fixture.h"

namespace reliability {
namespace {

// Replaces the first `from` in `text` (which must be there).
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The first element `name` with its text replaced by `text`.
std::string WithElement(const std::string& plain, const std::string& name, const std::string& text) {
  const std::string open = "<" + name + ">";
  const size_t at = plain.find(open);
  EXPECT_NE(at, std::string::npos) << name;
  if (at == std::string::npos) return plain;
  const size_t end = plain.find("</" + name + ">", at);
  std::string out = plain;
  out.replace(at + open.size(), end - at - open.size(), text);
  return out;
}

// The text of one section (open line to close line and its blank line).
std::string SectionOf(const std::string& plain, const std::string& tag) {
  const size_t begin = plain.find("\t<" + tag + ">\n");
  const std::string close = "\t</" + tag + ">\n\n";
  const size_t end = plain.find(close, begin);
  return plain.substr(begin, end + close.size() - begin);
}

std::string Groups(int n) {
  std::string s = "1";
  for (int i = 1; i < n; ++i) s += ",1";
  return s;
}

// "sdata.kvd.unreadable-" then yyyyMMdd-HHmmss.
bool IsKeptName(const std::string& name) {
  const std::string prefix = "sdata.kvd.unreadable-";
  if (!name.starts_with(prefix) || name.size() != prefix.size() + 15) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const bool dash = i == prefix.size() + 8;
    if (dash ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

struct Case {
  std::string name;
  std::string file;  // the bytes on disk
};

class TamperedSave : public RealSave {
 protected:
  std::string plain;     // the played save's container
  std::string cipher;    // and its file
  std::string defaults;  // the container of a new game

  void SetUp() override {
    RealSave::SetUp();
    defaults = sls->BuildContainer();
    Play();
    plain = sls->BuildContainer();
    cipher = Encrypt(plain);
    NewRun();
  }

  // The battle's lock panel, hidden, as the battle scene binds it: its
  // section is then read into it rather than passed over.
  GameBlocker* BindLock() {
    engine::Engine& e = engine::Engine::current();
    engine::Object* panel = e.create_object("lock_panel");
    auto* blocker = panel->add_component<GameBlocker>();
    blocker->m_TimerView = e.create_object("timer", panel)->add_component<engine::Text>();
    blocker->m_BuyPriseView = e.create_object("price", panel)->add_component<engine::Text>();
    panel->set_active(false);
    GameManager::Instance()->m_GameBlocker = blocker;
    return blocker;
  }

  // An enemy roster of kRoster kinds, as the database gives every run.
  static constexpr int kRoster = 12;
  void GiveRoster() { NPCSystem::Instance()->npc_list.assign(kRoster, NPCInfo{}); }

  std::vector<Case> Cases() {
    std::vector<Case> cases;
    auto add = [&](std::string name, std::string file) { cases.push_back({std::move(name), std::move(file)}); };
    auto add_plain = [&](std::string name, const std::string& text) { add(std::move(name), Encrypt(text)); };

    for (size_t n = 97; n < cipher.size(); n += 97) add("truncated at byte " + std::to_string(n), cipher.substr(0, n));

    std::mt19937 random(97);
    std::string garbage(4096, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    for (size_t n : {1u, 15u, 16u, 1000u, 4096u}) add("Base64 of " + std::to_string(n) + " garbage bytes", platform::base64_encode(garbage.substr(0, n)));

    add_plain("cipher text of a text that is no container", "just some text");
    add("a plain (legacy) container cut in a section", plain.substr(0, plain.size() / 2));
    add_plain("cipher text of a container cut in a section", plain.substr(0, plain.size() / 2));
    add_plain("cipher text of a section with broken XML", Replace(plain, "</char>", "</chr>"));
    add_plain("cipher text of a value that is no number", Replace(plain, "<vigor>12</vigor>", "<vigor>twelve</vigor>"));

    add_plain("an element of 1 MB: digits", Replace(plain, "<vigor>12</vigor>", "<vigor>" + std::string(1 << 20, '7') + "</vigor>"));
    add_plain("an element of 1 MB: MegaInt groups", Replace(plain, "<spirit_xp>120,45,3</spirit_xp>", "<spirit_xp>" + std::string(1 << 20, ',') + "</spirit_xp>"));
    add_plain("an element of 1 MB: markup", Replace(plain, "<lvl>1</lvl>", "<lvl>" + std::string(1 << 19, '<') + "</lvl>"));

    std::string repeated = plain;
    const std::string rpg = SectionOf(plain, "RPGSystem");
    std::string thousand;
    for (int i = 0; i < 999; ++i) thousand += rpg;
    thousand += Replace(rpg, "<cur_main_dmg>", "<cur_main_dmg>x");
    add_plain("a section repeated 1,000 times, the last one bad", Replace(plain, rpg, thousand));

    add_plain("a MegaInt of 60 groups", Replace(plain, "<spirit_xp>120,45,3</spirit_xp>", "<spirit_xp>" + Groups(60) + "</spirit_xp>"));
    add_plain("a MegaInt of 58 groups", Replace(plain, "<hp>500</hp>", "<hp>" + Groups(58) + "</hp>"));
    add_plain("a number past 32 bits", Replace(plain, "<vigor>12</vigor>", "<vigor>2147483648</vigor>"));

    const std::string chars_open = "\t\t<characteristics>\n";
    add_plain("a fifth characteristic set", Replace(plain, chars_open, chars_open + "\t\t\t<chars>\n\t\t\t</chars>\n"));
    const std::string masks_open = "\t\t<sign_characteristics>\n";
    add_plain("a fourth sign mask", Replace(plain, masks_open, masks_open + "\t\t\t<chars>\n\t\t\t</chars>\n"));
    add_plain("an unknown soul characteristic", Replace(plain, "<char id=\"dmg\">", "<char id=\"dmg_x\">"));
    add_plain("a soul characteristic twice", Replace(plain, "<char id=\"reward\">", "<char id=\"dmg\">"));
    add_plain("an unknown sign parameter", Replace(plain, "<par id=\"dmg\" type=\"0\">", "<par id=\"nothing\" type=\"0\">"));

    // A section read before a later one fails: the reset takes back all it
    // read (an "update required" left behind would stop every save).
    add_plain("an update required and a rebirth bonus read, then a later section broken",
              Replace(Replace(Replace(plain, "<need_upgrade>False</need_upgrade>", "<need_upgrade>True</need_upgrade>"),
                              "<test_lvl_bonus_after_rebirth>0<", "<test_lvl_bonus_after_rebirth>3<"),
                      "<back_level>False</back_level>", "<back_level>maybe</back_level>"));

    // An hour's lock read, then a later section broken: the new game starts
    // without it.
    const std::string no_end = "<EndLockTime>" + platform::format_datetime(0.0) + "</EndLockTime>";
    const double in_an_hour = engine::Engine::current().local_now() + 3600.0;
    add_plain("a lock read, then a later section broken",
              Replace(Replace(plain, no_end, "<EndLockTime>" + platform::format_datetime(in_an_hour) + "</EndLockTime>"),
                      "<token_sent>False</token_sent>", "<token_sent>maybe</token_sent>"));

    // Text that decrypts but is no save of ours.
    add_plain("a container without the UserInfo section", Replace(plain, SectionOf(plain, "UserInfo"), ""));
    add_plain("a container of garbage text", "<save_data>\nnot a save at all\n</save_data>");
    std::string garbled = plain;
    for (size_t i = 0; i < 16; ++i) garbled[160 + i] = garbage[i];
    add_plain("a block of random bytes inside the text", garbled);
    add_plain("a control character inside the text", Replace(plain, "<vigor>12</vigor>", "<vigor>1\x02</vigor>"));
    return cases;
  }

  struct Clamp {
    std::string name;
    std::string element;  // the first element of that name is changed
    std::string text;     // to this
    std::string kept;     // and reads back as this
    std::string where;    // as the log line names it
  };

  // Values the owners bound: each costs only itself.
  std::vector<Clamp> Clamps() {
    return {
        {"a negative amount", "dust", "-5", "0", "UserInfo <dust>"},
        {"a negative group in an amount", "spirit_xp", "120,-45,3", "0", "UserInfo <spirit_xp>"},
        {"a negative count", "soul_shards", "-5", "0", "SoulInfo <soul_shards>"},
        {"a negative currency", "essence", "-40", "0", "UserInfo <essence>"},
        {"a level below the 1-based chain", "cur_test_lvl", "0", "1", "UserInfo <cur_test_lvl>"},
        {"a negative level", "cur_test_lvl", "-7", "1", "UserInfo <cur_test_lvl>"},
        {"a level no run can reach", "spirit_lvl", "2000000000", "100000", "UserInfo <spirit_lvl>"},
        {"a negative sign index", "cur_sign", "-1", "0", "RPGSignManager <cur_sign>"},
        {"a sign index past the three signs", "cur_sign", "3", "0", "RPGSignManager <cur_sign>"},
        {"NaN in a float", "regen_hp", "NaN", "0", "UserInfo <regen_hp>"},
        {"Infinity in a float", "boss_dmg", "Infinity", "1", "UserInfo <boss_dmg>"},
        {"-Infinity in a float", "resist_fire", "-Infinity", "0", "UserInfo <resist_fire>"},
        {"NaN in a curve", "max_fury", "NaN", "10", "RPGSystem <max_fury>"},
        {"a cached level no run can reach", "cache_enemy_lvl", "2000000000", "100000", "RPGSystem <cache_enemy_lvl>"},
        {"NaN in a volume", "cur_music_volume", "NaN", "0.7", "AudioManager <cur_music_volume>"},
        {"Infinity in a volume", "cur_sound_volume", "Infinity", "0.3", "AudioManager <cur_sound_volume>"},
        {"a negative volume", "cur_music_volume", "-1", "0", "AudioManager <cur_music_volume>"},
        {"a volume past full", "cur_sound_volume", "5", "1", "AudioManager <cur_sound_volume>"},
        {"NaN in a sign characteristic", "hold_power", "NaN", "0", "RPGSignManager characteristics set 1 <hold_power>"},
        {"a negative soul level", "lvl", "-3", "1", "SoulInfo dmg <lvl>"},
        {"a negative onboarding state", "state", "-2", "0", "GameFlowManager <state>"},
        {"NaN in a death-mark factor", "reduce_mnstr_hp", "NaN", "1", "DeadController <reduce_mnstr_hp>"},
        {"Infinity in a death-mark factor", "reduce_user_hp", "Infinity", "1", "DeadController <reduce_user_hp>"},
        {"-Infinity in a death-mark factor", "up_user_dmg", "-Infinity", "1", "DeadController <up_user_dmg>"},
        {"a negative death-mark count", "count_death_marks", "-1", "0", "DeadController <count_death_marks>"},
        {"a death-mark count past the last mark", "count_death_marks", "25", "10", "DeadController <count_death_marks>"},
        {"a negative level at the end of a run", "cache_lvl_end", "-4", "0", "DeadController <cache_lvl_end>"},
        {"a negative group in the enemy's hit points", "cur_enemy_hp", "5,-1", "0", "CurrentEnemyInfo <cur_enemy_hp>"},
        {"negative enemy armour", "cur_enemy_armor", "-8", "0", "CurrentEnemyInfo <cur_enemy_armor>"},
        {"a negative rebirth bonus", "test_lvl_bonus_after_rebirth", "-3", "0",
         "CurrentEnemyInfo <test_lvl_bonus_after_rebirth>"},
        {"an enemy tier past the leader", "cur_enemy_strong", "9", "4", "CurrentEnemyInfo <cur_enemy_strong>"},
        {"a negative enemy tier", "cur_enemy_strong", "-1", "0", "CurrentEnemyInfo <cur_enemy_strong>"},
        {"a negative enemy to bring back", "old_cur_enemy_id", "-2", "0", "BackLevel <old_cur_enemy_id>"},
        {"an enemy to bring back past the roster", "old_cur_enemy_id", "40", "11", "BackLevel <old_cur_enemy_id>"},
    };
  }

  // The extra sets the table adds must sit inside these: checked here so the
  // table cannot drift from the writer's layout.
  void SanityOfLayout() {
    ASSERT_NE(plain.find("\t\t<characteristics>\n"), std::string::npos);
    ASSERT_NE(plain.find("\t\t<sign_characteristics>\n"), std::string::npos);
  }
};

TEST_F(TamperedSave, EveryCaseIsKeptAsideAndANewGameStarts) {
  SanityOfLayout();
  platform::LogCapture quiet;
  int handled = 0, failed_before = 0;
  const std::vector<Case> cases = Cases();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A data folder of its own, in memory where there is one (hundreds of saves).
    testing_support::TempDir case_dir(true, testing_support::TempDir::Place::kMemory);
    NewRun();
    GameBlocker* lock = BindLock();
    WriteSave(c.file);
    ASSERT_NO_THROW(sls->Load());

    // Kept aside whole, the player told, a new game.
    const std::vector<std::string> kept = [&] {
      std::vector<std::string> names;
      for (const std::string& name : case_dir.entries())
        if (name.starts_with("sdata.kvd.unreadable-")) names.push_back(name);
      return names;
    }();
    if (kept.size() != 1u) {
      ADD_FAILURE() << "not kept aside (" << kept.size() << " kept), reason: '" << sls->unreadable_reason << "'";
      failed_before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
      continue;
    }
    EXPECT_TRUE(IsKeptName(kept[0])) << kept[0];
    EXPECT_EQ(FileText(case_dir.file(kept[0])), c.file);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_FALSE(sls->unreadable_reason.empty());
    EXPECT_FALSE(platform::file_exists(case_dir.file("sdata.kvd")));
    EXPECT_TRUE(sls->loaded);
    EXPECT_EQ(sls->BuildContainer(), defaults) << "the owners are not at a new game";
    // No lock read before the failure survives it, nor shows a frame later.
    EXPECT_FALSE(lock->IsGameStillBlocked());
    t->step();
    EXPECT_FALSE(lock->Shown());
    EXPECT_FALSE(lock->object().active_self());

    // The new game saves beside the kept file.
    sls->Save();
    EXPECT_EQ(Decrypt(FileText(case_dir.file("sdata.kvd"))), defaults);
    EXPECT_EQ(FileText(case_dir.file(kept[0])), c.file);
    const int failed_now = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    if (failed_now == failed_before) ++handled;
    failed_before = failed_now;
  }
  std::printf("[ tampered ] %d of %zu cases kept aside with a new game\n", handled, cases.size());
  EXPECT_EQ(handled, static_cast<int>(cases.size()));
}

// The container hands a repeated section over each time (the last one
// counts): 1,000 whole copies read as the one save, in bounded time.
TEST_F(TamperedSave, ASectionRepeatedAThousandTimesReadsAsOne) {
  platform::LogCapture quiet;
  const std::string rpg = SectionOf(plain, "RPGSystem");
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += rpg;
  WriteSave(Encrypt(Replace(plain, rpg, thousand)));
  sls->Load();
  EXPECT_TRUE(sls->unreadable_reason.empty()) << sls->unreadable_reason;
  EXPECT_EQ(sls->BuildContainer(), plain);
}

// Each boundable value, tampered: the save is read, not kept aside, the
// player is not told of an unreadable save, one log line names the field, and
// what is saved next is the save as it was with that one value clamped.
TEST_F(TamperedSave, EveryBoundableValueIsClampedAndTheRestKept) {
  platform::LogCapture quiet;
  for (const Clamp& c : Clamps()) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir case_dir(true, testing_support::TempDir::Place::kMemory);
    NewRun();
    GiveRoster();
    WriteSave(Encrypt(WithElement(plain, c.element, c.text)));
    platform::LogCapture log;
    ASSERT_NO_THROW(sls->Load());
    EXPECT_TRUE(sls->unreadable_reason.empty()) << sls->unreadable_reason;
    EXPECT_TRUE(told.empty());
    for (const std::string& name : case_dir.entries()) EXPECT_FALSE(name.starts_with("sdata.kvd.unreadable-")) << name;
    EXPECT_EQ(log.count("save: clamped "), 1);
    EXPECT_EQ(log.count("save: clamped " + c.where + " from " + c.text + " to " + c.kept), 1);
    EXPECT_EQ(sls->BuildContainer(), WithElement(plain, c.element, c.kept));
  }
}

// One flipped bit anywhere in the Base64 text: the cipher has no check of its
// own, so a flip changes one cipher block, which decrypts into 16 random
// bytes (and one flipped bit in the next block). The random block is never
// clean text, so the file is kept aside whole; what reads must be the same
// save (the flip hit the unused low bits of the last Base64 digit), or carry
// a logged clamp of what the flip changed. Nothing reads silently different.
TEST_F(TamperedSave, AFlippedBitIsKeptAsideOrReadAsTheSameSaveOrClamped) {
  platform::LogCapture quiet;
  int aside = 0, read_same = 0, read_clamped = 0, read_silently_different = 0;
  // One spot in 29, then every low bit of the last four digits (where the
  // padding's unused bits are).
  // The last digits flip in the digit's value (six bits), not in its ASCII
  // code, so that the unused bits are hit whatever the digit.
  static constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  struct Flip {
    size_t at;
    int bit;
    bool in_value;
  };
  std::vector<Flip> flips;
  for (size_t at = 0; at < cipher.size(); at += 29) flips.push_back({at, static_cast<int>(at % 7), false});
  for (size_t at = cipher.size() - 4; at < cipher.size(); ++at)
    for (int bit = 0; bit < 3; ++bit) flips.push_back({at, bit, kDigits.find(cipher[at]) != std::string_view::npos});
  for (const auto& [at, bit, in_value] : flips) {
    std::string file = cipher;
    if (in_value)
      file[at] = kDigits[kDigits.find(file[at]) ^ (1u << bit)];
    else
      file[at] = static_cast<char>(file[at] ^ (1 << bit));
    SCOPED_TRACE("bit " + std::to_string(bit) + " of byte " + std::to_string(at));
    testing_support::TempDir case_dir(true, testing_support::TempDir::Place::kMemory);
    NewRun();
    WriteSave(file);
    platform::LogCapture log;
    ASSERT_NO_THROW(sls->Load());
    if (sls->unreadable_reason.empty()) {
      EXPECT_TRUE(told.empty());
      EXPECT_EQ(FileText(case_dir.file("sdata.kvd")), file);
      if (sls->BuildContainer() == plain)
        ++read_same;
      else if (log.contains(platform::LogLevel::warning, "save: clamped "))
        ++read_clamped;
      else
        ++read_silently_different;
    } else {
      ++aside;
      EXPECT_EQ(told.size(), 1u);
      EXPECT_FALSE(platform::file_exists(case_dir.file("sdata.kvd")));
      for (const std::string& name : case_dir.entries()) {
        if (name.starts_with("sdata.kvd.unreadable-")) {
          EXPECT_EQ(FileText(case_dir.file(name)), file);
        }
      }
      EXPECT_EQ(sls->BuildContainer(), defaults);
    }
  }
  std::printf(
      "[ tampered ] one flipped bit: %d kept aside, %d read: %d the same save, %d with a logged clamp, %d silently "
      "different\n",
      aside, read_same + read_clamped + read_silently_different, read_same, read_clamped, read_silently_different);
  RecordProperty("kept_aside", aside);
  RecordProperty("read_same", read_same);
  RecordProperty("read_clamped", read_clamped);
  EXPECT_GT(aside, 0);
  // A cipher text of a multiple of three bytes leaves no unused bits.
  if (cipher.back() == '=') {
    EXPECT_GT(read_same, 0) << "the padding's unused bits read as the same save";
  }
  EXPECT_EQ(read_silently_different, 0);
}

// One spot in five of the file, not one in 29: a byte changed to another
// Base64 digit. The same rule, counted the same way.
TEST_F(TamperedSave, AChangedByteAnywhereIsNeverReadSilentlyDifferent) {
  platform::LogCapture quiet;
  int aside = 0, read_same = 0, read_clamped = 0, different = 0;
  const std::string digits = "AZaz09+/";
  int spots = 0;
  for (size_t at = 0; at < cipher.size(); at += 5, ++spots) {
    std::string file = cipher;
    const char was = file[at];
    file[at] = digits[at % digits.size()] == was ? digits[(at + 1) % digits.size()] : digits[at % digits.size()];
    testing_support::TempDir case_dir(true, testing_support::TempDir::Place::kMemory);
    NewRun();
    WriteSave(file);
    platform::LogCapture log;
    sls->Load();
    if (!sls->unreadable_reason.empty())
      ++aside;
    else if (sls->BuildContainer() == plain)
      ++read_same;
    else if (log.contains(platform::LogLevel::warning, "save: clamped "))
      ++read_clamped;
    else
      ADD_FAILURE() << "byte " << at << ": read as a different save without a word", ++different;
  }
  std::printf("[ tampered ] a changed byte at each of %d spots: %d kept aside, %d read the same, %d with a logged "
              "clamp, %d silently different\n",
              spots, aside, read_same, read_clamped, different);
  EXPECT_EQ(different, 0);
}

}  // namespace
}  // namespace reliability
