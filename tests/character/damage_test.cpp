// The blow's damage roll, the critical-hit cache, the bar ratio, the
// regeneration cache and the event sink.
#include <string>
#include <vector>

#include "tests/character/character_fixture.h"

namespace character_test {
namespace {

using DamageTest = CharacterTest;

struct PhysicalCase {
  const char* name;
  float crit_roll;
  bool boss;
  int adventure;
  const char* damage;
  bool crit;
};

TEST_F(DamageTest, PhysicalRollWithCritBossAndAdventure) {
  NewGame();
  ctx.user.min_dmg = M({10});
  ctx.user.max_dmg = M({20});
  ctx.user.crit_power = M({6});
  ctx.user.boss_dmg = 1.5f;
  rpg->cache_crit_chanse = 0.05f;
  RecordingListener* listener = AddListener();
  const PhysicalCase cases[] = {
      {"no crit", 0.5f, false, -1, "14", false},
      {"crit at exactly the chance", 0.05f, false, -1, "40", true},  // (14 + 6) × 2
      {"boss stage", 0.5f, true, -1, "21", false},                   // 14 × 1.5
      {"adventure 4", 0.5f, false, Forgotten_bound, "28", false},
      {"crit, boss and adventure", 0.0f, true, Forgotten_bound, "120", true},
  };
  int crits = 0;
  for (const PhysicalCase& c : cases) {
    random.ints = {14};
    random.floats = {c.crit_roll, 2.0f};
    ctx.boss_stage = c.boss;
    ctx.adventure = c.adventure;
    listener->events.clear();
    EXPECT_EQ(rpg->GetDamage(0).ToSaveString(), c.damage) << c.name;
    crits += c.crit ? 1 : 0;
    EXPECT_EQ(listener->events.size(), c.crit ? 1u : 0u) << c.name;
    if (c.crit) {
      EXPECT_EQ(listener->events[0].first, 3) << c.name;
    }
    EXPECT_EQ(ctx.user.crit_tap_count.ToSaveString(), crits ? std::to_string(crits) : "0") << c.name;
  }
  // The player's bounds are never changed by a roll.
  EXPECT_EQ(ctx.user.min_dmg.ToSaveString(), "10");
}

TEST_F(DamageTest, ElementalRollsTrackTheDominantKind) {
  NewGame();
  ctx.user.dmg_fire = M({0});
  ctx.user.dmg_ice = M({50});
  ctx.user.dmg_poison = M({50});
  ctx.user.dmg_shock = M({0});
  // After a reset the empty record lies below even a zero: fire takes over first.
  EXPECT_EQ(rpg->GetDamage(1).ToSaveString(), "0");
  EXPECT_EQ(rpg->GetDmgType(), 1);
  rpg->GetDamage(2);
  rpg->GetDamage(3);  // equal to ice: the kind seen first stays
  rpg->GetDamage(4);
  EXPECT_EQ(rpg->GetDmgType(), 2);

  rpg->SwitchToPhysDmg();
  EXPECT_EQ(rpg->GetDmgType(), 0);
  rpg->GetDamage(1);  // zero does not take over a zero record
  EXPECT_EQ(rpg->GetDmgType(), 0);
  rpg->GetDamage(3);
  EXPECT_EQ(rpg->GetDmgType(), 3);

  ctx.adventure = Forgotten_bound;
  EXPECT_EQ(rpg->GetDamage(2).ToSaveString(), "100");
  EXPECT_EQ(ctx.user.dmg_ice.ToSaveString(), "50");
  EXPECT_EQ(rpg->GetDamage(9).ToSaveString(), "1");
}

struct PercentCase {
  std::vector<int32_t> cur, max;
  float ratio;
};

TEST_F(DamageTest, MegaIntPercentFromTheTopTwoGroups) {
  const PercentCase cases[] = {
      {{500}, {0, 2}, 0.25f},
      {{500, 1}, {0, 2}, 0.75f},
      {{5}, {0, 0, 1}, 0.0f},
      {{}, {0, 2}, 0.0f},
      {{500}, {}, 0.0f},
      {{500}, {0}, 0.0f},                 // a zero maximum: no division by zero
      {{7, 0}, {0, 0}, 0.0f},
      {{0, 500, 1}, {0, 1}, 1500.0f},     // more groups than the maximum: the true ratio
      {{200, 1}, {600}, 2.0f},
      {{1, 1, 1, 1}, {500, 1}, 1001.0f / 1500.0f * 1000.0f * 1000.0f},
      {{500, 1}, {0, 0, 2}, 1.0f / 2000.0f},
      {{300}, {600}, 0.5f},
  };
  for (const PercentCase& c : cases)
    EXPECT_FLOAT_EQ(RPGSystem::GetMegaIntPercent(RPG::MegaInt(c.cur), RPG::MegaInt(c.max)), c.ratio)
        << RPG::MegaInt(c.cur).ToSaveString() << " / " << RPG::MegaInt(c.max).ToSaveString();
}

struct CritCase {
  std::vector<int32_t> chance, power;
  int dexterity;
  float expected;
};

TEST_F(DamageTest, CritCacheFromChanceStrengthAndDexterity) {
  const CritCase cases[] = {
      {{10}, {20}, 100, 0.04f},
      {{30}, {20}, 100, 0.05f},
      {{20}, {20}, 0, 0.05f},
      {{}, {20}, 0, 0.02f},
  };
  for (const CritCase& c : cases) {
    ctx.user.crit_chance = RPG::MegaInt(c.chance);
    ctx.user.crit_power = RPG::MegaInt(c.power);
    ctx.user.dexterity = c.dexterity;
    rpg->UpdateCritCache();
    EXPECT_NEAR(rpg->cache_crit_chanse, c.expected, 1e-6f);
  }
}

TEST_F(DamageTest, RegenerationIsAtLeastOneWhileItIsOn) {
  ctx.user.hp = M({100});
  ctx.user.regen_hp = 0.001f;
  rpg->UpdateHPRegenCache();
  EXPECT_EQ(rpg->GetHPRegenCache().ToSaveString(), "1");
  ctx.user.regen_hp = 0.0f;
  rpg->UpdateHPRegenCache();
  EXPECT_EQ(rpg->GetHPRegenCache().ToSaveString(), "0");
  ctx.user.regen_hp = -0.5f;
  rpg->UpdateHPRegenCache();
  EXPECT_EQ(rpg->GetHPRegenCache().ToSaveString(), "0");
  ctx.user.hp = M({0, 2});
  ctx.user.regen_hp = 0.01f;
  rpg->UpdateHPRegenCache();
  EXPECT_EQ(rpg->GetHPRegenCache().ToSaveString(), "20");
}

// Subscribes another listener the first time it hears an event.
class SubscribingListener : public RecordingListener {
 public:
  RecordingListener* added = nullptr;
  void EventHandler(int _eventid, const std::string& _params) override {
    RecordingListener::EventHandler(_eventid, _params);
    if (!added) {
      added = object().add_component<RecordingListener>();
      RPGSystem::Instance()->Subscribe(added);
    }
  }
};

TEST_F(DamageTest, EventSinkSkipsDestroyedListenersAndDefersNewOnes) {
  RecordingListener* first = AddListener();
  RecordingListener* doomed = AddListener();
  engine::Object* host = te->create_object("subscriber");
  auto* subscriber = host->add_component<SubscribingListener>();
  rpg->Subscribe(subscriber);
  rpg->Subscribe(first);  // twice: heard twice

  te->destroy(&doomed->object());
  te.step();  // the destroy lands at the end of the frame
  rpg->SendEvent(4, "");
  EXPECT_EQ(rpg->event_objects.size(), 4u);  // the dead one dropped, the new one kept
  EXPECT_EQ(first->events.size(), 2u);
  EXPECT_EQ(subscriber->events.size(), 1u);
  ASSERT_NE(subscriber->added, nullptr);
  EXPECT_TRUE(subscriber->added->events.empty());  // joined during the walk

  rpg->SendEvent(1, "");
  EXPECT_EQ(subscriber->added->events, (std::vector<std::pair<int, std::string>>{{1, ""}}));

  // A listener that is no engine object cannot be held safely: refused.
  struct Plain : IRPGEvent {
    void EventHandler(int, const std::string&) override {}
  } plain;
  rpg->Subscribe(&plain);
  EXPECT_EQ(rpg->event_objects.size(), 4u);
}

}  // namespace
}  // namespace character_test
