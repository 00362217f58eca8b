#include "game/rewards/WispManager.h"

#include "game/combat/GameManager.h"

void WispManager::DropWhiteWisps(const std::vector<RPG::MegaInt>& _amounts) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  for (const RPG::MegaInt& amount : _amounts) gm->user.dust.operatorPlusAssing(amount);
}
