/*
 * Hooks the card and monster-card managers into the registry, giving each a section.
 */
#include "game/cards/CardsPlugin.h"

#include "game/cards/CardManager.h"
#include "game/cards/MonsterCardManager.h"
#include "game/core/GameRegistry.h"

void PlugCards(GameRegistry& registry) {
  registry.AddSection("CardManager", ManagerSection<CardManager>("card manager"));
  // Load appends to what is there, so the reset drops the list.
  registry.AddSection("MonsterCardManager", {
      [] { return SectionManager<MonsterCardManager>("bestiary").Save(); },
      [](const std::string& text) { SectionManager<MonsterCardManager>("bestiary").Load(text); },
      [] { SectionManager<MonsterCardManager>("bestiary").m_CardList.reset(); },
  });
}
