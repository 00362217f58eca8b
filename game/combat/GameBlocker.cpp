/*
 * Locks the game behind a pausing panel for m_LockTime minutes and lets the player wait, watch a
 * video or pay essence. The end time decides everything: the video and the payment merely move it,
 * and a countdown ticking once a second in real time notices when it has passed, hides the panel
 * and releases the pause. Times are seconds on the local clock, so a saved lock goes on running
 * out while the game is closed, and Load brings the panel back if time remains.
 */
#include "game/combat/GameBlocker.h"

#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "game/combat/CombatServices.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameManager.h"
#include "game/core/CoroutineUtil.h"
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AdsSystem.h"
#include "game/ui/FrameServices.h"
#include "platform/error.h"
#include "platform/text_format.h"
#include "platform/xml.h"

double GameBlocker::GetCurrentTime() const { return engine::Engine::current().local_now(); }

// The comparison is strict, so an end time equal to now already counts as unlocked; RemoveBlockNow
// relies on that.
bool GameBlocker::IsGameStillBlocked() const { return m_IsGameWithBlocker && m_EndLockTime > GetCurrentTime(); }

// Leaves the panel and the pause alone; the next tick of UpdateTimer takes both away.
void GameBlocker::RemoveBlockNow() { m_EndLockTime = GetCurrentTime(); }

// Does nothing when the blocker is switched off or the death marks are at their maximum.
void GameBlocker::BlockGame() {
  if (!m_IsGameWithBlocker) return;
  if (DeadController* dead = DeadController::Instance())
    if (dead->count_death_marks == dead->max_death_marks) return;
  if (engine::Object* video = m_watchVideoButton.get()) video->set_active(true);
  m_StartLockTime = GetCurrentTime();
  m_EndLockTime = m_StartLockTime + static_cast<double>(m_LockTime) * 60.0;
  ShowFade(true);
  StartTimer();
}

void GameBlocker::StartTimer() {
  // One countdown at a time: a new lock replaces the running one.
  stop_routine(timer_);
  timer_ = start_routine("UpdateTimer", UpdateTimer());
}

void GameBlocker::ShowFade(bool _fade) {
  object().set_active(_fade);
  // The pause follows the panel: showing it twice takes one pause, hiding it
  // releases only the one it took.
  if (_fade == shown_) return;
  shown_ = _fade;
  FrameServices::Current().Pause(_fade, false);
}

// One essence per started minute and a half, counted in full minutes: 15 minutes cost 10, 14:59
// counts as 14 and also costs 10, and less than a minute costs 0.
int GameBlocker::PriceFor(int64_t _seconds) {
  const int64_t minutes = _seconds > 0 ? _seconds / 60 : 0;
  const float price = std::ceil(static_cast<float>(minutes) / 1.5f);
  // A saved lock may end thousands of years ahead: its price stops at the
  // largest int rather than leaving the range.
  constexpr float kAboveInt = 2147483648.0f;
  return price >= kAboveInt ? std::numeric_limits<int>::max() : static_cast<int>(price);
}

