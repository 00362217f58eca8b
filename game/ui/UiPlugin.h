#pragma once

class GameRegistry;

// The screens' section: the tab bar's markers.
void PlugUi(GameRegistry& registry);
