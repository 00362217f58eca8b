#pragma once

class GameRegistry;

// The giftstones' slot tables.
void PlugGiftstones(GameRegistry& registry);
