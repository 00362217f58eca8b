// The battle manager. For now it holds the player record and the battle's
// current stage, which the save container reaches; the battle itself joins here.
#pragma once

#include <cstdint>

#include "game/core/SingletonCrossScene.h"
#include "game/core/UserInfo.h"

class GameManager : public SingletonCrossScene<GameManager> {
 public:
  UserInfo user;
  // The soul record (SoulInfo soul) joins beside the player record.

  // The battle's current stage; the save stores it into user.cur_test_stage.
  int32_t cur_stage = 1;
};
