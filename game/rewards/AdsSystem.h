// Rewarded videos on the platform's service: three entries, each paying its
// offer only for a video watched to the end, and every finished video
// counting for the SEE_VISION achievement.
#pragma once

#include <functional>
#include <string>

#include "game/core/MegaInt.h"
#include "game/core/SingletonCrossScene.h"
#include "platform/ads.h"

class AdsSystem : public SingletonCrossScene<AdsSystem> {
 public:
  std::string iosGameId;
  std::string androidGameId = "spiritwalk";
  bool enableTestMode = false;
  std::string zoneId = "rewardedVideo";
  RPG::MegaInt dreward;

  void start() override;

  // The shop's video row: 3 essence and the row's cooldown.
  void ShowAds();
  // The urn offers: the urn with the shorter timer (or dust). `_on_done`
  // (the lock's 10 minutes) hears whether it finished, after the reward.
  void ShowAds2(std::function<void(bool _finished)> _on_done = {});
  // The drop dialog's video: as ShowAds2, and a failed video (not a skipped
  // one) opens the dialog again for the same urn.
  void ShowAds2FromDialog();
  // The offline income: `_reward` as white wisps.
  void ShowAds3(RPG::MegaInt _reward);

  void HandleShowResult(platform::ShowResult _result);
  void HandleShowResult2(platform::ShowResult _result);
  void HandleShowResult3(platform::ShowResult _result);
};
