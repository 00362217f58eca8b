#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "game/giftstones/TalentsSystem.h"

// The slot tables, "gameinfo/slots/slot", handed to TalentsSystem.
void ReadSlots(const pugi::xml_document& doc);
// One list of "talent" or "rare" elements as mask rows. `record` names the
// list in error messages.
std::vector<GiftstoneInfo> LoadRPGCharacterMask(const std::vector<pugi::xml_node>& _node_list,
                                                const std::string& record = "mask");
