// The web-service client. (Joins with the rewards and services.)
#pragma once

#include "game/core/SingletonCrossScene.h"

class NetworkManager : public SingletonCrossScene<NetworkManager> {
 public:
  // The server said this version must be updated: saving stops.
  bool need_upgrade = false;
  // The version check has been sent and its answer is not in yet.
  bool wait_server = false;
};
