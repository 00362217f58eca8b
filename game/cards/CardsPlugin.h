#pragma once

class GameRegistry;

// The cards' section: the bestiary.
void PlugCards(GameRegistry& registry);
