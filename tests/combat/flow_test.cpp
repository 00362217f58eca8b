// The onboarding state's effects and kill steps, the dust earned while away,
// its split and window, the urn and wisp chances and the save section.
#include <cstdint>
#include <string>

#include "game/character/RPGSystem.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/UrnSystem.h"
#include "game/tutorial/TutorialManager.h"
#include "platform/preferences.h"
#include "tests/combat/combat_fixture.h"

namespace combat_test {
namespace {

using RPG::MegaInt;

int64_t Value(const MegaInt& m) {
  int64_t v = 0;
  for (int i = m.Length() - 1; i >= 0; --i) v = v * 1000 + m.nums[static_cast<size_t>(i)];
  return v;
}

MegaInt Of(int64_t v) {
  MegaInt m;
  do {
    m.nums[static_cast<size_t>(m.cur_step++)] = static_cast<int32_t>(v % 1000);
    v /= 1000;
  } while (v > 0);
  return m;
}

class FlowTest : public CombatTest {
 protected:
  FlowTest() {
    gm = GameManager::Instance();
    flow = GameFlowManager::Instance();
    gm->user.cur_test_lvl = 7;
  }
  GameManager* gm;
  GameFlowManager* flow;
};

TEST_F(FlowTest, SetStateEffects) {
  const struct {
    int state;
    int final_state;
    int obj_count;      // -1: unchanged (0)
    int need_test_lvl;  // 0: unchanged
  } cases[] = {
      {1, 1, 1, 0},   {2, 2, -1, 8},  {3, 3, -1, 0},   {4, 4, -1, 8},   {5, 5, 3, 0},    {6, 6, -1, 0},
      {7, 7, -1, 0},  {8, 8, -1, 0},  {9, 9, -1, 8},   {10, 10, 5, 0},  {11, 11, -1, 8}, {12, 12, 6, 0},
      {13, 13, -1, 0}, {14, 14, -1, 0}, {15, 16, -1, 10}, {16, 16, -1, 10}, {20, 20, -1, 0}, {30, 30, -1, 22},
      {40, 40, -1, 0}, {50, 50, -1, 0}, {100, 100, -1, 0},
  };
  for (const auto& c : cases) {
    flow->ResetToStart();
    services.calls.clear();
    ShopManager::Instance()->item_views_ids.clear();
    flow->SetState(c.state);
    EXPECT_EQ(flow->state, c.final_state) << c.state;
    EXPECT_EQ(flow->obj_count, c.obj_count < 0 ? 0 : c.obj_count) << c.state;
    EXPECT_EQ(flow->need_test_lvl, c.need_test_lvl) << c.state;
    EXPECT_EQ(services.Count("SwitchSign(2)"), c.state == 15 ? 1 : 0) << c.state;
    EXPECT_EQ(ShopManager::Instance()->item_views_ids, c.state == 12 ? std::vector<int32_t>{17} : std::vector<int32_t>{})
        << c.state;
  }
}

TEST_F(FlowTest, KillStepsOnOrAboveTheNeededLevel) {
  const struct {
    int state;
    int final_state;
    int tutorial;  // -1: none offered
    int rare;
    bool ice;
  } cases[] = {
      {0, 0, 8, -1, false},   {4, 4, 8, -1, false},   {5, 6, -1, -1, false}, {6, 6, 12, -1, false},
      {9, 9, 12, -1, false},  {10, 10, -1, -1, false}, {11, 12, -1, 0, true},  {12, 12, 14, -1, false},
      {15, 15, 14, -1, false}, {16, 30, -1, 4, false},  {29, 30, -1, 4, false}, {30, 40, -1, 0, false},
      {39, 40, -1, 0, false}, {40, 40, -1, -1, false}, {50, 50, -1, -1, false},
  };
  TutorialManager* tutorial = TutorialManager::Instance();
  gm->cur_stage = 2;
  for (const auto& c : cases) {
    flow->state = c.state;
    flow->need_test_lvl = gm->user.cur_test_lvl;
    tutorial->offered.clear();
    const GameFlowManager::KillStep step = flow->StepAtKill();
    EXPECT_EQ(flow->state, c.final_state) << c.state;
    EXPECT_EQ(step.rare, c.rare) << c.state;
    EXPECT_EQ(step.ice, c.ice) << c.state;
    EXPECT_EQ(tutorial->offered, c.tutorial < 0 ? std::vector<int>{} : std::vector<int>{c.tutorial}) << c.state;
  }
  // Below the needed level, or at stage 0, a kill steps nothing.
  flow->state = 5;
  flow->need_test_lvl = gm->user.cur_test_lvl + 1;
  flow->StepAtKill();
  gm->cur_stage = 0;
  flow->need_test_lvl = 0;
  flow->StepAtKill();
  EXPECT_EQ(flow->state, 5);
}

TEST_F(FlowTest, DustEarnedWhileAwayByTimeAndLevel) {
  const MegaInt hp = Of(1000000);
  const struct {
    double seconds;
    int lvl;
    double factor;
  } cases[] = {
      {119, 25, 0.0},     {120, 25, 1.2},     {899, 25, 8.99},     {900, 25, 0.153},    {43200, 25, 7.344},
      {90000, 25, 7.344}, {119, 26, 0.0},     {120, 26, 1.2},      {899, 26, 8.99},     {900, 26, 1.368},
      {43200, 26, 65.664}, {90000, 26, 65.664}, {119, 100, 0.0},   {120, 100, 1.2},     {899, 100, 8.99},
      {900, 100, 2.7},    {43200, 100, 129.6}, {90000, 100, 129.6}, {-3600, 100, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(static_cast<double>(Value(GameFlowManager::WaitDustFor(c.seconds, c.lvl, hp))), c.factor * 1e6, 2.0)
        << c.seconds << " s at level " << c.lvl;
  // Through the clock and the enemy curve of the player's level.
  gm->user.cur_test_lvl = 26;
  flow->start_time = t.wall_clock().now_local() - 901.0;
  const MegaInt expected = GameFlowManager::WaitDustFor(901.0, 26, RPGSystem::Instance()->PeekEnemyHP(26));
  EXPECT_EQ(flow->GetWaitDust().ToSaveString(), expected.ToSaveString());
}

TEST_F(FlowTest, SplitsAddUpToTheTotal) {
  const struct {
    int64_t dust;
    int n;
    size_t count;
    int64_t share;
    int64_t last;
  } cases[] = {{100, 15, 15, 7, 2},  {100, 25, 25, 4, 4},  {10, 15, 10, 1, 1}, {0, 15, 1, 0, 0},
               {1000000, 17, 17, 59000, 56000}, {9, 6, 5, 2, 1}, {5, 6, 5, 1, 1}, {23, 3, 3, 8, 7}};
  for (const auto& c : cases) {
    const std::vector<MegaInt> parts = GameFlowManager::SplitDust(Of(c.dust), c.n);
    int64_t sum = 0;
    for (const MegaInt& p : parts) sum += Value(p);
    EXPECT_EQ(sum, c.dust) << c.dust << "/" << c.n;
    ASSERT_EQ(parts.size(), c.count) << c.dust << "/" << c.n;
    EXPECT_EQ(Value(parts.front()), c.share) << c.dust << "/" << c.n;
    EXPECT_EQ(Value(parts.back()), c.last) << c.dust << "/" << c.n;
  }
}

TEST_F(FlowTest, PayingTheDustAwayAddsExactlyIt) {
  // A save has been read: the time away counts from the saved start.
  SaveLoadSystem* save = SaveLoadSystem::Instance();
  save->loaded = true;
  save->save_exists = true;
  flow->state = 2;
  flow->start_time = t.wall_clock().now_local() - 3600.0;
  const MegaInt d = flow->GetWaitDust();
  random.ints = {15};
  gm->user.dust = MegaInt::Zero;
  flow->GetPassiveWisps(false, true, false);
  EXPECT_GT(Value(d), 0);
  EXPECT_EQ(Value(gm->user.dust), Value(d));
  // Before any save the time away starts now: nothing to pay.
  save->save_exists = false;
  flow->start_time = 0.0;
  flow->GetPassiveWisps(false, false, false);
  EXPECT_EQ(flow->start_time, t.wall_clock().now_local());
  EXPECT_EQ(Value(gm->user.dust), Value(d));
}

TEST_F(FlowTest, TheOfferOpensOverTheStackAndWhilePaused) {
  flow->state = 2;
  flow->start_time = t.wall_clock().now_local() - 600.0;
  services.OpenWindow("EndChoose", true);
  t->time().time_scale = 0.0f;
  flow->OpenWaitWispDialog();
  t.run_for(1.4);
  EXPECT_EQ(services.windows, std::vector<std::string>{"EndChoose"});
  t.run_for(0.2);
  EXPECT_EQ(services.windows, (std::vector<std::string>{"EndChoose", "GetWisps"}));
  EXPECT_EQ(services.opened.back(), "GetWisps (over)");
  // State 1, or less than 120 s away: no offer.
  services.windows.clear();
  flow->state = 1;
  flow->OpenWaitWispDialog();
  flow->state = 2;
  flow->start_time = t.wall_clock().now_local() - 100.0;
  flow->OpenWaitWispDialog();
  t.run_for(2.0);
  EXPECT_TRUE(services.windows.empty());
}

TEST_F(FlowTest, UrnAndRedWispChances) {
  UrnSystem* urns = UrnSystem::Instance();
  gm->user.cur_test_lvl = 5;
  flow->state = 16;
  const struct {
    int hits;
    float chance;
  } by_hits[] = {{0, 0.05f}, {199, 0.05f}, {200, 0.7f}, {399, 0.7f}, {400, 0.13f}, {4799, 0.97f}, {4800, 1.01f}};
  for (const auto& c : by_hits) {
    gm->user.m_HitCount = c.hits;
    EXPECT_NEAR(flow->GetChanceDropUrn(), c.chance, 1e-5f) << c.hits;
  }
  urns->m_UrnDropped = 4;
  EXPECT_FLOAT_EQ(flow->GetChanceDropUrn(), 0.015f);
  urns->m_UrnDropped = 5;
  EXPECT_FLOAT_EQ(flow->GetChanceDropUrn(), 0.0001f);
  urns->m_UrnDropped = 0;
  flow->state = 2;
  flow->need_test_lvl = 5;
  EXPECT_FLOAT_EQ(flow->GetChanceDropUrn(), 1.0f);
  urns->urns[0].id = 3;
  EXPECT_FLOAT_EQ(flow->GetChanceDropUrn(), 0.03f);
  flow->need_test_lvl = 6;
  EXPECT_FLOAT_EQ(flow->GetChanceDropUrn(), 0.0f);
  flow->state = 10;
  EXPECT_FLOAT_EQ(flow->GetChanceDropUrn(), 0.0f);
  flow->state = 16;
  gm->user.cur_test_lvl = 1;
  EXPECT_FLOAT_EQ(flow->GetChanceDropUrn(), 0.0f);

  gm->user.hp = Of(1000);
  gm->user.cur_hp = Of(399);
  gm->user.cur_test_lvl = 24;
  EXPECT_FLOAT_EQ(flow->GetChanceRedWisp(), 1.0f);
  gm->user.cur_test_lvl = 25;
  EXPECT_FLOAT_EQ(flow->GetChanceRedWisp(), 0.45f);
  gm->user.cur_hp = Of(400);
  EXPECT_FLOAT_EQ(flow->GetChanceRedWisp(), 0.25f);

  // The next urn at state 40 holds a giftstone and moves the state on.
  flow->state = 40;
  EXPECT_EQ(flow->GetDropFromUrn(0), DropFromUrn::Gifstone);
  EXPECT_EQ(flow->state, 50);
}

TEST_F(FlowTest, OneStaminaAndOneConcentrationRoutineWhateverAsksForThem) {
  flow->state = 8;
  RPGSystem::Instance();
  gm->user.stamina = Of(1000000);
  gm->user.cur_stamina = MegaInt::Zero;
  gm->StartRegens();
  flow->SetState(7);
  flow->SetState(8);
  gm->StartRegens();
  t.run_for(1.0);
  // One routine: a tick every 0.05 s (every second frame), 1,000 each.
  EXPECT_GE(Value(gm->user.cur_stamina), 14000);
  EXPECT_LE(Value(gm->user.cur_stamina), 16000);

  gm->max_concentration_counter = 50.0f;
  gm->concentration_counter = 10.0f;
  flow->SetState(5);
  gm->StartIncConcentration();
  flow->state = 8;
  gm->StartIncConcentration();
  t.run_for(1.0);
  EXPECT_NEAR(gm->concentration_counter, 9.0f, 0.15f);
}

TEST_F(FlowTest, SaveSectionRoundTripsWithItsExactText) {
  flow->obj_count = 3;
  flow->state = 12;
  flow->need_test_lvl = 9;
  const std::string text = flow->Save();
  EXPECT_EQ(text,
            "\t<GameFlowManager>\n\t\t<obj_count>3</obj_count>\n\t\t<state>12</state>\n\t\t<need_test_lvl>9</need_test_lvl>\n"
            "\t\t<start_time>2027-03-14 10:00:00</start_time>\n\t</GameFlowManager>\n\n");
  std::string flat = text;
  std::erase(flat, '\n');
  SaveLoadSystem::Instance()->app_version = 1;
  flow->ResetToStart();
  flow->Load(flat);
  EXPECT_EQ(flow->Save(), text);

  // A legacy save renumbers 17 to 19; an encrypted one keeps them.
  const std::string legacy = "\t<GameFlowManager>\t\t<state>18</state>\t</GameFlowManager>";
  flow->Load(legacy);
  EXPECT_EQ(flow->state, 18);
  SaveLoadSystem::Instance()->app_version = 0;
  flow->Load(legacy);
  EXPECT_EQ(flow->state, 40);
  EXPECT_EQ(flow->obj_count, 3);  // a missing element keeps its field
  EXPECT_ANY_THROW(flow->Load("\t<GameFlowManager><state>2"));
  EXPECT_EQ(flow->state, 40);
}

}  // namespace
}  // namespace combat_test
