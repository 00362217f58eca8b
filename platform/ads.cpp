/*
 * Defers video results to a poll and chooses which service the game gets. A show that cannot start
 * queues a failure, while one that starts runs until a later poll() ends it; both routes pass
 * through queue_result(). The desktop service changes state only when polled: show() and skip()
 * set flags, which poll() reads together with the clock before deliver_results() runs the
 * callbacks.
 */
#include "platform/ads.h"

#include "platform/log.h"

namespace platform {
namespace {

RewardedVideoService*& installed_service() {
  static RewardedVideoService* service = nullptr;
  return service;
}

}  // namespace

const char* to_string(ShowResult result) {
  switch (result) {
    case ShowResult::finished: return "finished";
    case ShowResult::skipped: return "skipped";
    case ShowResult::failed: return "failed";
  }
  return "?";
}

void RewardedVideoService::queue_result(ShowCallback callback, ShowResult result) {
  pending_.push_back({std::move(callback), result, polls_});
}

// With polls_ at 4, a result queued between polls, or by end() earlier in this poll, is stamped 4;
// the count becomes 5 and 4 < 5 lets it out. One queued by a callback is stamped 5, which stops
// the loop until the next poll.
void RewardedVideoService::deliver_results() {
  unsigned long long now = ++polls_;
  // Everything queued before this poll began or by it; a result that a
  // callback queues (a new show from a handler) waits for the next poll.
  while (!pending_.empty() && pending_.front().queued_at < now) {
    // Leaves the queue before its callback runs, so a handler that throws is not called again.
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    if (!p.callback) continue;
    try {
      p.callback(p.result);
    } catch (const std::exception& e) {
      log_error(std::string("exception in a video result handler: ") + e.what());
    }
  }
}

// ---------------------------------------------------------------- desktop stand-in

void DesktopRewardedVideos::initialize(const std::string& game_id, bool test_mode) {
  if (game_id.empty()) {
    log_warning("rewarded videos: no game identifier; not initialised");
    return;
  }
  initialized_ = true;
  test_mode_ = test_mode;
}

void DesktopRewardedVideos::show(const std::string& placement, ShowCallback on_result) {
  if (!initialized_) {
    log_warning("rewarded videos: show before initialisation");
    queue_result(std::move(on_result), ShowResult::failed);
    return;
  }
  if (showing_) {
    queue_result(std::move(on_result), ShowResult::failed);
    return;
  }
  showing_ = true;
  started_ = false;
  skip_requested_ = false;
  placement_ = placement;
  callback_ = std::move(on_result);
  if (presenter_) presenter_->open(placement_, kVideoSeconds);
}

void DesktopRewardedVideos::skip() {
  if (showing_) skip_requested_ = true;
}

void DesktopRewardedVideos::end(ShowResult result) {
  showing_ = false;
  if (presenter_) presenter_->close();
  queue_result(std::move(callback_), result);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  callback_ = nullptr;
}

void DesktopRewardedVideos::poll(double now_real) {
  // Advance the video first, so that a video ending now reports in this poll.
  if (showing_) {
    if (!started_) {
      started_ = true;
      started_at_ = now_real;
    }
    // If the first poll comes at 100.0, 103.5 leaves 1.5 seconds and 105.0 leaves 0, which
    // finishes the video. A skip is tested first and wins even when the time is up.
    double remaining = kVideoSeconds - (now_real - started_at_);
    if (skip_requested_)
      end(ShowResult::skipped);
    else if (remaining <= 0.0)
      end(ShowResult::finished);
    else if (presenter_)
      presenter_->progress(remaining);
  }
  deliver_results();
}

// ---------------------------------------------------------------- test double

void ScriptedRewardedVideos::initialize(const std::string& id, bool test) {
  ++initialize_calls;
  game_id = id;
  test_mode = test;
  initialized_ = true;
}

void ScriptedRewardedVideos::show(const std::string& placement, ShowCallback on_result) {
  shows.push_back(placement);
  ShowResult result = default_result;
  if (!script_.empty()) {
    result = script_.front();
    script_.pop_front();
  }
  queue_result(std::move(on_result), result);
}

void ScriptedRewardedVideos::poll(double) { deliver_results(); }

RewardedVideoService& rewarded_videos() {
  if (RewardedVideoService* service = installed_service()) return *service;
  static DesktopRewardedVideos default_service;
  return default_service;
}

// The pointer is not owned, so the service must outlive its installation. Results already queued
// stay with the service that queued them.
void set_rewarded_videos(RewardedVideoService* service) { installed_service() = service; }

}  // namespace platform
