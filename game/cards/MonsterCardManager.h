// The bestiary: the enemy kinds met, in first-met order; survives rebirth.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "game/core/SingletonCrossScene.h"

class MonsterCardManager : public SingletonCrossScene<MonsterCardManager> {
 public:
  // Null until Load or Init creates it.
  std::unique_ptr<std::vector<int32_t>> m_CardList;

  void Init();
  void TryToAddNewCard(int _card_id);
  int GetMonsterCardCount() const { return m_CardList ? static_cast<int>(m_CardList->size()) : 0; }
  std::vector<int32_t>& GetMonsterCardList();
  engine::SpritePtr GetMonsterCardIcon(int _id);
  static std::string MonsterCardIconName(int _id);
  std::string Save() const;
  void Load(const std::string& _text);
};
