// The bestiary. (Its records join with the cards.)
#pragma once

#include "game/core/SingletonCrossScene.h"

class MonsterCardManager : public SingletonCrossScene<MonsterCardManager> {
 public:
  void Init() {}
};
