#pragma once

#include <pugixml.hpp>

// The achievements, "gameinfo/achivements/achiv", handed to AchivementsManager.
void ReadAchivements(const pugi::xml_document& doc);
