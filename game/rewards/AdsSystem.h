// Rewarded videos and what they pay. (Joins with the rewards.)
#pragma once

#include <functional>

#include "game/core/MegaInt.h"
#include "game/core/SingletonCrossScene.h"

class AdsSystem : public SingletonCrossScene<AdsSystem> {
 public:
  // The lock's video: `_on_done` hears whether it was watched to the end.
  void ShowAds2(std::function<void(bool _finished)> _on_done = {});
  // The offline-income video: pays `_dust` as white wisps when it finished.
  void ShowAds3(RPG::MegaInt _dust);
};
