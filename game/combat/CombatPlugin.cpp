#include "game/combat/CombatPlugin.h"

#include "game/combat/CombatDatabase.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/core/GameRegistry.h"
#include "game/core/Managers.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/NetworkManager.h"

namespace {

GameManager& Game() { return SectionManager<GameManager>("battle manager"); }

// Before the container is built: the battle's current stage goes into the
// record that saves it; while an adventure runs the stage is the adventure's.
void PrepareSave() {
  GameManager& gm = Game();
  AdventureSystem* adventures = AdventureSystem::Instance();
  if (adventures && adventures->cur_adventure != -1)
    adventures->cur_stage = gm.cur_stage;
  else
    gm.user.cur_test_stage = gm.cur_stage;
}

}  // namespace

void PlugCombat(GameRegistry& registry) {
  // The player record, GameManager.user.
  registry.AddSection("UserInfo", {
      [] { return Game().user.Save(); },
      [](const std::string& text) { Game().user.Load(text); },
      [] { Game().user = UserInfo(); },
  });
  registry.AddSection("GameFlowManager", ManagerSection<GameFlowManager>("onboarding state"));
  registry.AddSection("DeadController", ManagerSection<DeadController>("death marks"));
  // The lock after death, a view of the battle scene. Without the scene
  // (tools, a save written before the battle came up) the section says that
  // no lock runs, and a read one has nothing to resume.
  registry.AddSection("GameBlocker", {
      [] {
        GameBlocker* blocker = Game().m_GameBlocker.get();
        return blocker ? blocker->Save() : GameBlocker::DefaultSave();
      },
      [](const std::string& text) {
        if (GameBlocker* blocker = Game().m_GameBlocker.get()) blocker->Load(text);
      },
      [] {
        // A lock read before a later section failed must not lock the new game.
        if (GameBlocker* blocker = Game().m_GameBlocker.get()) blocker->ResetToStart();
      },
  });
  // The enemy in play.
  registry.AddSection("CurrentEnemyInfo", {
      [] { return Game().Save(); },
      [](const std::string& text) { Game().Load(text); },
      [] {
        // Everything the section reads: a save set aside after this section
        // was read must leave none of it behind (an "update required" that
        // the failed load restored would stop every save of the new game).
        GameManager& gm = Game();
        gm.m_IsLoadedFromSave = false;
        gm.test_lvl_bonus_after_rebirth = 0;
        if (NetworkManager* network = Find<NetworkManager>()) network->ForgetRestoredNeedUpgrade();
      },
  });
  // The back-level mode; its values are the battle manager's, the strip (a
  // view of the game scene) steps back when it is there.
  registry.AddSection("BackLevel", {
      [] { return LevelSelector::SaveOf(Game().back_level, Game().old_cur_enemy_id); },
      [](const std::string& text) {
        if (LevelSelector* strip = Game().lvl_selector.get()) {
          strip->Load(text);
        } else {
          LevelSelector::ReadSection(text, Game().back_level, Game().old_cur_enemy_id);
        }
      },
      [] {
        Game().back_level = false;
        Game().old_cur_enemy_id = 0;
      },
  });
  registry.AddDatabaseReader(20, ReadEnemies);
  registry.AddBeforeSave(PrepareSave);
}
