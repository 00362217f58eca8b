// The urns: the wall-clock table of timers and prices, the slots, the drop
// dialog's choices, the videos that pay them and the save section.
#include <gtest/gtest.h>

#include "game/character/RPGSystem.h"
#include "game/rewards/AdsSystem.h"
#include "game/rewards/UrnSystem.h"
#include "platform/error.h"
#include "tests/shop/shop_fixture.h"

namespace shop_test {
namespace {

using platform::ShowResult;

// Exercises UrnSystem on a clock the tests move by hand. A dropped urn waits in cur_drop until a
// dialog choice or a finished video stores it or pays its contents; a stored one leaves by
// PremiumOpen or RemoveUrn. Filled slots come first, cur_urn_count counts them, and id -1 marks an
// empty one. Dialog choices depend on the recorded window stack, videos on a scripted result that
// needs a few steps to arrive. There are two slots unless a test raises urn_slots first.
class UrnsTest : public ShopTest {
 protected:
  UrnsTest() {
    urns = UrnSystem::Instance();
    gm->user.cur_test_lvl = 5;
  }
  // An urn of `kind` put into the next slot at the clock's now.
  void Store(int kind, int video = 0) { urns->AddUrn(kind, video); }

  UrnSystem* urns = nullptr;
};

TEST_F(UrnsTest, WallClockTable) {
  const struct {
    const char* name;
    int kind;
    int video;
    double after;  // seconds on the clock after storing
    const char* left;
    int price;
  } cases[] = {
      {"gold, 6 h left", 2, 0, 2.0 * 3600.0, "06:00:00", 56},
      {"gold, just stored", 2, 0, 0.0, "08:00:00", 75},
      {"bronze after a video", 0, 1, 0.0, "02:00:00", 17},
      {"silver, 1 s left", 1, 0, 5.0 * 3600.0 - 1.0, "00:00:01", 0},
      {"silver, half way", 1, 0, 2.5 * 3600.0, "02:30:00", 20},
      {"ready when the end has come", 1, 0, 5.0 * 3600.0, "00:00:00", 0},
      {"ready long after", 2, 0, 3.0 * 86400.0, "00:00:00", 0},
      {"clock set back a day: capped at the timer", 2, 0, -86400.0, "08:00:00", 75},
      {"clock set back years: never wraps", 0, 0, -5.0 * 365.0 * 86400.0, "03:00:00", 25},
  };
  // Prices follow the time left, rounded to the nearest whole: gold at 6 of 8 hours is 75 x 6/8 =
  // 56.25, so 56, and bronze at 2 of 3 hours is 25 x 2/3 = 16.67, so 17. A video takes one hour
  // off the bronze timer. Both functions are handed the time, so the clock itself stays put.
  for (const auto& c : cases) {
    urns->ResetToStart();
    const double stored = Now();
    Store(c.kind, c.video);
    const Urn& urn = urns->urns[0];
    const double now = stored + c.after;
    EXPECT_EQ(UrnSystem::TimeLeftText(urn, now), c.left) << c.name;
    EXPECT_EQ(UrnSystem::PremiumPrice(urn, now), c.price) << c.name;
    EXPECT_LE(UrnSystem::PremiumPrice(urn, now), urn.skip_cost) << c.name;
  }
}

TEST_F(UrnsTest, PremiumOpenChargesTheClocksPrice) {
  gm->user.essence = 100;
  Store(2);
  t.wall_clock().advance(2.0 * 3600.0);  // 56 now, whatever a label showed
  random.floats = {0.9f};                // the content roll stays in the table
  urns->PremiumOpen(0);
  EXPECT_EQ(gm->user.essence, 44);
  EXPECT_EQ(urns->cur_urn_count, 0);
  EXPECT_EQ(urns->urns[0].id, -1);

  // Too little essence: the window, nothing taken, the urn kept.
  gm->user.essence = 10;
  Store(1);
  urns->PremiumOpen(0);
  EXPECT_EQ(services.opened.back(), "NotEnoughEssence");
  EXPECT_EQ(gm->user.essence, 10);
  EXPECT_EQ(urns->cur_urn_count, 1);
  // A slot with nothing in it opens nothing.
  urns->PremiumOpen(3);
  EXPECT_EQ(gm->user.essence, 10);
}

TEST_F(UrnsTest, SlotsFillInOrderAndCloseTheirGaps) {
  gm->user.urn_slots = 3;
  Store(0);
  Store(1);
  Store(2);
  // A copy, because RemoveUrn moves the entries. The emptied one ends up behind the others with
  // its end and skip_cost kept, so only the id tells whether a slot is filled.
  const Urn emptied = urns->urns[0];
  urns->RemoveUrn(0);
  EXPECT_EQ(urns->cur_urn_count, 2);
  EXPECT_EQ(urns->urns[0].id, 1);
  EXPECT_EQ(urns->urns[1].id, 2);
  EXPECT_EQ(urns->urns[2].id, -1);
  EXPECT_EQ(urns->urns[2].end, emptied.end);
  EXPECT_EQ(urns->urns[2].skip_cost, emptied.skip_cost);

  // Full slots refuse with the alert instead of losing the urn in silence.
  Store(0);
  ASSERT_EQ(urns->cur_urn_count, 3);
  Store(2);
  EXPECT_EQ(urns->cur_urn_count, 3);
  EXPECT_EQ(services.alerts.size(), 1u);
}

TEST_F(UrnsTest, BuyingSlots) {
  const struct {
    int slots;
    int essence;
    int slots_after;
    int essence_after;
    bool window;
  } cases[] = {
      {2, 300, 3, 0, false}, {2, 299, 2, 299, true}, {3, 1500, 4, 0, false}, {3, 1499, 3, 1499, true},
      {4, 5000, 4, 5000, false},
  };
  // The third slot costs 300 and the fourth 1500, each tried at the exact price and one below.
  // Four is the most: with 5000 in hand nothing is charged and no window opens.
  for (const auto& c : cases) {
    services.opened.clear();
    gm->user.urn_slots = c.slots;
    gm->user.essence = c.essence;
    urns->OpenUrnSlot();
    EXPECT_EQ(gm->user.urn_slots, c.slots_after) << c.slots << " " << c.essence;
    EXPECT_EQ(gm->user.essence, c.essence_after) << c.slots << " " << c.essence;
    EXPECT_EQ(!services.opened.empty(), c.window) << c.slots << " " << c.essence;
  }
}

TEST_F(UrnsTest, TheDropSetsTheKindAndResetsTheTaps) {
  flow->state = 16;
  gm->user.m_HitCount = 150;
  // The roll, then the monster table's urn draw.
  random.floats = {0.0f};
  // A roll of 0 hits and a roll of 1 misses. A drop uses up the taps, 150 back to 0, while a miss
  // keeps the 7 collected so far.
  ASSERT_TRUE(urns->isDroped());
  EXPECT_EQ(urns->m_UrnDropped, 1);
  EXPECT_EQ(gm->user.m_HitCount, 0);
  EXPECT_TRUE(Urn::IsKind(urns->cur_drop));
  // A miss changes nothing.
  gm->user.m_HitCount = 7;
  random.floats = {1.0f};
  EXPECT_FALSE(urns->isDroped());
  EXPECT_EQ(gm->user.m_HitCount, 7);
  EXPECT_EQ(urns->m_UrnDropped, 1);
}

TEST_F(UrnsTest, ContentsPayByRarity) {
  // Shards: bronze always 1 (no draw), silver 2-3, gold 3-5.
  const struct {
    int rare;
    int draw;  // -1: none expected
    int shards;
  } shard_cases[] = {{0, -1, 1}, {1, 3, 3}, {2, 5, 5}, {2, 3, 3}};
  for (const auto& c : shard_cases) {
    const int before = gm->soul.soul_shards;
    if (c.draw >= 0) random.ints = {c.draw};
    urns->PayContent(DropFromUrn::Shards, c.rare);
    EXPECT_EQ(gm->soul.soul_shards - before, c.shards) << c.rare;
    // A scripted number left over would mean that the shards were paid without the draw.
    EXPECT_TRUE(random.ints.empty()) << c.rare;
  }
  // Dust: EnemyHP x (h x 60 x 60 x k); k steps at levels 31 and 55.
  const struct {
    int level;
    float k;
  } dust_cases[] = {{30, 0.0008f}, {31, 0.002f}, {54, 0.002f}, {55, 0.0025f}};
  RPGSystem* rpg = RPGSystem::Instance();
  for (const auto& c : dust_cases) {
    gm->user.cur_test_lvl = c.level;
    gm->user.dust = RPG::MegaInt{0};
    random.floats = {5.0f};
    urns->PayContent(DropFromUrn::Dust, 1);
    // Five hours are 18000 s, so the enemy's hit points are multiplied by 14.4 at level 30, by 36
    // at 31 and 54, and by 45 at 55. The order of the products is kept because the results are
    // compared as saved text, and another order may round differently.
    const RPG::MegaInt expected = rpg->GetEnemyHP(c.level) * (((5.0f * 60.0f) * 60.0f) * c.k);
    EXPECT_EQ(gm->user.dust.ToSaveString(), expected.ToSaveString()) << c.level;
  }
  EXPECT_EQ(services.drops.back(), static_cast<int>(DROPVFX::Dust));
  // Ire of Ancients: started, or lengthened by 800 blows while it runs.
  gm->now_ancientfury = true;
  const int counter = gm->ancient_fury_counter;
  urns->PayContent(DropFromUrn::IreOfAncients, 0);
  EXPECT_EQ(gm->ancient_fury_counter, counter + 800);
}

TEST_F(UrnsTest, DialogChoicesActOnlyWhileTheDialogIsInFront) {
  flow->state = 2;
  urns->cur_drop = 1;
  // Another window in front: nothing happens and nothing closes.
  OpenWindow("DropUrnDialog");
  services.OpenWindow("Alert", false);
  // The alert lies over the dialog, so TopWindow names the alert and the press is ignored. Once it
  // is closed, the same press stores the urn, closes the dialog and moves the onboarding from
  // state 2 to 3 with tutorial 5.
  urns->AddToWait();
  EXPECT_EQ(urns->cur_urn_count, 0);
  EXPECT_EQ(services.windows.back(), "Alert");
  services.CloseWindow();

  urns->AddToWait();
  EXPECT_EQ(urns->cur_urn_count, 1);
  EXPECT_EQ(urns->urns[0].id, 1);
  EXPECT_EQ(flow->state, 3);
  EXPECT_EQ(rewards.tutorials, std::vector<int>{5});
  EXPECT_TRUE(services.windows.empty());
  // A second press finds no dialog: no second urn.
  urns->AddToWait();
  EXPECT_EQ(urns->cur_urn_count, 1);

  // Open now pays dust and keeps no urn.
  OpenWindow("DropUrnDialog");
  const RPG::MegaInt dust = gm->user.dust;
  random.floats = {30.0f};
  urns->OpenNow();
  EXPECT_TRUE(dust < gm->user.dust);
  EXPECT_EQ(urns->cur_urn_count, 1);
  EXPECT_TRUE(services.windows.empty());
}

TEST_F(UrnsTest, WaitingWithFullSlotsRefusesAndKeepsTheDialog) {
  flow->state = 5;
  Store(0);
  Store(0);
  OpenWindow("DropUrnDialog");
  // The dialog stays open after the refusal, so another choice can still be made for the drop.
  urns->AddToWait();
  EXPECT_EQ(urns->cur_urn_count, 2);
  EXPECT_EQ(services.alerts.size(), 1u);
  EXPECT_EQ(services.windows, std::vector<std::string>{"DropUrnDialog"});
}

TEST_F(UrnsTest, VideoResults) {
  AdsSystem* ads = AdsSystem::Instance();
  const struct {
    ShowResult result;
    bool full;
    int urns_after;
    bool dust;
    bool reopened;
  } cases[] = {
      {ShowResult::finished, false, 1, false, false},
      {ShowResult::finished, true, 2, true, false},
      {ShowResult::skipped, false, 0, false, false},
      {ShowResult::failed, false, 0, false, true},
  };
  // A finished video stores the urn if a slot is free and pays its contents at once if none is. A
  // skipped one pays nothing and leaves the dialog closed; a failed one brings the dialog back, so
  // the player can choose again.
  for (const auto& c : cases) {
    const std::string name = std::string(platform::to_string(c.result)) + (c.full ? ", full" : "");
    urns->ResetToStart();
    services.windows.clear();
    rewards.achivs.clear();
    if (c.full) {
      Store(0);
      Store(0);
    }
    // Showing the real dialog sets this flag; here only the window's name is recorded, so the test
    // sets it.
    urns->notEnoughSlots = c.full;
    urns->cur_drop = 0;
    const RPG::MegaInt dust = gm->user.dust;
    OpenWindow("DropUrnDialog");
    videos.script(c.result);
    urns->SeeVideo();
    // SeeVideo closes the dialog before the result is known. Checked ahead of the steps, this
    // cannot be confused with a dialog that a failed video reopens.
    EXPECT_TRUE(services.windows.empty()) << name;
    t.step(2);
    EXPECT_EQ(urns->cur_urn_count, c.urns_after) << name;
    EXPECT_EQ(dust < gm->user.dust, c.dust) << name;
    EXPECT_EQ(rewards.achivs.size(), c.result == ShowResult::finished ? 1u : 0u) << name;
    EXPECT_EQ(!services.windows.empty() && services.windows.back() == "DropUrnDialog", c.reopened) << name;
    if (c.result == ShowResult::finished && !c.full) {
      EXPECT_NEAR(urns->urns[0].end - Now(), 2.0 * 3600.0, 1.0) << "the shorter timer";
    }
  }
  (void)ads;
}

TEST_F(UrnsTest, TheLocksVideoPaysTheUrnFirstThenCallsBack) {
  urns->cur_drop = 2;
  int calls = 0;
  int urns_seen = -1;
  videos.script(ShowResult::finished);
  // The callback reads the urn count at the moment it is called: 1 means the urn was already
  // stored, and the reverse order would give 0. urns_seen starts at -1 so that a call that never
  // comes looks like neither.
  AdsSystem::Instance()->ShowAds2([&](bool finished) {
    ++calls;
    EXPECT_TRUE(finished);
    urns_seen = urns->cur_urn_count;
  });
  t.step(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(urns_seen, 1);
  EXPECT_EQ(rewards.achivs, std::vector<int>{kAchivSeeVision});
  // With every slot filled since the last dialog, the urn is refused aloud.
  Store(0);
  services.alerts.clear();
  videos.script(ShowResult::finished);
  AdsSystem::Instance()->ShowAds2();
  t.step(2);
  EXPECT_EQ(urns->cur_urn_count, 2);
  EXPECT_EQ(services.alerts.size(), 1u);
}

TEST_F(UrnsTest, SectionReadsBackAndCapsTheClock) {
  gm->user.urn_slots = 3;
  Store(2);
  Store(0, 1);
  const std::string saved = urns->Save();
  EXPECT_EQ(saved.rfind("\t<UrnSystem>\n\t\t<urns>\n\t\t\t<urn>\n\t\t\t\t<id>2</id>\n", 0), 0u);
  EXPECT_NE(saved.find("\t\t<cur_urn_count>2</cur_urn_count>\n\t</UrnSystem>\n"), std::string::npos);
  EXPECT_NE(saved.find("<start>2027-03-14 10:00:00</start>"), std::string::npos);
  urns->ResetToStart();
  urns->Load(saved);
  EXPECT_EQ(urns->Save(), saved);

  // Saved under a clock that later went back two days: never more than the timer.
  t.wall_clock().advance(-2.0 * 86400.0);
  urns->Load(saved);
  // The saved end is 18:00 on the 14th, 56 hours ahead of a clock now at 10:00 on the 12th. Load
  // brings it down to the gold urn's 8 hours.
  EXPECT_EQ(urns->urns[0].end, Now() + 8.0 * 3600.0);
}

TEST_F(UrnsTest, SectionRefusesWhatWouldCrashLater) {
  // Builds an urn that is valid but for its id, so that a case can break one rule at a time.
  const auto urn = [](int id) {
    return "<urn><id>" + std::to_string(id) +
           "</id><start>2027-01-01 00:00:00</start><end>2027-01-01 01:00:00</end><skip_cost>25</skip_cost></urn>";
  };
  const auto section = [](const std::string& body, int count) {
    return "<UrnSystem><urns>" + body + "</urns><cur_urn_count>" + std::to_string(count) + "</cur_urn_count></UrnSystem>";
  };
  // An id of -1 is legal and means an empty slot, but it must come after the filled ones and is
  // not counted: one filled and one empty urn with a count of 2 fail. Five urns fail although
  // their count of 4 is in range.
  const struct {
    const char* name;
    std::string text;
  } bad[] = {
      {"count above four", section(urn(0), 5)},
      {"negative count", section(urn(0), -1)},
      {"count beyond the urns", section(urn(0) + urn(-1), 2)},
      {"an empty urn before a filled one", section(urn(-1) + urn(0), 1)},
      {"urn id 3", section(urn(3), 1)},
      {"urn id -2", section(urn(-2), 0)},
      {"five urns", section(urn(0) + urn(0) + urn(0) + urn(0) + urn(0), 4)},
      {"no count", "<UrnSystem><urns>" + urn(0) + "</urns></UrnSystem>"},
      {"a date in another form", section("<urn><id>0</id><start>1/1/2027</start><end>x</end><skip_cost>1</skip_cost></urn>", 1)},
  };
  // A stored urn gives the refused loads something to spoil: a load that wrote its first fields
  // before failing would change the saved text.
  Store(1);
  const std::string before = urns->Save();
  for (const auto& c : bad) {
    EXPECT_THROW(urns->Load(c.text), platform::Error) << c.name;
    EXPECT_EQ(urns->Save(), before) << c.name << ": a refused section changes nothing";
  }
  // The same helpers make a section that loads, so the refusals above come from the broken rules
  // and not from the helpers' format.
  EXPECT_NO_THROW(urns->Load(section(urn(0) + urn(2), 2)));
  EXPECT_EQ(urns->cur_urn_count, 2);
}

}  // namespace
}  // namespace shop_test
