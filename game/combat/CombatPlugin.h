#pragma once

class GameRegistry;

// The fight's sections (the player record, the onboarding state, the death
// marks, the lock, the enemy in play, the back-level mode), the enemy roster,
// and the stage copied into its record before a save.
void PlugCombat(GameRegistry& registry);
