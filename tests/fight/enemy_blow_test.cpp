// One enemy strike on the player (GameManager::TakeDamage): Ire of Ancients
// and the shield absorb it, a strong strike may be evaded, the onboarding
// factors soften it, the resistance of the enemy's element reduces it, it may
// set a status on the player, a critical strike meets the durability, and the
// armour takes it before the hit points.
#include <functional>
#include <string>
#include <vector>

#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/StatusSystem.h"
#include "tests/fight/fight_fixture.h"

namespace fight_test {
namespace {

// Sends single strikes at a player of known strength and checks hit points, armour, stamina,
// status timers and the texts reported to the services. Reset rebuilds the player, the enemy, the
// onboarding state and the status strip, and a case then alters what it needs. The order of the
// scripted draws follows the strike's path: a strong strike first asks whether it is evaded, then
// comes the damage roll, then the status of the element, then the critical strike. A strike
// absorbed early must leave the later draws unasked, so those cases queue none.
class EnemyBlowTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    flow = GameFlowManager::Instance();
    strip = StatusController::Instance();
    fury = te->create_object("ire icon");
    gm->ancient_fury_icon = engine::Ref<engine::Object>(fury);
    balance->m_FireEffectTimeForPlayer = 5.0f;
    balance->m_FreezeEffectTimeForPlayer = 3.0f;
    balance->m_PoisonEffectTimeForPlayer = 4.5f;
    balance->m_ShockEffectTimeForPlayer = 2.0f;
    // A range of 0 to 999 leaves room for the scripted roll of 100, which makes each expected
    // value easy to read as a percentage.
    rpg->cache_en_dmg_min = M({0});
    rpg->cache_en_dmg_max = M({999});
  }

  // A player of 1000 hit points without armour, resistances or durability,
  // against a physical enemy of damage factor 1 at onboarding state 7.
  void Reset() {
    gm->user = UserInfo();
    gm->user.hp = M({0, 1});
    gm->user.cur_hp = M({0, 1});
    gm->user.armor = M({0});
    gm->user.cur_armor = M({0});
    gm->user.durability = M({0});
    // 500 000, well above the 100 000 that the shield takes for a strike, so the shield holds
    // unless a case lowers it.
    gm->user.cur_stamina = M({0, 500});
    gm->user.resist_phys = gm->user.resist_fire = gm->user.resist_ice = gm->user.resist_poison = gm->user.resist_shock = 0.0f;
    gm->user.chance_evade_special_mnst_attack = 0.0f;
    gm->user.chance_restore_hp = 0.0f;
    gm->cur_enemy = npcs->npc_list[0];
    gm->cur_enemy.crit_chanse = 0.0f;
    gm->cur_enemy.crit_power = 1.0f;
    // At 0 the critical chance is nil, so the scripted 0.9 passes as an ordinary strike and no
    // factor is drawn.
    gm->cur_en_crit_power_modification = 0.0f;
    gm->nowHoldSpecial2 = false;
    gm->fire_counter = gm->ice_counter = gm->poison_counter = gm->shock_counter = 0.0f;
    // The strip is cleared together with the counters, so a status set by one case is not still
    // running in the next.
    for (const char* id : {"0", "1", "2", "3"}) strip->RemoveStatus(id);
    // At state 7 the onboarding factors are off and resistance, status and critical strike take
    // part; the cases below 7 set their own state after Reset.
    flow->state = 7;
    fury->set_active(false);
    services.hp_changes.clear();
  }

  GameFlowManager* flow = nullptr;
  StatusController* strip = nullptr;
  engine::Object* fury = nullptr;
};

// One row of the table. Empty rolls and floats mean that the strike must be settled before it
// draws anything.
struct StrikeCase {
  const char* name;
  std::function<void(GameManager&)> setup;
  bool strong;
  std::vector<int> rolls;     // the enemy's damage roll, when one is drawn
  std::vector<float> floats;  // [evade], [status], [crit, crit factor]
  const char* hp;
  const char* armor;
  std::vector<std::string> texts;
  int status;  // the player's status started (0 fire .. 3 shock), -1 none
};

// The status id is one less than the enemy's element type: fire is type 1 and status 0, shock is
// type 4 and status 3.
float Counter(const GameManager& gm, int id) {
  switch (id) {
    case 0: return gm.fire_counter;
    case 1: return gm.ice_counter;
    case 2: return gm.poison_counter;
    default: return gm.shock_counter;
  }
}

