/*
 * Appends the given levels to those held; loading twice doubles them.
 */
#include "game/core/LevelSystem.h"

void LevelSystem::Load(const std::vector<LevelInfo>& _levels) {
  levels.insert(levels.end(), _levels.begin(), _levels.end());
}
