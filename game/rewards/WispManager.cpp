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

// Placeholder bodies until the flight is built.
void WispManager::update() {}
void WispManager::Drop(const RPG::MegaInt&, int) {}
void WispManager::CollectWisps() { count_collect_wisp = 0; }
void WispManager::DestroyAllWisps() {}
void WispManager::Burst() {}
void WispManager::FreeSlot(int32_t) {}
void WispView::awake() {}
void WispView::on_enable() {}
void WispView::Tap(int) {}
void WispView::SwitchType(int) {}
std::vector<engine::Vec3> WispView::GetPath(engine::Vec3) { return {}; }
engine::Vec3 WispView::CalculateBezierPoint(float, engine::Vec3, engine::Vec3, engine::Vec3) { return {}; }
void WispView::MoveInFire() {}
engine::Routine WispView::WaitAndFlyHome() { co_return; }
void WispView::End() {}
void WispView::End2() {}
void WispView::Hide() {}
