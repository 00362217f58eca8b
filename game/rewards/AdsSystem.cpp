#include "game/rewards/AdsSystem.h"

#include "game/combat/GameFlowManager.h"
#include "platform/ads.h"

void AdsSystem::ShowAds2(std::function<void(bool _finished)> _on_done) {
  platform::rewarded_videos().show("rewardedVideo", [_on_done](platform::ShowResult result) {
    if (_on_done) _on_done(result == platform::ShowResult::finished);
  });
}

void AdsSystem::ShowAds3(RPG::MegaInt _dust) {
  platform::rewarded_videos().show("rewardedVideo", [_dust](platform::ShowResult result) {
    if (result != platform::ShowResult::finished) return;
    if (GameFlowManager* flow = GameFlowManager::Instance()) flow->GetPassiveWisps(_dust);
  });
}
