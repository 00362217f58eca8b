// The fight's logic alone, headless: automatic blows at the tap cap on a card
// that strikes back, with element statuses on the enemy, and no scene built
// around it (a handful of objects, an empty draw list). One frame per
// iteration. The real scene, drawn, is bench_fight_scene.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "engine/engine.h"
#include "game/character/RPGSystem.h"
#include "game/combat/BalanceManager.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/NPCSystem.h"

namespace {

using bench::World;

void BM_FightLogicFrame(benchmark::State& state) {
  World w;
  std::vector<NPCInfo> roster(12);
  for (int i = 0; i < 12; ++i) {
    roster[static_cast<size_t>(i)].id = i;
    roster[static_cast<size_t>(i)].hp_rate = 1000.0f;
    roster[static_cast<size_t>(i)].dmg = 1.0f;
    roster[static_cast<size_t>(i)].atk_speed = 1.0f;
    roster[static_cast<size_t>(i)].agility = 1.0f;
    roster[static_cast<size_t>(i)].resist_phys = roster[static_cast<size_t>(i)].resist_fire = 1.0f;
    roster[static_cast<size_t>(i)].exp = 1.0f;
  }
  NPCSystem::Instance()->Load(roster);
  BalanceManager* balance = BalanceManager::Instance();
  balance->m_MaxTapHitsPerTic = 12;
  balance->m_TicTimeForTapHits = 1.0f;
  balance->m_MulMosterWaitBeforeAttack = 1.0f;
  GameFlowManager::Instance()->state = 8;
  GameManager* gm = GameManager::Instance();
  RPGSystem::Instance();
  gm->user.cur_test_lvl = 5;
  gm->user.hp = RPG::MegaInt{0, 0, 0, 1};
  gm->user.cur_hp = gm->user.hp;
  gm->user.dmg_fire = RPG::MegaInt{5};
  gm->user.special_fire = 1.0f;
  gm->user.special_poison = 1.0f;
  gm->user.dmg_poison = RPG::MegaInt{5};
  gm->cur_stage = 2;
  gm->StartBattle();
  for (int i = 0; i < 30; ++i) w.Frame(1.0 / 60.0);
  gm->nowHoldSpecial = true;  // automatic blows pass the running window
  for (auto _ : state) {
    gm->Hit();
    w.Frame(1.0 / 60.0);
    gm->user.cur_hp = gm->user.hp;
  }
}
BENCHMARK(BM_FightLogicFrame)->Iterations(3000)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
