#include "game/tutorial/TutorialManager.h"

void TutorialManager::GetTutorial(int id, bool) { offered.push_back(id); }

void TutorialManager::ShowSpecialAnimation(int) {}

void TutorialManager::HideSpecialAnimation(int) {}

void TutorialManager::BlockTutorial(bool) {}

void TutorialManager::GetIndependentTutorial(int, bool) {}
