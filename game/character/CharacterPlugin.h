#pragma once

class GameRegistry;

// The character sheet's sections: the soul record, the growth curves, the sign
// manager and the sign switcher.
void PlugCharacter(GameRegistry& registry);
