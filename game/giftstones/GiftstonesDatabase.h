#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "game/giftstones/TalentsSystem.h"

// The slot types the twelve sign slots use (types 0 to 7).
constexpr int kSlotTypes = 8;

// The slot tables, "gameinfo/slots/slot", handed to TalentsSystem. A slot
// with fewer than 8 talent or 6 rare rows is an error naming the record.
void ReadSlots(const pugi::xml_document& doc);
// Fewer than 8 slot types stop the start-up like any broken database
// (platform::Error).
void CheckSlotTables(const std::vector<SlotInfo>& _slots_list);
// One list of "talent" or "rare" elements as mask rows. `record` names the
// list in error messages.
std::vector<GiftstoneInfo> LoadRPGCharacterMask(const std::vector<pugi::xml_node>& _node_list,
                                                const std::string& record = "mask");
