// The desktop stand-in's "video": a full-screen window over the game with a
// countdown and a skip button. Lives in the boot scene and presents for the
// desktop rewarded-video service while it lives.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/text.h"
#include "platform/ads.h"

namespace scenes {

class VideoOverlay : public engine::Behaviour, public platform::VideoPresenter {
 public:
  void awake() override;
  void on_destroy() override;

  void open(const std::string& placement, double duration_seconds) override;
  void progress(double remaining_seconds) override;
  void close() override;

  bool is_open() const { return static_cast<bool>(window_); }

 private:
  engine::Ref<engine::Object> window_;
  engine::Ref<engine::Text> countdown_;
};

}  // namespace scenes
