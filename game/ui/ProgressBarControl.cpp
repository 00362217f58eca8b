/*
 * Draws a fraction in two layers and lets the second follow the first. Set puts the new value on
 * the first layer at once and starts Trail, which moves the second from old_value to value; isAnim
 * allows one trail at a time. A difference left by a hidden bar is settled in on_enable.
 */
#include "game/ui/ProgressBarControl.h"

#include <algorithm>

#include "game/core/CoroutineUtil.h"

void PBControl::fillAmount(float value) {
  cur_value = std::clamp(value, 0.0f, 1.0f);
  SetProgress();
}

void PBControl::SetProgress() {
  if (type == 0) {
    if (engine::Image* image = foreground_image.get()) image->set_fill_amount(cur_value);
  } else if (type == 1) {
    if (engine::RectTransform* r = foreground_rect.get())
      r->set_size_delta({foreground_size.x * cur_value, foreground_size.y});
  }
}

void ProgressBarControl::ControlInit(float _value) {
  old_value = _value;
  value = _value;
  if (foreground_1) foreground_1->fillAmount(_value);
  if (foreground_2) foreground_2->fillAmount(_value);
}

void ProgressBarControl::SetText(const std::string& _text) {
  if (label) label->set_text(_text);
}

void ProgressBarControl::SetValue(float _value, bool _anim) { Set(_value, _anim, false); }
void ProgressBarControl::SetValue2(float _value, bool _anim) { Set(_value, _anim, true); }

void ProgressBarControl::Set(float _value, bool _anim, bool real_time) {
  if (!_anim) {
    ControlInit(_value);
    return;
  }
  // A negative old_value means no value was set yet; both layers then start at the new value and
  // the trail has no distance to cover.
  if (old_value < 0.0f) ControlInit(_value);
  value = _value;
  if (foreground_1) foreground_1->fillAmount(_value);
  if (!isAnim && object().active_in_hierarchy()) start_routine(real_time ? ProgressAnim2() : ProgressAnim());
}

engine::Routine ProgressBarControl::ProgressAnim() { return Trail(false); }
engine::Routine ProgressBarControl::ProgressAnim2() { return Trail(true); }

// Both clocks take about 0.2 s: 20 steps of 0.01 s or 10 of 0.02 s. value is read anew at each
// step, so a value set mid-trail redirects the running trail. From 1.0 to 0.4 on game time, the
// first step draws 0.4 + 0.9 * 0.6 = 0.94.
engine::Routine ProgressBarControl::Trail(bool real_time) {
  isAnim = true;
  float delta = 1.0f;
  const float step = real_time ? 0.05f : 0.1f;
  if (foreground_2 && foreground_2->object().active_in_hierarchy()) {
    do {
      if (real_time)
        co_await CoroutineUtil::WaitForRealTime(0.01f);
      else
        co_await engine::seconds(0.02);
      delta -= step;
      if (foreground_2) foreground_2->fillAmount(value + delta * (old_value - value));
    } while (delta > 0.001f);
  }
  old_value = value;
  isAnim = false;
}

void ProgressBarControl::on_enable() {
  if (!isAnim && value >= 0.0f && old_value != value) ControlInit(value);
}

void ProgressBarControl::on_disable() { isAnim = false; }
