// The urns and their slots. (Joins with the rewards.)
#pragma once

#include "game/core/SingletonCrossScene.h"

class UrnSystem : public SingletonCrossScene<UrnSystem> {
 public:
  // Redraws the urn slots of the miracle panel.
  void UpdateUrnContent() {}
};
