#include "game/combat/FloatingTexts.h"

// Placeholder bodies until the views are built.
void ChangeHPStaminaView::awake() {}
void ChangeHPStaminaView::StartAnim(bool) {}
engine::Routine ChangeHPStaminaView::Anim() { co_return; }
void ChangeHPStaminaPool::ChangeHPStaminaPoints(const std::string&, bool, bool) {}
void CostSouls::awake() {}
void CostSouls::StartAnim() {}
engine::Routine CostSouls::Anim() { co_return; }
void SoulsCostPool::TakeSouls(const std::string&) {}
