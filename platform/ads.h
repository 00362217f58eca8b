// Rewarded videos. A show's result (finished, skipped or failed) is always
// delivered by poll() on the main thread in a frame after the one that asked
// for the video, never inside show(). poll() runs once per frame with the
// platform events, given the real clock (videos ignore the game's time scale).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class ShowResult { finished, skipped, failed };

const char* to_string(ShowResult result);

using ShowCallback = std::function<void(ShowResult)>;

class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  virtual bool is_supported() const = 0;
  virtual bool is_initialized() const = 0;
  virtual void initialize(const std::string& game_id, bool test_mode) = 0;
  // Shows the placement's video; `on_result` runs in a later poll().
  virtual void show(const std::string& placement, ShowCallback on_result) = 0;
  virtual bool is_showing() const = 0;
  virtual void poll(double now_real) = 0;

 protected:
  // Results wait here for the next poll().
  struct Pending {
    ShowCallback callback;
    ShowResult result;
    unsigned long long queued_at;  // the poll count when it was queued
  };
  void queue_result(ShowCallback callback, ShowResult result);
  // Delivers what is queued; call last in poll(). Results queued while the
  // callbacks run wait for the next poll.
  void deliver_results();

 private:
  std::deque<Pending> pending_;
  unsigned long long polls_ = 0;
};

// What draws the desktop stand-in's "video": a window over the game with a
// countdown and a skip button that calls DesktopRewardedVideos::skip().
class VideoPresenter {
 public:
  virtual ~VideoPresenter() = default;
  virtual void open(const std::string& placement, double duration_seconds) = 0;
  virtual void progress(double remaining_seconds) = 0;
  virtual void close() = 0;
};

// The desktop stand-in: a video of kVideoSeconds of real time that can be
// skipped. Shows before initialize() fail; a show while one runs fails.
class DesktopRewardedVideos final : public RewardedVideoService {
 public:
  static constexpr double kVideoSeconds = 5.0;

  bool is_supported() const override { return true; }
  bool is_initialized() const override { return initialized_; }
  void initialize(const std::string& game_id, bool test_mode) override;
  void show(const std::string& placement, ShowCallback on_result) override;
  bool is_showing() const override { return showing_; }
  void poll(double now_real) override;

  // The skip button: the running video ends as skipped.
  void skip();
  // nullptr: nothing is drawn (the video still runs on its timer).
  void set_presenter(VideoPresenter* presenter) { presenter_ = presenter; }
  bool test_mode() const { return test_mode_; }

 private:
  void end(ShowResult result);

  VideoPresenter* presenter_ = nullptr;
  bool initialized_ = false;
  bool test_mode_ = false;
  bool showing_ = false;
  bool started_ = false;   // its clock started in the first poll after show()
  bool skip_requested_ = false;
  double started_at_ = 0.0;
  std::string placement_;
  ShowCallback callback_;
};

// A test double: each show takes the next scripted result (or the default)
// and delivers it in the next poll.
class ScriptedRewardedVideos final : public RewardedVideoService {
 public:
  bool is_supported() const override { return supported; }
  bool is_initialized() const override { return initialized_; }
  void initialize(const std::string& game_id, bool test_mode) override;
  void show(const std::string& placement, ShowCallback on_result) override;
  bool is_showing() const override { return false; }
  void poll(double now_real) override;

  void script(ShowResult result) { script_.push_back(result); }

  bool supported = true;
  ShowResult default_result = ShowResult::finished;
  int initialize_calls = 0;
  std::string game_id;
  bool test_mode = false;
  std::vector<std::string> shows;  // placements, in order

 private:
  bool initialized_ = false;
  std::deque<ShowResult> script_;
};

// The service the game uses: a process-wide DesktopRewardedVideos unless one is installed.
RewardedVideoService& rewarded_videos();
// nullptr restores the default.
void set_rewarded_videos(RewardedVideoService* service);

}  // namespace platform
