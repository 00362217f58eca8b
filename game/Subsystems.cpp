// The game's subsystems as they plug into the frame: each adds its save
// sections and database readers to the registry. A new subsystem adds one
// line here and keeps everything else in its own folder.
#include "game/cards/CardsPlugin.h"
#include "game/character/CharacterPlugin.h"
#include "game/combat/CombatPlugin.h"
#include "game/core/CorePlugin.h"
#include "game/core/GameRegistry.h"
#include "game/giftstones/GiftstonesPlugin.h"
#include "game/rewards/RewardsPlugin.h"
#include "game/tutorial/TutorialPlugin.h"
#include "game/ui/UiPlugin.h"

void PlugSubsystems(GameRegistry& registry) {
  PlugCore(registry);
  PlugTutorial(registry);
  PlugCharacter(registry);
  PlugCombat(registry);
  PlugUi(registry);
  PlugCards(registry);
  PlugGiftstones(registry);
  PlugRewards(registry);
}
