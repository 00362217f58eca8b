// The urns and their slots. (Joins with the rewards; the battle reads the
// first slot and the drop count.)
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/SingletonCrossScene.h"

class UrnInfo {
 public:
  int32_t id = -1;  // -1: the slot is empty
};

class UrnSystem : public SingletonCrossScene<UrnSystem> {
 public:
  std::vector<UrnInfo> urns = std::vector<UrnInfo>(2);
  // Urns dropped since the app started.
  int32_t m_UrnDropped = 0;

  // Redraws the urn slots of the miracle panel.
  void UpdateUrnContent() {}
  // The rebirth keeps every urn.
  void StartNewGame() {}
  // Whether an ordinary kill drops an urn (the onboarding's chance); counts the drop.
  bool isDroped();
};
