#pragma once

class GameRegistry;

// The rewards: the achievement records, and the web check that blocks saving
// while an update is required.
void PlugRewards(GameRegistry& registry);
