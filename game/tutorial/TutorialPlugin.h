#pragma once

class GameRegistry;

// The tutorial's save section "TutorialManager" (the first of the save).
void PlugTutorial(GameRegistry& registry);
