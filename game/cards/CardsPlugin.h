#pragma once

class GameRegistry;

// The cards' sections: the spell cards and the bestiary.
void PlugCards(GameRegistry& registry);
