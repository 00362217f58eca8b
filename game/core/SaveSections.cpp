// Where the save container meets the owners of its sections: one binding per
// row of SaveLoadSystem::kSections whose owner exists. An owner that joins the
// game adds its row here, reaching itself through its accessor when the save
// is written or read (never captured at binding time).
#include "game/cards/MonsterCardManager.h"
#include "game/character/CharacterContext.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/character/SignSwitcher.h"
#include "game/character/SoulInfo.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/core/AudioManager.h"
#include "game/core/LanguageSystem.h"
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/NetworkManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/TabControl.h"
#include "platform/error.h"

namespace {

GameManager& Game() {
  GameManager* gm = GameManager::Instance();
  if (!gm) throw platform::Error("save: the battle manager is gone");
  return *gm;
}

template <class T>
T& Manager(const char* what) {
  T* manager = T::Instance();
  if (!manager) throw platform::Error(std::string("save: the ") + what + " is gone");
  return *manager;
}

}  // namespace

std::map<std::string, SaveLoadSystem::SectionOwner, std::less<>> BindSaveSections() {
  std::map<std::string, SaveLoadSystem::SectionOwner, std::less<>> owners;

  // Row 2: the player record, GameManager.user.
  owners["UserInfo"] = {
      [] { return Game().user.Save(); },
      [](const std::string& text) { Game().user.Load(text); },
      [] { Game().user = UserInfo(); },
  };

  // Row 3: the soul record, GameManager.soul, reached through the character
  // sheet's context (whose default is the battle manager's record).
  owners["SoulInfo"] = {
      [] { return CharacterContext::Current().Soul().Save(); },
      [](const std::string& text) { CharacterContext::Current().Soul().Load(text); },
      [] { CharacterContext::Current().Soul() = SoulInfo(); },
  };

  // Row 4: the onboarding state.
  owners["GameFlowManager"] = {
      [] { return Manager<GameFlowManager>("onboarding state").Save(); },
      [](const std::string& text) { Manager<GameFlowManager>("onboarding state").Load(text); },
      [] { Manager<GameFlowManager>("onboarding state").ResetToStart(); },
  };

  // Row 5: the growth curves.
  owners["RPGSystem"] = {
      [] { return Manager<RPGSystem>("growth curves").Save(); },
      [](const std::string& text) { Manager<RPGSystem>("growth curves").Load(text); },
      [] { Manager<RPGSystem>("growth curves").ResetToStart(); },
  };

  // Row 6: the two volumes.
  owners["AudioManager"] = {
      [] { return Manager<AudioManager>("sound manager").Save(); },
      [](const std::string& text) { Manager<AudioManager>("sound manager").Load(text); },
      [] { Manager<AudioManager>("sound manager").ResetToStart(); },
  };

  // Row 8: the sign manager.
  owners["RPGSignManager"] = {
      [] { return Manager<RPGSignManager>("sign manager").Save(); },
      [](const std::string& text) { Manager<RPGSignManager>("sign manager").Load(text); },
      [] { Manager<RPGSignManager>("sign manager").ResetToStart(); },
  };

  // Row 16: the death marks.
  owners["DeadController"] = {
      [] { return Manager<DeadController>("death marks").Save(); },
      [](const std::string& text) { Manager<DeadController>("death marks").Load(text); },
      [] { Manager<DeadController>("death marks").ResetToStart(); },
  };

  // Row 22: the lock after death, a view of the battle scene. Without the
  // scene (tools, a save written before the battle came up) the section says
  // that no lock runs, and a read one has nothing to resume.
  owners["GameBlocker"] = {
      [] {
        GameBlocker* blocker = Game().m_GameBlocker.get();
        return blocker ? blocker->Save() : GameBlocker::DefaultSave();
      },
      [](const std::string& text) {
        if (GameBlocker* blocker = Game().m_GameBlocker.get()) blocker->Load(text);
      },
      [] {},
  };

  // Row 10: the sign switcher, GameManager.sign_switcher.
  owners["SignSwitcher"] = {
      [] {
        // Without the game screen the sign is the first one.
        SignSwitcher* s = Game().sign_switcher.get();
        return s ? s->Save() : SignSwitcher().Save();
      },
      [](const std::string& text) {
        if (SignSwitcher* s = Game().sign_switcher.get()) s->Load(text);
      },
      [] {
        if (SignSwitcher* s = Game().sign_switcher.get()) s->curent_value = 0;
      },
  };

  // Row 18: the tab bar's markers, NavigationManager.tab_control.
  owners["TabControl"] = {
      [] {
        NavigationManager* nav = engine::Engine::current().find_first_active<NavigationManager>();
        TabControl* t = nav ? nav->tab_control.get() : nullptr;
        return t ? t->Save() : TabControl().Save();
      },
      [](const std::string& text) {
        NavigationManager* nav = engine::Engine::current().find_first_active<NavigationManager>();
        if (TabControl* t = nav ? nav->tab_control.get() : nullptr) t->Load(text);
      },
      [] {
        NavigationManager* nav = engine::Engine::current().find_first_active<NavigationManager>();
        if (TabControl* t = nav ? nav->tab_control.get() : nullptr)
          while (!t->markers_state.empty()) {
            const int id = t->markers_state.begin()->first;
            t->RemoveMarker(id);
            t->markers_state.erase(id);
          }
      },
  };

  // Row 17: the chosen language.
  owners["LanguageSystem"] = {
      [] { return Manager<LanguageSystem>("language manager").Save(); },
      [](const std::string& text) { Manager<LanguageSystem>("language manager").Load(text); },
      [] { Manager<LanguageSystem>("language manager").ResetToStart(); },
  };

  // ----- the fight's rows -----
  // Row 15: the bestiary.
  owners["MonsterCardManager"] = {
      [] { return Manager<MonsterCardManager>("bestiary").Save(); },
      [](const std::string& text) { Manager<MonsterCardManager>("bestiary").Load(text); },
      [] { Manager<MonsterCardManager>("bestiary").m_CardList.reset(); },
  };

  // Row 20: the enemy in play.
  owners["CurrentEnemyInfo"] = {
      [] { return Game().Save(); },
      [](const std::string& text) { Game().Load(text); },
      [] { Game().m_IsLoadedFromSave = false; },
  };

  // Row 21: the back-level mode; its values are the battle manager's, the
  // strip (a view of the game scene) steps back when it is there.
  owners["BackLevel"] = {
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
  };

  return owners;
}

void PrepareSave() {
  // While an adventure runs the stage belongs to the adventure.
  GameManager& gm = Game();
  AdventureSystem* adventures = AdventureSystem::Instance();
  if (adventures && adventures->cur_adventure != -1)
    adventures->cur_stage = gm.cur_stage;
  else
    gm.user.cur_test_stage = gm.cur_stage;
}

// A version the server says must be updated saves nothing.
bool SaveBlocked() {
  NetworkManager* network = NetworkManager::Instance();
  return network && network->need_upgrade;
}
