// Achievements: counting onto the targets and the notice, the claims and the
// tiers, the counter's groups, and the save section "AchivementsManager".
#include <gtest/gtest.h>

#include <variant>

#include "game/combat/GameFlowManager.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/InGameNoticeManager.h"
#include "platform/error.h"
#include "tests/rewards/rewards_fixture.h"
#include "tests/support/test_engine.h"

namespace rewards_test {
namespace {

using RPG::MegaInt;
using testing_support::TestEngine;

// Targets 2, 4, 6 … (tier t adds 100 × t), rewards 1, 2, 3 … (tier t adds 10 × t).
AchivInfo Record(int id) {
  AchivInfo a;
  a.id = id;
  // One loop fills the six lists: t is the tier (bronze, silver, gold) and l the level. Silver
  // level 3 gets target 100 + 2 × 4 = 108 and reward 10 + 4 = 14; the largest target is gold level
  // 9 with 220.
  std::vector<MegaInt>* needs[3] = {&a.bronze_need, &a.silver_need, &a.gold_need};
  std::vector<int32_t>* rewards[3] = {&a.bronze_essence, &a.silver_essence, &a.gold_essence};
  for (int t = 0; t < 3; ++t)
    for (int l = 0; l < 10; ++l) {
      needs[t]->push_back(AchivementsManager::FromInt(100 * t + 2 * (l + 1)));
      rewards[t]->push_back(10 * t + l + 1);
    }
  return a;
}

class Achievements : public ::testing::Test {
 protected:
  void SetUp() override {
    flow = GameFlowManager::Instance();
    // A notice needs onboarding state 5: the same two steps that raise one here raise none in the
    // case that runs with state 4.
    flow->state = 5;
    manager = AchivementsManager::Instance();
    // Each id equals its position in the list. Four records are needed because LVL_COMPLETE is
    // read back from position 3.
    manager->LoadAchivements({Record(0), Record(1), Record(2), Record(3)});
    engine::Object* o = te->create_object("notices");
    notices = o->add_component<InGameNoticeManager>();
    glow = te->create_object("glow");
    glow->set_active(false);
    notices->achiv_btn_glow = glow;
  }
  // Counts banners through the recorder: raising a notice asks for a green marker on tab 1, and
  // the text must match what ServicesRecorder writes for that call.
  int Banners() {
    int n = 0;
    for (const std::string& c : services.calls) n += c == "AddTabMarker(1,green)";
    return n;
  }

