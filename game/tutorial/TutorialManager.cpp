#include "game/tutorial/TutorialManager.h"

void TutorialManager::GetTutorial(int, bool) {}
