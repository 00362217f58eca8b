// Spell cards. (The deck and its effects join with the cards.)
#pragma once

#include "game/core/SingletonCrossScene.h"

class CardManager : public SingletonCrossScene<CardManager> {
 public:
  void Init() {}
};
