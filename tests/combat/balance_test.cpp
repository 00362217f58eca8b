// The balance values from the settings and the tap limits under freeze and shock.
#include "game/combat/BalanceManager.h"
#include "platform/settings.h"
#include "tests/combat/combat_fixture.h"

namespace combat_test {
namespace {

// Checks BalanceManager as a component on a bare object: first the values that Apply takes from
// the shipped settings.xml, then how ApplyStatusLimits merges a status effect's tap limits into
// the running ones. The expected numbers mirror the asset, so changing those settings means
// changing them here too.
class BalanceTest : public CombatTest {};

TEST_F(BalanceTest, TheShippedSettingsFillEveryValue) {
  const platform::Settings settings = platform::Settings::load_file(std::string(SPIRITWALK_ASSETS_DIR) + "/settings.xml");
  engine::Object* o = t->create_object("balance");
  BalanceManager* b = o->add_component<BalanceManager>();
  b->Apply(settings);
  EXPECT_EQ(b->m_MaxTapHitsPerTic, 10);
  EXPECT_FLOAT_EQ(b->m_TicTimeForTapHits, 1.0f);
  EXPECT_FLOAT_EQ(b->m_MulMosterWaitBeforeAttack, 1.5f);
  EXPECT_FLOAT_EQ(b->m_FireEffectTimeForPlayer, 3.0f);
  EXPECT_FLOAT_EQ(b->m_FreezeEffectTimeForPlayer, 3.0f);
  EXPECT_FLOAT_EQ(b->m_PoisonEffectTimeForPlayer, 4.0f);
  EXPECT_FLOAT_EQ(b->m_ShockEffectTimeForPlayer, 3.0f);
  EXPECT_EQ(b->m_MaxTapHitsPerTicDuringFreeze, 5);
  EXPECT_FLOAT_EQ(b->m_TicTimeForTapHitsDuringFreeze, 1.5f);
  EXPECT_EQ(b->m_MaxTapHitsPerTicDuringShock, 6);
  EXPECT_FLOAT_EQ(b->m_TicTimeForTapHitsDuringShock, 1.25f);
}

// The count merges by minimum and the window by maximum, each on its own, so a result can mix both
// sources.
TEST_F(BalanceTest, FreezeAndShockSlowTheTapping) {
  engine::Object* o = t->create_object("balance");
  BalanceManager* b = o->add_component<BalanceManager>();
  const struct {
    int hits;
    float window;
    int during_hits;
    float during_window;
    int want_hits;
    float want_window;
  } cases[] = {
      {10, 1.0f, 5, 1.5f, 5, 1.5f},   // both stricter: taken
      {10, 1.0f, 12, 0.5f, 10, 1.0f},  // both looser: the running limits stay
      {4, 2.0f, 6, 2.5f, 4, 2.5f},    // a smaller count stays, the longer window comes
  };
  for (const auto& c : cases) {
    // ApplyStatusLimits overwrites the running limits in place, so each case sets them again.
    // Otherwise the first case's 5 and 1.5 would carry into the second, which expects 10 and 1.0.
    b->m_MaxTapHitsPerTic = c.hits;
    b->m_TicTimeForTapHits = c.window;
    b->ApplyStatusLimits(c.during_hits, c.during_window);
    EXPECT_EQ(b->m_MaxTapHitsPerTic, c.want_hits);
    EXPECT_FLOAT_EQ(b->m_TicTimeForTapHits, c.want_window);
  }
}

}  // namespace
}  // namespace combat_test
