#include "game/rewards/AdventureSystem.h"

#include "game/combat/GameManager.h"

void AdventureSystem::StopAdveture(bool _kill_cur_enemy) {
  cur_adventure = -1;
  if (GameManager* gm = GameManager::Instance()) gm->StopAdveture(_kill_cur_enemy);
}
