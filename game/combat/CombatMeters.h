// Three widgets of the fight screen that animate what the battle manager
// reports: the combo label, the enemy bar frame and the player's flames.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/graphic.h"
#include "engine/material.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/text.h"

// The combo label: slides in when the multiplier rises, holds 1 s and slides
// out; a rise during the slide pulses it (size and red). Game time.
class ComboControl : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> position;
  engine::Ref<engine::Text> label;
  engine::Vec3 start_pos{-350.0f, 35.0f, 0.0f};
  engine::Vec3 end_pos{0.0f, 35.0f, 0.0f};
  bool isAnim = false;
  float delta = 0.0f;
  float mult = 0.1f;

  void start() override;
  void SetText(const std::string& _text, bool _init);
  engine::Routine ProgressAnim();
  engine::Routine SecondAnim();
};

// The frame around the enemy's bars: opens (fade in, then spread) when an
// enemy is drawn and closes (shrink, then fade out) when it dies. Game time.
class EnemyHPControl : public engine::Behaviour {
 public:
  std::array<engine::Ref<engine::RectTransform>, 2> decors;
  engine::Ref<engine::RectTransform> bg;
  engine::Ref<engine::CanvasGroup> obj;
  std::vector<engine::Ref<engine::Graphic>> objs;
  // The self-detonation countdown bar.
  engine::Ref<engine::Object> m_timer;

  void start() override;
  void Open();
  void Close();
  engine::Routine Anim(bool _reverse);
  // The frame's shape at progress `d`: 1 closed (ends at +-80, width 170),
  // 0 open (ends at +-307, width 614).
  void SetShape(float d);

 private:
  // Every graphic of `objs` to `alpha` in 0.1 s of game time.
  void FadeObjs(float alpha);
  void SetFrameAlpha(float alpha);
};

// The flames on the player's side: calm blue, orange and burning down step by
// step while the fury runs.
class UserFireController : public engine::Behaviour {
 public:
  // Element 0: the flame material, tinted through "_TintColor".
  std::vector<engine::MaterialPtr> materials;
  // Elements 0 and 1; the start lifetime of element 1 is the flame's height.
  std::vector<engine::Ref<engine::ParticleSystem>> particles;
  float fury_steps = 0.0f;
  float min_size = 0.0f;
  float max_size = 0.0f;
  engine::Color start;
  float count_steps = 0.0f;

  // The start look (the field `start` takes the hook's usual name).
  void awake() override;
  void StartFury(float steps);
  void SetStep();
  void StopFury();
  engine::Routine StartFuryAnim();

 private:
  void SetTint(engine::Color color);
  // The start lifetime of particle system 1.
  void SetLifetime(float lifetime);
  void PlayParticles();
  engine::RoutineHandle fury_anim_;
};
