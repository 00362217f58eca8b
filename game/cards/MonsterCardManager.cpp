/*
 * Keeps a list of ids without repeats as they are met, builds icon names from them, and turns the
 * list into XML and back. The list is created lazily: the methods that need it call Init first,
 * while Save accepts its absence.
 */
#include "game/cards/MonsterCardManager.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/combat/NPCSystem.h"
#include "platform/text_format.h"
#include "platform/xml.h"

void MonsterCardManager::Init() {
  if (!m_CardList) m_CardList = std::make_unique<std::vector<int32_t>>();
}

void MonsterCardManager::TryToAddNewCard(int _card_id) {
  Init();
  // The linear search keeps first-met order, which a sorted container would lose.
  if (std::find(m_CardList->begin(), m_CardList->end(), _card_id) == m_CardList->end()) m_CardList->push_back(_card_id);
}

std::vector<int32_t>& MonsterCardManager::GetMonsterCardList() {
  Init();
  return *m_CardList;
}

std::string MonsterCardManager::MonsterCardIconName(int _id) { return NPCSystem::BaseName(_id) + "_e5"; }

engine::SpritePtr MonsterCardManager::GetMonsterCardIcon(int _id) {
  return engine::Engine::current().resources().load_sprite(std::string(NPCSystem::kAssetGroup) + MonsterCardIconName(_id));
}

std::string MonsterCardManager::Save() const {
  std::string s = "\t<MonsterCardManager>\n";
  // With no list yet, the block is still written, just without ids.
  if (m_CardList)
    for (int32_t id : *m_CardList) s += "\t\t<id>" + std::to_string(id) + "</id>\n";
  s += "\t</MonsterCardManager>\n";
  return s;
}

void MonsterCardManager::Load(const std::string& _text) {
  Init();
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  for (const pugi::xml_node& node : platform::select_nodes(doc, "MonsterCardManager/id"))
    m_CardList->push_back(platform::parse_int(platform::inner_text(node)));
}
