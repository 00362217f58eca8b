#include "game/tutorial/TutorialManager.h"

void TutorialManager::GetTutorial(int id, bool) { offered.push_back(id); }

void TutorialManager::ShowSpecialAnimation(int) {}
