// The wisps that fly to the player; the screens collect the ones in flight
// before a panel moves. (Joins with the rewards.)
#pragma once

#include <cstdint>

#include "game/core/SingletonCrossScene.h"

class WispManager : public SingletonCrossScene<WispManager> {
 public:
  // How many wisps the last collection found in flight.
  int32_t count_collect_wisp = 0;

  // Collects the wisps still flying; none fly until the wisps join.
  void CollectWisps() { count_collect_wisp = 0; }
};
