// Inputs the fuzz targets found, each replayed through the property it broke.
// The files in data/ are the targets' inputs, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/text.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/core/UserInfo.h"
#include "platform/files.h"
#include "tests/reliability/reliability_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace {

std::string Data(const std::string& name) {
  auto text = platform::read_binary_file(std::string(SPIRITWALK_TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(text) << name;
  return text.value_or("");
}

std::string OneLine(std::string s) {
  std::erase(s, '\n');
  return s;
}

// A name of bytes that are no UTF-8, with C1 controls among them: dropping a
// control joined the bytes around it into a new one, so every save wrote a
// different name.
TEST(FuzzRegressions, UserInfoNameWithC1ControlsSavesTheNameItReads) {
  UserInfo u;
  u.Load(Data("userinfo_name_c1_controls.txt"));
  const std::string saved = u.Save();
  UserInfo again;
  again.Load(OneLine(saved));
  EXPECT_EQ(again.Save(), saved);

  // The smallest form: 0xC2 0xC2 0x85 0x85 is one control inside another.
  UserInfo small;
  small.username = "a\xC2\xC2\x85\x85z";
  UserInfo read;
  read.Load(OneLine(small.Save()));
  EXPECT_EQ(read.username, "az");
  small.username = "a\xC2\x01\x85z";  // a C0 control between the two bytes
  read.Load(OneLine(small.Save()));
  EXPECT_EQ(read.username, "az");
}

// A name of bytes that are no UTF-8: the game wrote it as it stood, and the
// container, which reads only clean UTF-8 text, would refuse the save it had
// written. The name keeps whole characters only, and the save reads back.
TEST(FuzzRegressions, UserInfoNameThatIsNoUtf8SavesASaveThatReads) {
  reliability::InstallTestSettings();
  testing_support::TempDir dir;
  std::string name;
  {
    testing_support::TestEngine t;
    SaveLoadSystem* sls = SaveLoadSystem::Instance();
    sls->Load();
    UserInfo& user = GameManager::Instance()->user;
    user.Load(Data("userinfo_name_not_utf8.txt"));
    name = user.username;
    EXPECT_EQ(name, "Ash &am\xDF\xB7mber");  // 0x90 and 0xC4 begin no whole character
    sls->Save();
  }
  testing_support::TestEngine t;
  SaveLoadSystem* sls = SaveLoadSystem::Instance();
  sls->Load();
  EXPECT_TRUE(sls->unreadable_reason.empty()) << sls->unreadable_reason;
  EXPECT_EQ(GameManager::Instance()->user.username, name);
}

// A name of nothing but controls was read as it stood and written empty, so
// the next run read the default name: the name is read as it is written.
TEST(FuzzRegressions, UserInfoNameOfOnlyControlsReadsAsItIsWritten) {
  UserInfo u;
  u.Load(Data("userinfo_name_only_controls.txt"));
  EXPECT_EQ(u.username, "Player");
  const std::string saved = u.Save();
  UserInfo again;
  again.Load(OneLine(saved));
  EXPECT_EQ(again.Save(), saved);

  UserInfo named;
  named.Load("\t<UserInfo>\t\t<username>a\x7f" "b\xC2\x85" "c</username>\t</UserInfo>");
  EXPECT_EQ(named.username, "abc");
}

// A saved lock that ends in the year 9510: the price of its time left was
// past the range of an int (undefined behaviour). It now stops at the largest
// int, and the timer still shows all of the time.
TEST(FuzzRegressions, GameBlockerLockEndingMillenniaAheadHasTheLargestPrice) {
  testing_support::TestEngine t;
  engine::Object* panel = t->create_object("lock_panel");
  GameBlocker* blocker = panel->add_component<GameBlocker>();
  engine::Text* price = t->create_object("price", panel)->add_component<engine::Text>();
  engine::Text* timer = t->create_object("timer", panel)->add_component<engine::Text>();
  blocker->m_BuyPriseView = price;
  blocker->m_TimerView = timer;
  blocker->Load(OneLine(Data("gameblocker_lock_ends_in_9510.txt")));
  ASSERT_TRUE(blocker->IsGameStillBlocked());
  blocker->ShowTimeLeft();
  EXPECT_EQ(blocker->m_UnlockPrise, std::numeric_limits<int>::max());
  EXPECT_EQ(price->text, std::to_string(std::numeric_limits<int>::max()));
  const int64_t left = static_cast<int64_t>(blocker->m_EndLockTime - t->local_now());
  EXPECT_EQ(timer->text, GameBlocker::TimerText(left));

  struct Case {
    int64_t seconds;
    int price;
  };
  for (const Case& c : {Case{89, 1}, Case{15 * 60, 10}, Case{1500000000LL * 60, 1000000000},
                        Case{3000000000LL * 60, 2000000000}, Case{4000000000LL * 60, std::numeric_limits<int>::max()},
                        Case{std::numeric_limits<int64_t>::max(), std::numeric_limits<int>::max()}})
    EXPECT_EQ(GameBlocker::PriceFor(c.seconds), c.price) << c.seconds;
}

}  // namespace
