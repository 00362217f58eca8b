#include "game/character/CharacterPlugin.h"

#include "game/character/CharacterContext.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/character/SignSwitcher.h"
#include "game/character/SoulInfo.h"
#include "game/combat/GameManager.h"
#include "game/core/GameRegistry.h"

namespace {

// The sign switcher is a view of the game screen, held by the battle manager.
SignSwitcher* Switcher() { return SectionManager<GameManager>("battle manager").sign_switcher.get(); }

}  // namespace

void PlugCharacter(GameRegistry& registry) {
  // The soul record, GameManager.soul, reached through the character sheet's
  // context (whose default is the battle manager's record).
  registry.AddSection("SoulInfo", {
      [] { return CharacterContext::Current().Soul().Save(); },
      [](const std::string& text) { CharacterContext::Current().Soul().Load(text); },
      [] { CharacterContext::Current().Soul() = SoulInfo(); },
  });
  registry.AddSection("RPGSystem", ManagerSection<RPGSystem>("growth curves"));
  registry.AddSection("RPGSignManager", ManagerSection<RPGSignManager>("sign manager"));
  // Without the game screen the sign is the first one.
  registry.AddSection("SignSwitcher", {
      [] {
        SignSwitcher* s = Switcher();
        return s ? s->Save() : SignSwitcher().Save();
      },
      [](const std::string& text) {
        if (SignSwitcher* s = Switcher()) s->Load(text);
      },
      [] {
        if (SignSwitcher* s = Switcher()) s->curent_value = 0;
      },
  });
}
