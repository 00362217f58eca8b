// Progress bars of two layers: the leading layer jumps to a new value, the
// trailing layer follows it from the old value, so a change leaves a trail.
#pragma once

#include <string>

#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/routine.h"
#include "engine/text.h"

// One layer: a fraction drawn as an image's fill amount (type 0) or as the
// width of a rectangle (type 1).
class PBControl : public engine::Behaviour {
 public:
  int type = 0;
  engine::Ref<engine::RectTransform> foreground_rect;
  engine::Ref<engine::Image> foreground_image;
  float cur_value = 0.0f;
  engine::Ref<engine::RectTransform> rect;
  engine::Vec2 foreground_size;
  bool init = false;

  float fillAmount() const { return cur_value; }
  // Clamped to 0..1, then drawn.
  void fillAmount(float value);
  void SetProgress();
};

class ProgressBarControl : public engine::Behaviour {
 public:
  engine::Ref<PBControl> foreground_1;
  engine::Ref<PBControl> foreground_2;
  engine::Ref<engine::Text> label;
  float old_value = -1.0f;
  float value = -1.0f;
  bool isAnim = false;

  // The trailing layer follows on game time (0.02 s steps).
  void SetValue(float _value, bool _anim);
  // The same on real time (0.01 s steps), so it plays while the game is paused.
  void SetValue2(float _value, bool _anim);
  void ControlInit(float _value);
  void SetText(const std::string& _text);

  // A bar set while hidden shows its newest value when it is shown again.
  void on_enable() override;
  // A bar hidden mid-trail is no longer busy (its routine ended with it).
  void on_disable() override;

 private:
  void Set(float _value, bool _anim, bool real_time);
  engine::Routine ProgressAnim();
  engine::Routine ProgressAnim2();
  engine::Routine Trail(bool real_time);
};