  // Members are destroyed in reverse order, so both recorders uninstall themselves while the
  // engine still exists. Keep the engine first.
  TestEngine te;
  FrameRecorder frame;
  ServicesRecorder services;
  GameFlowManager* flow = nullptr;
  AchivementsManager* manager = nullptr;
  InGameNoticeManager* notices = nullptr;
  engine::Object* glow = nullptr;
};

// Add and Change hold the same int but stay separate types, so that a step's type alone selects
// AddAchiv or ChangeAchivVal.
struct Add {
  int val;
};
struct Change {
  int val;
};
// One row of the counting table. The field glow is the manager's glow_btn flag, which is saved;
// whether the glow object is lit follows from notices instead, and the two can differ.
struct CountCase {
  const char* name;
  int state;
  bool complete;
  std::vector<std::variant<Add, Change>> steps;
  const char* counter;
  int notices;
  bool glow;
};

TEST_F(Achievements, CountingRaisesTheNoticeOnlyOnTheTarget) {
  // The first target is 2, and only landing exactly on it gives a notice: 1 + 2 = 3 steps over it
  // silently, while 2, 1, 2 lands twice and gives two. AddAchiv also sets glow_btn, whereas
  // ChangeAchivVal lights the object without setting the flag.
  const CountCase cases[] = {
      {"steps onto the target", 5, false, {Add{1}, Add{1}}, "2", 1, true},
      {"set onto the target: no glow kept", 5, false, {Change{2}}, "2", 1, false},
      {"below onboarding state 5", 4, false, {Add{1}, Add{1}}, "2", 0, false},
      {"passes the target in one step", 5, false, {Add{1}, Add{2}}, "3", 0, false},
      {"a second time on the same target", 5, false, {Change{2}, Change{1}, Change{2}}, "2", 2, false},
      {"complete: frozen", 5, true, {Add{1}, Change{2}}, "0", 0, false},
      {"a negative value changes nothing", 5, false, {Add{-3}, Change{-1}}, "0", 0, false},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one manager, so counter, calls, glow and state are all put back first. The
    // complete flag is set after the reset, for the reset would otherwise undo it.
    manager->ResetToStart();
    services.calls.clear();
    glow->set_active(false);
    flow->state = c.state;
    AchivInfo& a = manager->achivements_list[0];
    a.complete = c.complete;
    for (const auto& step : c.steps) {
      // get_if gives null for the alternative the step does not hold, so exactly one of the two
      // calls runs.
      if (const Add* add = std::get_if<Add>(&step)) manager->AddAchiv(0, add->val);
      if (const Change* change = std::get_if<Change>(&step)) manager->ChangeAchivVal(0, change->val);
    }
    EXPECT_EQ(a.cur_need.ToSaveString(), c.counter);
    EXPECT_EQ(Banners(), c.notices);
    EXPECT_EQ(glow->active_self(), c.notices > 0);
    EXPECT_EQ(manager->glow_btn, c.glow);
  }
}

TEST_F(Achievements, TheLevelCounterKeepsItsGroups) {
  // The counter is written in groups of three decimal digits, lowest group first and without
  // padding: 1234567 becomes 567,234,1 and 1000 becomes 0,1.
  const std::pair<int, const char*> cases[] = {{0, "0"}, {999, "999"}, {1000, "0,1"}, {1234, "234,1"}, {1234567, "567,234,1"}};
  for (const auto& [level, text] : cases) {
    manager->ChangeAchivVal(static_cast<int>(AchivType::LVL_COMPLETE), level);
    EXPECT_EQ(manager->achivements_list[3].cur_need.ToSaveString(), text) << level;
  }
  // Added past a group's end, the counter carries as the game's numbers do.
  manager->ChangeAchivVal(1, 999);
  // 999 + 1 overflows the lowest group, which returns to 0 and carries 1 into the next, giving {0,
  // 1}.
  manager->AddAchiv(1, 1);
  EXPECT_TRUE(MegaInt::Equal(manager->achivements_list[1].cur_need, MegaInt{0, 1}));
}

TEST_F(Achievements, AClaimPaysOnlyAReachedTargetAndClimbsTheTiers) {
  AchivInfo& a = manager->achivements_list[0];
  // Not reached: refused, nothing paid or moved.
  manager->AddAchiv(0, 1);
  // The counter stands at 1 against a target of 2. A refused claim must leave both the essence and
  // the level alone.
  EXPECT_FALSE(manager->IsRewardReady(0));
  EXPECT_FALSE(manager->GetPrice(0));
  EXPECT_EQ(services.essence, 0);
  EXPECT_EQ(a.cur_lvl, 0);

  struct Claim {
    int type, lvl;
    int32_t paid;
    int next_type, next_lvl;
    bool complete;
  };
  // The reward is 10 × tier + level + 1, so tier 1 level 3 pays 14. Level 9 leads to level 0 of
  // the next tier, except in the last tier, where the position stays at 2, 9 and complete is set.
  const Claim claims[] = {
      {0, 0, 1, 0, 1, false},   {0, 8, 9, 0, 9, false},  {0, 9, 10, 1, 0, false},
      {1, 3, 14, 1, 4, false},  {2, 0, 21, 2, 1, false}, {2, 9, 30, 2, 9, true},
  };
  for (const Claim& c : claims) {
    SCOPED_TRACE(testing::Message() << "tier " << c.type << " level " << c.lvl);
    a.cur_type = c.type;
    a.cur_lvl = c.lvl;
    a.complete = false;
    // The target depends on the tier and level just set, so this comes after them. Taken earlier,
    // it would be the previous row's next target, too low for most of these claims.
    a.cur_need = manager->GetMaxNeed(0);
    // The recorder sums the essence over all the rows, so one payment is the difference.
    const int64_t before = services.essence;
    ASSERT_TRUE(manager->GetPrice(0));
    EXPECT_EQ(services.essence - before, c.paid);
    EXPECT_EQ(a.cur_type, c.next_type);
    EXPECT_EQ(a.cur_lvl, c.next_lvl);
    EXPECT_EQ(a.complete, c.complete);
  }
  // Complete: nothing more to claim, the counter frozen.
  const int64_t paid = services.essence;
  EXPECT_FALSE(manager->GetPrice(0));
  manager->AddAchiv(0, 1000);
  EXPECT_EQ(services.essence, paid);
  EXPECT_EQ(a.cur_need.ToSaveString(), manager->GetMaxNeed(0).ToSaveString());

  // Thirty claims from the start complete an achievement and pay every level.
  AchivInfo& b = manager->achivements_list[1];
  // 1000 lies above the largest target, 220, so one counter value serves all thirty claims;
  // claiming does not use it up.
  b.cur_need = AchivementsManager::FromInt(1000);
  int claims_made = 0;
  services.essence = 0;
  while (manager->GetPrice(1)) ++claims_made;
  EXPECT_EQ(claims_made, 30);
  EXPECT_TRUE(b.complete);
  // Levels pay 1 to 10, which is 55 in each of three tiers; silver adds 10 and gold 20 to each of
  // its ten levels, 465 in total.
  EXPECT_EQ(services.essence, 3 * 55 + 10 * 10 + 20 * 10);
}

TEST_F(Achievements, IsAchivementReachedAsTheNewGameAndTheHintAskIt) {
  AchivInfo& a = manager->achivements_list[3];
  EXPECT_FALSE(manager->IsAchivementReached(3, 0, 3));
  a.cur_lvl = 3;
  EXPECT_TRUE(manager->IsAchivementReached(3, 0, 3));
  // A higher tier counts as past every level of a lower one, so tier 1 level 0 satisfies a
  // question about tier 0 level 3.
  a.cur_lvl = 0;
  a.cur_type = 1;
  EXPECT_TRUE(manager->IsAchivementReached(3, 0, 3));
  EXPECT_FALSE(manager->IsAchivementReached(9, 0, 1)) << "an id outside the list";
}

TEST_F(Achievements, TheGlowComesBackAtTheStartUntilTheButtonIsPressed) {
  manager->AddAchiv(2, 2);
  ASSERT_TRUE(manager->glow_btn);
  const std::string saved = manager->Save();
  manager->ResetToStart();
  // The object is switched off by hand, so only the loaded flag can bring the glow back.
  glow->set_active(false);
  manager->Load(saved);
  manager->Init();
  EXPECT_TRUE(glow->active_self());
  notices->HideAchivGlow();
  EXPECT_FALSE(glow->active_self());
  EXPECT_FALSE(manager->glow_btn);
  EXPECT_NE(manager->Save().find("<glow_btn>False</glow_btn>"), std::string::npos);
}

TEST_F(Achievements, TheSectionReadsBackAndRefusesWhatWouldFailLater) {
  // With two records, id 2 becomes the first one outside the list, which the refused sections
  // below rely on.
  manager->LoadAchivements({Record(0), Record(1)});
  AchivInfo& a = manager->achivements_list[1];
  a.cur_lvl = 4;
  a.cur_type = 2;
  a.cur_need = MegaInt{5, 12};
  a.complete = true;
  manager->glow_btn = true;
  const std::string saved = manager->Save();
  // The glow flag belongs to the manager, yet it is written into each achievement's element, so
  // both show True here.
  EXPECT_EQ(saved,
            "\t<AchivementsManager>\n"
            "\t\t<achiv id=\"0\">\n\t\t\t<cur_lvl>0</cur_lvl>\n\t\t\t<cur_type>0</cur_type>\n\t\t\t<cur_need>0</cur_need>\n"
            "\t\t\t<complete>False</complete>\n\t\t\t<glow_btn>True</glow_btn>\n\t\t</achiv>\n"
            "\t\t<achiv id=\"1\">\n\t\t\t<cur_lvl>4</cur_lvl>\n\t\t\t<cur_type>2</cur_type>\n\t\t\t<cur_need>5,12</cur_need>\n"
            "\t\t\t<complete>True</complete>\n\t\t\t<glow_btn>True</glow_btn>\n\t\t</achiv>\n"
            "\t</AchivementsManager>\n\n");
  std::string flat = saved;
  // Loading must not depend on line breaks: the section is read back as one line.
  std::erase(flat, '\n');
  manager->ResetToStart();
  manager->Load(flat);
  EXPECT_EQ(manager->Save(), saved);

  // A valid first achievement precedes the one under test, with values unlike the saved ones. If
  // loading applied entries as it read them, level 1 and counter 3 would show up in the comparison
  // after the refusal.
  const auto section = [](const std::string& achiv) {
    return "<AchivementsManager><achiv id=\"0\"><cur_lvl>1</cur_lvl><cur_type>0</cur_type><cur_need>3</cur_need>"
           "<complete>False</complete></achiv>" + achiv + "</AchivementsManager>";
  };
  // A null argument leaves its element out, which is how the missing fields are produced.
  const auto achiv = [](const char* id, const char* lvl, const char* type, const char* need, const char* complete) {
    std::string s = std::string("<achiv id=\"") + id + "\">";
    if (lvl) s += std::string("<cur_lvl>") + lvl + "</cur_lvl>";
    if (type) s += std::string("<cur_type>") + type + "</cur_type>";
    if (need) s += std::string("<cur_need>") + need + "</cur_need>";
    if (complete) s += std::string("<complete>") + complete + "</complete>";
    return s + "</achiv>";
  };
  const std::pair<const char*, std::string> refused[] = {
      {"an id outside the list", achiv("2", "0", "0", "0", "False")},
      {"a level outside 0..9", achiv("1", "10", "0", "0", "False")},
      {"a negative level", achiv("1", "-1", "0", "0", "False")},
      {"a tier outside 0..2", achiv("1", "0", "3", "0", "False")},
      {"a counter group over 999", achiv("1", "0", "0", "1000", "False")},
      {"a negative counter group", achiv("1", "0", "0", "5,-1", "False")},
      {"a missing counter", achiv("1", "0", "0", nullptr, "False")},
      {"a missing level", achiv("1", nullptr, "0", "0", "False")},
      {"an unreadable boolean", achiv("1", "0", "0", "0", "maybe")},
      {"an unreadable number", achiv("1", "x", "0", "0", "False")},
      {"not well formed", "<achiv id=\"1\">"},
  };
  for (const auto& [name, text] : refused) {
    SCOPED_TRACE(name);
    EXPECT_THROW(manager->Load(section(text)), platform::Error);
    // Loading is all or nothing: the state from the earlier good load must survive each refusal,
    // so the rows need no reset between them.
    EXPECT_EQ(manager->Save(), saved) << "a refused section changed the progress";
  }
}

}  // namespace
}  // namespace rewards_test
