/*
 * Hands the registry a save section built around TutorialManager, with the label "tutorial".
 */
#include "game/tutorial/TutorialPlugin.h"

#include "game/core/GameRegistry.h"
#include "game/tutorial/TutorialManager.h"

void PlugTutorial(GameRegistry& registry) {
  registry.AddSection("TutorialManager", ManagerSection<TutorialManager>("tutorial"));
}
