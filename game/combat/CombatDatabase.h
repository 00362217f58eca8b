#pragma once

#include <pugixml.hpp>

// The enemy roster, "gameinfo/enemies/npc", handed to NPCSystem.
void ReadEnemies(const pugi::xml_document& doc);