TEST_F(EnemyBlowTest, TableOfOneStrike) {
  // Spelled the way the recorder writes a stamina loss. The loop also uses it to tell the shielded
  // cases from the others.
  const std::string stamina_text = "-" + RPG::MegaInt::_0100.ToString() + " stamina";
  const std::string invulnerable = "+" + FrameServices::Current().GetLocalText("invulnerable") + " hp";
  // An enemy of element `type` against the player's resistance to it.
  const auto element = [](int type, float resist) {
    // Captures by value, because the returned function runs long after the parameters of this call
    // are gone.
    return [type, resist](GameManager& g) {
      g.cur_enemy.enemy_type = type;
      // The order must match the element types, since the type is the index: 0 physical, 1 fire, 2
      // ice, 3 poison, 4 shock.
      float* r[] = {&g.user.resist_phys, &g.user.resist_fire, &g.user.resist_ice, &g.user.resist_poison,
                    &g.user.resist_shock};
      *r[type] = resist;
    };
  };
  const StrikeCase cases[] = {
      // Absorbed.
      {"Ire of Ancients", [](GameManager& g) { g.ancient_fury_icon->set_active(true); }, false, {}, {}, "0,1", "0",
       {invulnerable}, -1},
      {"the shield", [](GameManager& g) { g.nowHoldSpecial2 = true; }, false, {}, {}, "0,1", "0", {stamina_text}, -1},
      {"the shield takes a strong strike too", [](GameManager& g) { g.nowHoldSpecial2 = true; }, true, {}, {}, "0,1",
       "0", {stamina_text}, -1},
      {"the shield at exactly 100 000 stamina lets it through",
       [](GameManager& g) {
         // The shield needs more than its price. With exactly 100 000 the strike passes, costs 100
         // hit points and leaves the stamina alone.
         g.nowHoldSpecial2 = true;
         g.user.cur_stamina = RPG::MegaInt::_0100;
       },
       false, {100}, {0.9f}, "900", "0", {"-100 hp"}, -1},
      // Strong strikes.
      {"a strong strike evaded", [](GameManager& g) { g.user.chance_evade_special_mnst_attack = 0.5f; }, true, {}, {0.4f},
       "0,1", "0", {}, -1},
      {"a strong strike not evaded: 2.5 times", [](GameManager& g) { g.user.chance_evade_special_mnst_attack = 0.5f; },
       true, {100}, {0.6f, 0.9f}, "750", "0", {"-250 hp"}, -1},
      {"a strong strike before the onboarding factor", [](GameManager&) { GameFlowManager::Instance()->state = 3; },
       true, {100}, {0.9f}, "875", "0", {"-125 hp"}, -1},
      // The onboarding factors: no resistance, status or critical strike below state 7.
      {"state 0: half", [](GameManager& g) {
         // The resistance and the critical modifier are set to show that they are skipped: with
         // the resistance the result would be 25 instead of 100 × 0.5 = 50. No float is drawn.
         GameFlowManager::Instance()->state = 0;
         g.user.resist_phys = 0.5f;
         g.cur_en_crit_power_modification = 10.0f;
       },
       false, {100}, {}, "950", "0", {"-50 hp"}, -1},
      {"state 4: three quarters", [](GameManager&) { GameFlowManager::Instance()->state = 4; }, false, {100}, {}, "925",
       "0", {"-75 hp"}, -1},
      {"state 6: three quarters", [](GameManager&) { GameFlowManager::Instance()->state = 6; }, false, {100}, {}, "925",
       "0", {"-75 hp"}, -1},
      // Resistances and the statuses of the elements.
      {"physical resistance", element(0, 0.2f), false, {100}, {0.9f}, "920", "0", {"-80 hp"}, -1},
      {"a resistance of 1 or more takes the whole strike", element(0, 1.5f), false, {100}, {0.9f}, "0,1", "0",
       {"-0 hp"}, -1},
      {"fire: resistance and a burn", element(1, 0.5f), false, {100}, {0.2f, 0.9f}, "950", "0", {"-50 hp"}, 0},
      {"fire: no burn above its chance", element(1, 0.0f), false, {100}, {0.3f, 0.9f}, "900", "0", {"-100 hp"}, -1},
      {"ice: a freeze", element(2, 0.25f), false, {100}, {0.04f, 0.9f}, "925", "0", {"-75 hp"}, 1},
      {"ice: no freeze above its chance", element(2, 0.0f), false, {100}, {0.06f, 0.9f}, "900", "0", {"-100 hp"},
       -1},
      {"poison", element(3, 0.0f), false, {100}, {0.09f, 0.9f}, "900", "0", {"-100 hp"}, 2},
      {"shock", element(4, 0.0f), false, {100}, {0.09f, 0.9f}, "900", "0", {"-100 hp"}, 3},
      {"a running burn is set back to its full time",
       [](GameManager& g) {
         // The counter goes from 1 to the full 5 seconds. Adding the times would give 6, and
         // ignoring the new burn would leave 1.
         g.cur_enemy.enemy_type = 1;
         g.fire_counter = 1.0f;
       },
       false, {100}, {0.1f, 0.9f}, "900", "0", {"-100 hp"}, 0},
      // Critical strikes against the durability.
      {"a critical strike",
       [](GameManager& g) {
         // The chance is 1.0 × 0.2, and a draw equal to it still counts as critical. The result
         // matches (100 × 2 - 20) × 1.5 = 270, with 1.5 as the drawn factor.
         g.cur_en_crit_power_modification = 0.2f;
         g.cur_enemy.crit_chanse = 1.0f;
         g.cur_enemy.crit_power = 2.0f;
         g.user.durability = M({20});
       },
       false, {100}, {0.2f, 1.5f}, "730", "0", {"-270 hp"}, -1},
      {"no critical strike above the chance",
       [](GameManager& g) {
         g.cur_en_crit_power_modification = 0.2f;
         g.cur_enemy.crit_chanse = 1.0f;
         g.cur_enemy.crit_power = 2.0f;
       },
       false, {100}, {0.3f}, "900", "0", {"-100 hp"}, -1},
      {"a critical strike against high durability comes out zero",
       [](GameManager& g) {
         // Durability 400 exceeds the doubled strike of 200, so the damage stops at 0 instead of
         // turning into a heal. The text still appears, as "-0".
         g.cur_en_crit_power_modification = 0.2f;
         g.cur_enemy.crit_chanse = 1.0f;
         g.cur_enemy.crit_power = 2.0f;
         g.user.durability = M({400});
       },
       false, {100}, {0.2f, 1.5f}, "0,1", "0", {"-0 hp"}, -1},
      // The armour first.
      {"the armour takes the strike",
       [](GameManager& g) {
         // The armour pays the 100 and the hit points stay whole, though the text still reports
         // the strike as hit points.
         g.user.armor = M({500});
         g.user.cur_armor = M({500});
       },
       false, {100}, {0.9f}, "0,1", "400", {"-100 hp"}, -1},
      {"a strike larger than the armour empties it and spares the hit points",
       [](GameManager& g) {
         // The 50 beyond the armour are dropped, so even a nearly broken armour stops one whole
         // strike.
         g.user.armor = M({500});
         g.user.cur_armor = M({50});
       },
       false, {100}, {0.9f}, "0,1", "0", {"-100 hp"}, -1},
  };
  for (const StrikeCase& c : cases) {
    Reset();
    c.setup(*gm);
    random.ints = std::deque<int>(c.rolls.begin(), c.rolls.end());
    random.floats = std::deque<float>(c.floats.begin(), c.floats.end());
    // Copied before the strike, since a case may have changed the stamina and the check needs the
    // amount it started from.
    const RPG::MegaInt stamina = gm->user.cur_stamina;
    gm->TakeDamage(c.strong);
    EXPECT_TRUE(random.ints.empty()) << c.name;
    EXPECT_TRUE(random.floats.empty()) << c.name << ": draws left " << random.floats.size();
    EXPECT_EQ(gm->user.cur_hp.ToSaveString(), c.hp) << c.name;
    EXPECT_EQ(gm->user.cur_armor.ToSaveString(), c.armor) << c.name;
    EXPECT_EQ(services.hp_changes, c.texts) << c.name;
    const bool shielded = c.texts == std::vector<std::string>{stamina_text};
    EXPECT_EQ(gm->user.cur_stamina.ToSaveString(), (shielded ? stamina - RPG::MegaInt::_0100 : stamina).ToSaveString())
        << c.name;
    // The full times from SetUp, indexed by status id. No time passes after the strike, so exact
    // equality holds, and the statuses not expected must read 0.
    const float times[] = {5.0f, 3.0f, 4.5f, 2.0f};
    for (int id = 0; id < 4; ++id)
      EXPECT_EQ(Counter(*gm, id), id == c.status ? times[id] : 0.0f) << c.name << ": status " << id;
  }
}

// A strike that takes the last hit points is a death: never below zero, and a mark.
TEST_F(EnemyBlowTest, TheLastHitPointsAreADeath) {
  Reset();
  // The strike of 100 is twice what is left, so an unclamped result would be below zero.
  gm->user.cur_hp = M({50});
  random.ints = {100};
  random.floats = {0.9f};
  gm->TakeDamage(false);
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), "0");
  EXPECT_TRUE(gm->userIsKilled);
  EXPECT_EQ(DeadController::Instance()->count_death_marks, 1);
}

}  // namespace
}  // namespace fight_test
