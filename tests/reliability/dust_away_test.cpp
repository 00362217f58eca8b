// The dust earned while away, on the real scenes with a scripted wall clock:
// offered once per absence and paid once, whatever the app does meanwhile
// (going to the background and back while the offer is open, during the
// loading, twice quickly, with saving off), and never a negative or runaway
// amount when the clock is set back or far forward. Each row is a script of
// what the app goes through; it states what the player sees (the offers and
// their text), what the player is paid, and what the save holds afterwards.
//
// Also here, on the same scenes: a save that cannot be written is told to the
// player once, in plain words, and the game goes on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/character/RPGSystem.h"
#include "game/combat/GameFlowManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/combat/GameManager.h"
#include "game/core/MySceneManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/ui/PopupManager.h"
#include "platform/files.h"
#include "platform/log.h"
#include "tests/reliability/reliability_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/game_harness.h"

namespace reliability {
namespace {

using RPG::MegaInt;
using testing_support::GameHarness;

constexpr double kHour = 3600.0;

// The game as a player runs it, with a counter of the offers the player saw.
class Player {
 public:
  Player() : h_(Options()) {
    InstallTestSettings();
    h_.boot();
    Reach();
  }

  GameHarness& h() { return h_; }
  GameFlowManager& flow() { return *h_.manager<GameFlowManager>(); }
  GameManager& gm() { return *h_.manager<GameManager>(); }
  PopupManager& popups() { return *h_.manager<PopupManager>(); }
  platform::ManualWallClock& clock() { return h_.test_engine().wall_clock(); }

  int offers = 0;            // times the window "GetWisps" came up
  std::string offer_text;    // what the last one said
  int64_t paid = 0;          // dust the offers paid
  double paid_at = 0.0;      // the wall clock at the last payment
  MegaInt noted;             // a row's own expectation, worked out as it runs

  bool OfferShown() {
    PopupManager* p = h_.manager<PopupManager>();
    return p && std::find(p->win_queue.begin(), p->win_queue.end(), "GetWisps") != p->win_queue.end();
  }
  // Frames stepped one by one, counting each offer as it comes up.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 30.0 + 0.5);
    for (int i = 0; i < frames; ++i) Step();
  }
  void Step() {
    const bool before = OfferShown();
    h_.step();
    if (!before && OfferShown()) {
      ++offers;
      offer_text = h_.label("L_passive_wisp_count");
    }
  }
  void Away(double seconds) {
    h_.background();
    clock().advance(seconds);
    h_.foreground();
  }
  // Away, and what the time since the time away last started is worth.
  MegaInt AwayWorth(double seconds) {
    const double from = flow().start_time;
    Away(seconds);
    return Worth(clock().now_local() - from);
  }
  // What the window's take button does, then the wisps fly home and pay
  // (the fight, going on meanwhile, may add dust of its own).
  void Take() {
    ASSERT_TRUE(OfferShown());
    const MegaInt before = gm().user.dust;
    const int64_t offered = Value(flow().GetWaitDust());
    gm().GetPassiveWisps();
    paid_at = clock().now_local();
    EXPECT_FALSE(OfferShown());
    Run(8.0);
    EXPECT_GE(Value(gm().user.dust) - Value(before), offered) << "the wisps did not bring the offer home";
    paid += offered;
  }
  // A restart of the app over the same folder, the clock moved on while it was closed.
  void Restart(double seconds_closed, const std::function<void()>& while_loading = nullptr) {
    h_.quit();
    const double now = clock().now_local();
    h_.restart();
    clock().set(now + seconds_closed);
    if (while_loading) {
      while (!h_.scene_loaded("Game")) {
        while_loading();
        Step();
      }
    }
    Reach();
  }
  // What the dust for `seconds` away is worth at the player's level.
  MegaInt Worth(double seconds) {
    const int level = gm().user.cur_test_lvl;
    return GameFlowManager::WaitDustFor(seconds, level, h_.manager<RPGSystem>()->GetEnemyHP(level));
  }
  static int64_t Value(const MegaInt& m) {
    int64_t v = 0;
    for (int i = m.Length() - 1; i >= 0; --i) v = v * 1000 + m.nums[static_cast<size_t>(i)];
    return v;
  }

