#include "game/rewards/UrnSystem.h"

#include "engine/engine.h"
#include "game/combat/GameFlowManager.h"

bool UrnSystem::isDroped() {
  GameFlowManager* flow = GameFlowManager::Instance();
  const float chance = flow ? flow->GetChanceDropUrn() : 0.0f;
  if (!(engine::Engine::current().random().value() < chance)) return false;
  ++m_UrnDropped;
  return true;
}
