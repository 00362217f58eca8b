// Wisps that carry dust and healing to the player. (Their flight joins with
// the rewards; until then a drop pays its amounts at once.)
#pragma once

#include <vector>

#include "game/core/MegaInt.h"
#include <cstdint>
#include "game/core/SingletonCrossScene.h"

class WispManager : public SingletonCrossScene<WispManager> {
 public:
  // White wisps are on their way.
  bool nowWhiteWispsDroped = false;
  // Wisps dropped and not yet collected.
  int live_wisps = 0;

  // One white wisp per amount; each adds its amount to the dust.
  void DropWhiteWisps(const std::vector<RPG::MegaInt>& _amounts);
  void DestroyAllWisps() { live_wisps = 0; }
  // One red wisp per amount; each heals its amount, never above the maximum.
  void DropRedWisps(const std::vector<RPG::MegaInt>& _amounts);
  // How many wisps the last collection found in flight.
  int32_t count_collect_wisp = 0;
  // Collects the wisps still flying; none fly until the wisps join.
  void CollectWisps() { count_collect_wisp = 0; }
};
