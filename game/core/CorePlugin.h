#pragma once

class GameRegistry;

// The frame's own sections (the volumes, the language) and the level records.
void PlugCore(GameRegistry& registry);
