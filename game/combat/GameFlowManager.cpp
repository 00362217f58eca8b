#include "game/combat/GameFlowManager.h"

void GameFlowManager::SetState(int32_t _state) { state = _state; }