 private:
  static GameHarness::Options Options() {
    GameHarness::Options o;
    o.test_scene = true;
    o.boot = false;
    return o;
  }
  void Reach() {
    for (int i = 0; i < 3000 && !Loaded(); ++i) Step();
    ASSERT_TRUE(Loaded());
    Run(1.0);
    // Past the onboarding states that offer nothing, and past the tutorial
    // (whose stages would pause the game); saved with the game.
    flow().state = 2;
    if (TutorialManager* t = h_.manager<TutorialManager>()) t->cur_stage = 20;
  }

  bool Loaded() {
    auto* loader = h_.manager<MySceneManager>();
    return h_.scene_loaded("Game") && (!loader || !loader->IsLoading());
  }

  GameHarness h_;
};

struct Row {
  const char* name;
  // What the app goes through, from a game saved in onboarding state 2.
  std::function<void(Player&)> script;
  // What the player sees (the offers) and is paid.
  int offers;
  std::function<MegaInt(Player&)> paid;
  // The last offer's text shows the whole payment (else the script checks it).
  bool last_offer_shows_all = true;
};

TEST(DustWhileAway, IsOfferedOncePerAbsenceAndPaidOnce) {
  const Row rows[] = {
      {"an hour away",
       [](Player& p) {
         p.Away(kHour);
         p.Run(2.0);
         p.Take();
         p.Away(10.0);  // back at once: nothing more
         p.Run(2.0);
       },
       1, [](Player& p) { return p.Worth(kHour); }},
      {"to the background and back twice while the offer is open",
       [](Player& p) {
         p.Away(kHour);
         p.Run(2.0);
         p.Away(5.0);
         p.Run(0.5);
         p.Away(5.0);
         p.Run(2.0);
         p.Take();
         p.Run(2.0);
       },
       1, [](Player& p) { return p.Worth(kHour); }},
      {"twice quickly, before the offer comes up",
       [](Player& p) {
         p.Away(kHour);
         p.Step();
         p.Away(1.0);
         p.Step();
         p.Away(1.0);
         p.Run(2.0);
         p.Take();
       },
       1, [](Player& p) { return p.Worth(kHour); }},
      {"to the background and back during the loading",
       [](Player& p) {
         p.h().background();  // saves: the time away starts here
         p.h().foreground();
         p.Restart(kHour, [&p] {
           p.h().background();
           p.h().foreground();
         });
         p.Run(2.0);
         p.Take();
         p.Away(5.0);
         p.Run(2.0);
       },
       1, [](Player& p) { return p.Worth(kHour); }},
      {"an offer closed without taking, then another absence: that one alone",
       [](Player& p) {
         p.Away(kHour);
         p.Run(2.0);
         p.h().manager<PopupManager>()->CloseWindow();
         p.Away(kHour);
         p.Run(2.0);
         p.Take();
       },
       2, [](Player& p) { return p.Worth(kHour); }},
      {"a second absence while the offer is still open: one offer of both",
       [](Player& p) {
         p.Away(kHour);
         p.Run(2.0);
         p.Away(kHour);
         p.Run(2.0);
         const std::string both = (p.Worth(kHour) + p.Worth(kHour)).ToString();
         EXPECT_NE(p.h().label("L_passive_wisp_count").find(both), std::string::npos) << "the open offer shows both";
         p.Take();
       },
       1, [](Player& p) { return p.Worth(kHour) + p.Worth(kHour); }, false},
      {"saving off (the save deleted): each absence counts once",
       [](Player& p) {
         p.h().manager<SaveLoadSystem>()->DeleteSave();
         p.noted = p.AwayWorth(600.0);
         p.Run(2.0);
         p.Take();
         // No save resets the time away now: it runs from the payment.
         ASSERT_EQ(p.flow().start_time, p.paid_at);
         const MegaInt second = p.AwayWorth(600.0);
         p.noted = p.noted + second;
         p.Run(2.0);
         EXPECT_NE(p.offer_text.find(second.ToString()), std::string::npos) << "the second absence alone";
         p.Take();
       },
       2, [](Player& p) { return p.noted; }, false},
      {"the wall clock set back a day",
       [](Player& p) {
         p.Away(-24.0 * kHour);
         p.Run(3.0);
       },
       0, [](Player&) { return MegaInt(); }},
      {"the wall clock set back, then right again: at most the twelve hours' worth",
       [](Player& p) {
         p.Away(-24.0 * kHour);
         p.Run(1.0);
         p.Away(24.0 * kHour + kHour);
         p.Run(2.0);
         p.Take();
       },
       1, [](Player& p) { return p.Worth(12.0 * kHour); }},
      {"the wall clock ten years ahead: the twelve hours' worth",
       [](Player& p) {
         p.Away(10.0 * 365.0 * 24.0 * kHour);
         p.Run(2.0);
         p.Take();
         p.Away(10.0);
         p.Run(2.0);
       },
       1, [](Player& p) { return p.Worth(12.0 * kHour); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::LogCapture quiet;
    Player p;
    p.h().background();  // the game is saved: the time away starts at this save
    p.h().foreground();
    p.Run(2.0);
    ASSERT_EQ(p.offers, 0);
    row.script(p);
    const MegaInt want = row.paid(p);
    EXPECT_EQ(p.offers, row.offers);
    EXPECT_EQ(p.paid, Player::Value(want));
    EXPECT_GE(p.paid, 0);
    if (row.offers > 0 && row.last_offer_shows_all) {
      EXPECT_NE(p.offer_text.find(want.ToString()), std::string::npos) << p.offer_text;
    }
    // Nothing is left to offer or pay: the next start offers only what comes after.
    EXPECT_FALSE(p.flow().wait_dust_offered);
    const int64_t dust = Player::Value(p.gm().user.dust);
    const bool saving_off = p.h().manager<SaveLoadSystem>()->notsave;
    p.Restart(0.0);
    p.Run(3.0);
    EXPECT_EQ(p.offers, row.offers) << "offered again after a restart";
    EXPECT_EQ(Player::Value(p.gm().user.dust), saving_off ? 0 : dust) << "what the save holds";
  }
}

using testing_support::FileSizeLimit;

TEST(SaveFailure, IsToldToThePlayerOnceAndTheGameGoesOn) {
  platform::LogCapture quiet;
  Player p;
  p.h().background();
  p.h().foreground();
  p.Run(1.0);
  const std::string save = p.h().data_file(SaveLoadSystem::kFileName);
  const std::string old_file = platform::read_binary_file(save).value_or("");
  ASSERT_FALSE(old_file.empty());
  {
    FileSizeLimit full(4096);
    for (int i = 0; i < 3; ++i) {
      p.Away(60.0);
      p.Run(1.0);
    }
  }
  // Once, in plain words.
  EXPECT_EQ(std::count(p.popups().win_queue.begin(), p.popups().win_queue.end(), "Alert"), 1);
  ASSERT_TRUE(p.popups().alert_msg);
  EXPECT_EQ(p.popups().alert_msg->text,
            "The game could not be saved: its file cannot be written (the disk may be full, or the folder "
            "read-only). Your last save is still whole. You can play on; the game will try again at the next save.");
  EXPECT_EQ(quiet.count("the player is told that the game could not be saved"), 1);
  // The old file whole, no temporary left; the game still runs and saves once it can.
  EXPECT_EQ(platform::read_binary_file(save).value_or(""), old_file);
  for (const auto& e : std::filesystem::directory_iterator(p.h().data_dir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  p.popups().CloseWindow();
  p.Run(1.0);
  p.gm().user.username = "Still playing";
  p.Away(60.0);
  p.Run(1.0);
  EXPECT_NE(platform::read_binary_file(save).value_or(""), old_file);
}

// The texts the save's messages use, in every language: real words, and the
// English ones as the player reads them.
TEST(SaveMessages, EveryLanguageHasThem) {
  for (const char* code : {"ru", "en", "france", "china", "jp", "de", "spain"}) {
    const auto text = platform::read_text_file(std::string(SPIRITWALK_ASSETS_DIR) + "/lang/" + code + ".txt");
    ASSERT_TRUE(text) << code;
    for (const char* key : {"save_unreadable", "save_not_kept", "save_failed"}) {
      const std::string line = std::string("\n") + key + ";;";
      const size_t at = text->find(line);
      ASSERT_NE(at, std::string::npos) << code << " " << key;
      const size_t end = text->find('\n', at + 1);
      EXPECT_GT(end - at - line.size(), 40u) << code << " " << key << ": a sentence, not a placeholder";
    }
  }
}

}  // namespace
}  // namespace reliability
