#include "game/rewards/WispManager.h"

#include "game/combat/GameManager.h"

void WispManager::DropWhiteWisps(const std::vector<RPG::MegaInt>& _amounts) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  for (const RPG::MegaInt& amount : _amounts) gm->user.dust.operatorPlusAssing(amount);
}

void WispManager::DropRedWisps(const std::vector<RPG::MegaInt>& _amounts) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  for (const RPG::MegaInt& amount : _amounts) {
    gm->user.cur_hp = gm->user.cur_hp + amount;
    if (gm->user.cur_hp > gm->user.hp) gm->user.cur_hp = gm->user.hp;
  }
}
