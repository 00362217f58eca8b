#include "game/combat/CombatMeters.h"

// Placeholder bodies until the meters are built.
void ComboControl::start() {}
void ComboControl::SetText(const std::string&, bool) {}
engine::Routine ComboControl::ProgressAnim() { co_return; }
engine::Routine ComboControl::SecondAnim() { co_return; }
void EnemyHPControl::start() {}
void EnemyHPControl::Open() {}
void EnemyHPControl::Close() {}
engine::Routine EnemyHPControl::Anim(bool) { co_return; }
void EnemyHPControl::SetShape(float) {}
void UserFireController::awake() {}
void UserFireController::StartFury(float) {}
void UserFireController::SetStep() {}
void UserFireController::StopFury() {}
engine::Routine UserFireController::StartFuryAnim() { co_return; }
