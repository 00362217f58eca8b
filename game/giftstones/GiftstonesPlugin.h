#pragma once

class GameRegistry;

// The giftstones' save section "TalentsSystem" and their slot tables.
void PlugGiftstones(GameRegistry& registry);
