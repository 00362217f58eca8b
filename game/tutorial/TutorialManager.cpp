#include "game/tutorial/TutorialManager.h"

#include "game/tutorial/TutorialLogic.h"

// The machine lands with the next commit; until then reports are only logged.
void TutorialManager::Init() {}
void TutorialManager::GetTutorial(int id, bool) { offered.push_back(id); }
void TutorialManager::GetIndependentTutorial(int id, bool) { offered_indep.push_back(id); }
void TutorialManager::ShowSpecialAnimation(int) {}
void TutorialManager::HideSpecialAnimation(int) {}
void TutorialManager::BlockTutorial(bool) {}
void TutorialManager::Close() {}
void TutorialManager::ShowContinue(float) {}
std::string TutorialManager::Save() const { return {}; }
void TutorialManager::Load(const std::string&) {}
void TutorialManager::SetCurrentStage(int) {}
void TutorialManager::TestShow(int, bool) {}
void TutorialManager::CheckTutorialStage() {}
TutorialLogic* TutorialManager::StageOnScreen() const { return nullptr; }
int TutorialManager::StageIdOnScreen() const { return -1; }
int TutorialManager::PageOnScreen() const { return -1; }
bool TutorialManager::HintShown(int) const { return false; }
