// Tampered saves over the real section owners. Every case must end one way:
// the file kept aside as "sdata.kvd.unreadable-<yyyyMMdd-HHmmss>" byte for
// byte, the player told once, every owner at its new-game defaults, and the
// next save written beside the kept file, never over it. No case may crash.
#include <functional>
#include <random>

#include "platform/crypto.h"
#include "platform/log.h"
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

    add_plain("a negative count", Replace(plain, "<soul_shards>0</soul_shards>", "<soul_shards>-5</soul_shards>"));
    add_plain("a level below the 1-based chain", Replace(plain, "<cur_test_lvl>7</cur_test_lvl>", "<cur_test_lvl>0</cur_test_lvl>"));
    add_plain("a negative level", Replace(plain, "<cur_test_lvl>7</cur_test_lvl>", "<cur_test_lvl>-7</cur_test_lvl>"));
    add_plain("a negative sign index", Replace(plain, "<cur_sign>2</cur_sign>", "<cur_sign>-1</cur_sign>"));
    add_plain("a sign index past the three signs", Replace(plain, "<cur_sign>2</cur_sign>", "<cur_sign>3</cur_sign>"));
    const std::string chars_open = "\t\t<characteristics>\n";
    add_plain("a fifth characteristic set", Replace(plain, chars_open, chars_open + "\t\t\t<chars>\n\t\t\t</chars>\n"));
    const std::string masks_open = "\t\t<sign_characteristics>\n";
    add_plain("a fourth sign mask", Replace(plain, masks_open, masks_open + "\t\t\t<chars>\n\t\t\t</chars>\n"));
    add_plain("an unknown soul characteristic", Replace(plain, "<char id=\"dmg\">", "<char id=\"dmg_x\">"));
    add_plain("a soul characteristic twice", Replace(plain, "<char id=\"reward\">", "<char id=\"dmg\">"));
    add_plain("an unknown sign parameter", Replace(plain, "<par id=\"dmg\" type=\"0\">", "<par id=\"nothing\" type=\"0\">"));
    return cases;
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

// One flipped bit anywhere in the Base64 text: the cipher has no check of its
// own, so a flip inside a block can decrypt to a readable but different
// save. Whatever it reads as, it never crashes, and it is either kept aside
// whole or read with the file left as it was.
TEST_F(TamperedSave, AFlippedBitIsKeptAsideOrReadNeverLost) {
  platform::LogCapture quiet;
  int aside = 0, read = 0, read_same = 0;
  for (size_t at = 0; at < cipher.size(); at += 29) {
    std::string file = cipher;
    file[at] = static_cast<char>(file[at] ^ (1 << (at % 7)));
    SCOPED_TRACE("bit " + std::to_string(at % 7) + " of byte " + std::to_string(at));
    testing_support::TempDir case_dir(true, testing_support::TempDir::Place::kMemory);
    NewRun();
    WriteSave(file);
    ASSERT_NO_THROW(sls->Load());
    if (sls->unreadable_reason.empty()) {
      ++read;
      EXPECT_TRUE(told.empty());
      EXPECT_EQ(FileText(case_dir.file("sdata.kvd")), file);
      // Mostly the unused low bits of the last Base64 digit: the same bytes.
      if (sls->BuildContainer() == plain) ++read_same;
    } else {
      ++aside;
      EXPECT_EQ(told.size(), 1u);
      EXPECT_FALSE(platform::file_exists(case_dir.file("sdata.kvd")));
      EXPECT_EQ(sls->BuildContainer(), defaults);
    }
  }
  std::printf("[ tampered ] one flipped bit: %d kept aside, %d read (%d of them the same save)\n", aside, read,
              read_same);
  EXPECT_GT(aside, 0);
}

}  // namespace
}  // namespace reliability
