#include "game/combat/NPCSystem.h"

void NPCSystem::Load(const std::vector<NPCInfo>& _npc_list) {
  npc_list.insert(npc_list.end(), _npc_list.begin(), _npc_list.end());
}
