// Tells the player that an achievement target was reached: the glow on the
// achievement button, a banner that slides in from the side and back, and
// the green marker on the miracle tab. The local-notification operations do
// nothing in this game; their two values are kept in the save section
// "InGameNoticeManager".
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/routine.h"
#include "game/core/SingletonCrossScene.h"

class InGameNoticeManager : public SingletonCrossScene<InGameNoticeManager> {
 public:
  // The banner moves by this much per step, one step each 0.005 s of real time.
  static constexpr float kStep = 0.1f;
  static constexpr float kStepWait = 0.005f;
  static constexpr float kHold = 3.0f;

  engine::Ref<engine::Object> achiv_btn_glow;
  engine::Ref<engine::RectTransform> position;
  engine::Vec3 start_pos{600.0f, 100.0f, 0.0f};
  engine::Vec3 end_pos{0.0f, 100.0f, 0.0f};
  bool token_sent = false;
  std::string m_hex_token;

  void start() override;

  // An achievement target was reached: the glow, the banner (a notice while
  // one runs starts the banner over) and the green marker on tab 1.
  void RunNotification();
  // The achievement button: the glow goes and is not remembered.
  void HideAchivGlow();
  void ShowAchivGlow();
  // Whether the banner is on its way.
  bool BannerRunning() const { return is_running(banner_); }

  void RegisterDeviceForNotifications() {}
  bool isRegistered() const { return false; }
  void AddSchedule(int /*_id*/, int /*_id_i_inv*/) {}
  void RemoveSchedule(int /*_id_inv*/) {}

  // The save section "InGameNoticeManager".
  std::string Save() const;
  // An element that is not well formed or a token_sent that is not a boolean
  // throws platform::Error, and nothing is changed.
  void Load(const std::string& _text);
  void ResetToStart();

 private:
  engine::Routine ProgressAnim();
  void PlaceBanner(float _fraction);
  engine::RoutineHandle banner_;
};
