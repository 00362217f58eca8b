// The scripts on the tutorial's hint objects: pulsing pointers and fingers
// (on real time, so they move while the game is paused) and two scripts that
// chain hints. Each animation starts anew every time its object is shown.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/routine.h"

// A pointer sliding between point1 (anchored) and point2 (world), 0.4 s a leg.
class TutAnimArrow : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> tap_obj;
  engine::Vec3 point1{};
  engine::Vec3 point2{};
  void on_enable() override;
};

// Two fingers tapping fast, 0.3 s a leg.
class TutAnimFastTap : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> tap_obj;
  engine::Ref<engine::Object> tap_obj2;
  void on_enable() override;
};

// A finger that presses and holds: slides down in 0.4 s of real time, rests
// 1.5 s of game time, jumps back up.
class TutAnimHold : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> tap_obj;
  void on_enable() override;
  void Stage_01();
  void Stage_02();

 private:
  engine::Routine Delay();
};

// A finger swiping, 2 s, from the start again.
class TutAnimSwipe : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> tap_obj;
  void on_enable() override;
};

// On hint 5 only: hiding it shows the next tab hint (6 at stages 5..9, 7 from
// stage 11). The manager never hides hints at teardown, so nothing chains then.
class ShowNextAnimation : public engine::Behaviour {
 public:
  bool m_activateOnDisable = false;
  void on_disable() override;
};

// An arrow and a glow 10 s of real time after the object shows, while the
// level-completion achievement stands below tier 0, level 3.
class ShowSpecialTutorial : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> m_Arrow;
  engine::Ref<engine::Object> m_glowEffect;
  void on_enable() override;
  void on_disable() override;

 private:
  engine::Routine ShowSpecialTutorialWithDelay();
};
