/*
 * Plays rewarded videos and pays for them when the result comes back. Each ShowAds entry gives the
 * service a callback that holds a Ref to this object and passes the result to the matching
 * handler. The handlers return at once unless the video finished; otherwise they count it for the
 * achievement first and then pay. The offline income waits in dreward between the call and the
 * result.
 */
#include "game/rewards/AdsSystem.h"

#include "engine/ref.h"
#include "game/combat/CombatServices.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/Managers.h"
#include "game/rewards/RewardsServices.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/UrnSystem.h"
#include "game/ui/FrameServices.h"

namespace {

// The handler reaches the manager that exists when the result arrives (a
// later frame), never one captured that may be gone.
AdsSystem* Live(const engine::Ref<AdsSystem>& self) { return self.get(); }

}  // namespace

void AdsSystem::start() {
  platform::RewardedVideoService& service = platform::rewarded_videos();
  // An empty game id leaves the service untouched, and the is_initialized test keeps a second
  // start from initializing it again.
  if (!androidGameId.empty() && service.is_supported() && !service.is_initialized())
    service.initialize(androidGameId, enableTestMode);
}

void AdsSystem::ShowAds() {
  engine::Ref<AdsSystem> self(this);
  platform::rewarded_videos().show(zoneId, [self](platform::ShowResult result) {
    if (AdsSystem* ads = Live(self)) ads->HandleShowResult(result);
  });
}

void AdsSystem::ShowAds2(std::function<void(bool _finished)> _on_done) {
  engine::Ref<AdsSystem> self(this);
  platform::rewarded_videos().show(zoneId, [self, _on_done](platform::ShowResult result) {
    if (AdsSystem* ads = Live(self)) ads->HandleShowResult2(result);
    // Runs for each result, even when this manager is gone, so the caller also hears about a
    // skipped or failed video.
    if (_on_done) _on_done(result == platform::ShowResult::finished);
  });
}

void AdsSystem::ShowAds2FromDialog() {
  engine::Ref<AdsSystem> self(this);
  platform::rewarded_videos().show(zoneId, [self](platform::ShowResult result) {
    if (AdsSystem* ads = Live(self)) ads->HandleShowResult2(result);
    // The dialog closed before the video; a video that could not play gives
    // the choice back instead of losing the urn.
    if (result == platform::ShowResult::failed) FrameServices::Current().OpenWindow("DropUrnDialog");
  });
}

void AdsSystem::ShowAds3(RPG::MegaInt _reward) {
  // Stored before show, so the handler finds the amount however soon the result arrives.
  dreward = _reward;
  engine::Ref<AdsSystem> self(this);
  platform::rewarded_videos().show(zoneId, [self](platform::ShowResult result) {
    if (AdsSystem* ads = Live(self)) ads->HandleShowResult3(result);
  });
}

void AdsSystem::HandleShowResult(platform::ShowResult _result) {
  if (_result != platform::ShowResult::finished) return;
  RewardsServices::Current().AddAchiv(kAchivSeeVision, 1);
  // The essence is added before the views are refreshed below, so they can show the new total.
  if (GameManager* gm = GameManager::Instance()) gm->user.essence += 3;
  CombatServices& services = CombatServices::Current();
  services.UpdateDustEssenceViews();
  if (VFXManager* vfx = Find<VFXManager>())
    if (engine::Text* text = vfx->effect_text.get()) text->object().set_active(true);
  services.Drop(DROPVFX::Essence, "+3");
  // Reached only after a finished video, so a skipped or failed one does not start the row's wait.
  if (ShopManager* shop = ShopManager::Instance()) shop->SetWait();
}

void AdsSystem::HandleShowResult2(platform::ShowResult _result) {
  if (_result != platform::ShowResult::finished) return;
  RewardsServices::Current().AddAchiv(kAchivSeeVision, 1);
  // Without an urn system the video still counts for the achievement.
  if (UrnSystem* urns = UrnSystem::Instance()) urns->RewardForVideo();
}

void AdsSystem::HandleShowResult3(platform::ShowResult _result) {
  if (_result != platform::ShowResult::finished) return;
  RewardsServices::Current().AddAchiv(kAchivSeeVision, 1);
  if (GameFlowManager* flow = GameFlowManager::Instance()) flow->GetPassiveWisps(dreward);
}
