// The wisps that fly to the player; the screens collect the ones in flight
// before a panel moves. (Their flight joins with the rewards; until then a
// drop pays its amounts at once.)
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/MegaInt.h"
#include "engine/camera.h"
#include "engine/ref.h"
#include "game/core/SingletonCrossScene.h"

class WispManager : public SingletonCrossScene<WispManager> {
 public:
  // Converts between the screen and the world for taps, holds and wisps.
  engine::Ref<engine::Camera> raycast_cam;
  // How many wisps the last collection found in flight.
  int32_t count_collect_wisp = 0;
  // White wisps are on their way.
  bool nowWhiteWispsDroped = false;

  // Collects the wisps still flying; none fly until the wisps join.
  void CollectWisps() { count_collect_wisp = 0; }
  // One white wisp per amount; each adds its amount to the dust.
  void DropWhiteWisps(const std::vector<RPG::MegaInt>& _amounts);
  void DestroyAllWisps() {}
  // One red wisp per amount; each heals its amount, never above the maximum.
  void DropRedWisps(const std::vector<RPG::MegaInt>& _amounts);
};