// Minutes are not split into hours: 545 seconds read "9:05" and 3725 read "62:05".
std::string GameBlocker::TimerText(int64_t _seconds) {
  if (_seconds < 0) _seconds = 0;
  const int64_t minutes = _seconds / 60;
  const int64_t seconds = _seconds % 60;
  return std::to_string(minutes) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

void GameBlocker::ShowTimeLeft() {
  // The whole time left, in whole seconds (a lock of an hour or more shows
  // and prices all of it).
  const double left = m_EndLockTime - GetCurrentTime();
  // The small addition keeps a rounding error such as 59.9999999 from showing as 59 seconds.
  const int64_t seconds = left > 0.0 ? static_cast<int64_t>(std::floor(left + 1e-6)) : 0;
  // Stored because UnlockForEssentials charges this value, so the player pays the price last
  // shown.
  m_UnlockPrise = PriceFor(seconds);
  if (engine::Text* price = m_BuyPriseView.get()) price->set_text(std::to_string(m_UnlockPrise));
  if (engine::Text* timer = m_TimerView.get()) timer->set_text(TimerText(seconds));
}

engine::Routine GameBlocker::UpdateTimer() {
  co_await CoroutineUtil::WaitForRealTime(1.0f);
  while (true) {
    ShowTimeLeft();
    if (!IsGameStillBlocked()) {
      // The routine ends by itself here, so its handle is dropped and a later StartTimer has
      // nothing old to stop.
      timer_.reset();
      ShowFade(false);
      co_return;
    }
    co_await CoroutineUtil::WaitForRealTime(1.0f);
  }
}

void GameBlocker::WatchVideo() {
  if (engine::Object* video = m_watchVideoButton.get()) video->set_active(false);
  AdsSystem* ads = AdsSystem::Instance();
  if (!ads) return;
  // The answer may arrive after the blocker is gone; the Ref then yields null and the callback
  // does nothing.
  engine::Ref<GameBlocker> self(this);
  // The 10 minutes come off only for a video watched to the end; otherwise
  // the button comes back for another try.
  ads->ShowAds2([self](bool finished) {
    GameBlocker* blocker = self.get();
    if (!blocker) return;
    if (finished) {
      // With less than 10 minutes left this puts the end in the past, and the next tick closes the
      // panel.
      blocker->m_EndLockTime -= 10.0 * 60.0;
      blocker->m_IsAdsWatched = true;
    } else if (engine::Object* video = blocker->m_watchVideoButton.get()) {
      video->set_active(true);
    }
  });
}

void GameBlocker::UnlockForEssentials() {
  // Only a running lock is paid for: a second press before the countdown's
  // next tick finds nothing to buy.
  if (!IsGameStillBlocked()) return;
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (gm->user.essence < m_UnlockPrise) {
    FrameServices::Current().OpenAlert(FrameServices::Current().GetLocalText("alert_03"));
    return;
  }
  gm->user.essence -= m_UnlockPrise;
  RemoveBlockNow();
}

// Resumes a loaded lock one frame later. It keeps the saved end time, where BlockGame would set a
// new one, and hides the video button if the video was already used.
engine::Routine GameBlocker::BlockGameWithDelay() {
  co_await engine::next_frame();
  ShowFade(true);
  if (m_IsAdsWatched)
    if (engine::Object* video = m_watchVideoButton.get()) video->set_active(false);
  StartTimer();
}

// Load looks up these tags by name and throws if one is missing, so a change here needs the same
// change there.
std::string GameBlocker::SaveOf(bool _with, double _start, double _end, bool _ads, int _lock) {
  std::string s = "\t<GameBlocker>\n";
  s += "\t\t<IsGameWithBlocker>" + platform::format_bool(_with) + "</IsGameWithBlocker>\n";
  s += "\t\t<StartLockTime>" + platform::format_datetime(_start) + "</StartLockTime>\n";
  s += "\t\t<EndLockTime>" + platform::format_datetime(_end) + "</EndLockTime>\n";
  s += "\t\t<IsAdsWatched>" + platform::format_bool(_ads) + "</IsAdsWatched>\n";
  s += "\t\t<LockTime>" + std::to_string(_lock) + "</LockTime>\n";
  s += "\t</GameBlocker>\n";
  return s;
}

std::string GameBlocker::Save() const {
  return SaveOf(m_IsGameWithBlocker, m_StartLockTime, m_EndLockTime, m_IsAdsWatched, m_LockTime);
}

// The same values that ResetToStart puts back; keep the two in step.
std::string GameBlocker::DefaultSave() { return SaveOf(true, 0.0, 0.0, false, 15); }

void GameBlocker::Load(const std::string& _text) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  const auto text_at = [&](const char* path) {
    pugi::xml_node node = platform::select_node(doc, path);
    if (!node) throw platform::Error(std::string("GameBlocker: missing ") + path);
    return platform::inner_text(node);
  };
  const bool with = platform::parse_bool(text_at("GameBlocker/IsGameWithBlocker"));
  const double start = platform::parse_datetime(text_at("GameBlocker/StartLockTime"));
  const double end = platform::parse_datetime(text_at("GameBlocker/EndLockTime"));
  const bool ads = platform::parse_bool(text_at("GameBlocker/IsAdsWatched"));
  const int lock = SaveBounds::AtLeast(platform::parse_int(text_at("GameBlocker/LockTime")), 0, 15, "GameBlocker <LockTime>");
  // Fields are assigned only after all five values have been read, so a missing tag throws without
  // leaving a half-loaded state.
  m_IsGameWithBlocker = with;
  m_StartLockTime = start;
  m_EndLockTime = end;
  m_IsAdsWatched = ads;
  m_LockTime = lock;
  if (IsGameStillBlocked()) {
    // Activates the object directly and not through ShowFade, so shown_ stays unchanged and the
    // ShowFade(true) in the delayed routine still takes the pause.
    object().set_active(true);
    start_routine("BlockGameWithDelay", BlockGameWithDelay());
  }
}

void GameBlocker::ResetToStart() {
  // Stopped first, since a pending delayed start would otherwise show the panel again on the next
  // frame.
  stop_routines("BlockGameWithDelay");
  stop_routine(timer_);
  timer_.reset();
  m_IsGameWithBlocker = true;
  m_StartLockTime = 0.0;
  m_EndLockTime = 0.0;
  m_IsAdsWatched = false;
  m_LockTime = 15;
  // Matches PriceFor for the full 15 minutes: 15 / 1.5 = 10.
  m_UnlockPrise = 10;
  ShowFade(false);
}
