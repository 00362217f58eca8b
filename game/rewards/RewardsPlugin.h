#pragma once

class GameRegistry;

// The rewards: the achievements' records and section, the adventures' and the
// in-game notices' sections, and the web check that blocks saving while the
// game is outdated.
void PlugRewards(GameRegistry& registry);
