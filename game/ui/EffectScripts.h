// Small behaviours that animate their own objects: the claw scratches, a
// blinking image, a bouncing label, a material blend, a flip-book texture
// animator, particles that play on while paused, a floating object, a delayed
// reveal and a spinner. Game-time effects stand still while the game is
// paused; real-time ones go on.
#pragma once

#include <vector>

#include "engine/graphic.h"
#include "engine/material.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/projector.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"

class ClawsEffect : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> m_Claws;
  engine::Ref<engine::Image> m_Claws2;
  engine::RoutineHandle m_CoroutineFillImage;
  engine::RoutineHandle m_CoroutineFadeByAlfa;

  void ShowClawsEffect();
  void StopClawsEffect();
  void ClearFillAmount();
  void SetRandomPosition();
  void on_enable() override { ClearFillAmount(); }

 private:
  engine::Routine FillImage();
  engine::Routine FadeByAlfa();
};

class SpriteBlink : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> img;
  float speed = 0.005f;
  void on_enable() override;
  void on_disable() override { stop_routines("Anim"); }

 private:
  engine::Routine Anim();
};

class TextBounce : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> label;
  int min_size = 0;
  int max_size = 10;
  engine::Color start_color;
  void start() override;
  void SetText(const std::string& _text);
  void StartAnim();

 private:
  engine::Routine Anim();
};

class texture_blend : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> Rose;
  float alpha = 0.0f;
  float hide_speed = 0.07f;
  void update() override;

 private:
  engine::Routine rose_hide();
};

class UVTextureAnimator3 : public engine::Behaviour {
 public:
  std::vector<engine::MaterialPtr> AnimatedMaterialsNotInstance;
  int Rows = 4;
  int Columns = 4;
  float Fps = 20.0f;
  int OffsetMat = 0;
  engine::Vec2 SelfTiling{0.0f, 0.0f};
  bool IsLoop = true;
  bool IsReverse = false;
  bool IsRandomOffsetForInctance = false;
  bool IsBump = false;
  bool IsHeight = false;
  bool IsCutOut = false;
  bool isInizialised = false;
  int index = 0;
  int count = 0;
  int allCount = 0;
  float deltaFps = 0.0f;
  bool isVisible = false;
  bool isCorutineStarted = false;
  // The renderer whose material is animated (a sprite renderer here).
  engine::Ref<engine::SpriteRenderer> currentRenderer;
  engine::MaterialPtr instanceMaterial;

  void start() override;
  void on_enable() override;
  void on_disable() override;
  void OnBecameVisible();
  void OnBecameInvisible();
  void SetInstanceMaterial(engine::MaterialPtr mat, engine::Vec2 offsetMat);
  // The material that the frames are written to: the instance, else the renderer's.
  engine::Material* TargetMaterial() const;

 private:
  void InitMaterial();
  void InitDefaultVariables();
  void UpdateFrame();
  engine::Vec2 FrameOffset(int frame) const;
  void SetOffset(engine::Material& m, engine::Vec2 offset) const;
  void SetScale(engine::Material& m, engine::Vec2 scale) const;
  engine::Routine UpdateCorutine();
  engine::Routine AnimShieldFade(bool reverse);
};

class UnscaledTimeParticle : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> prt;
  void awake() override;
  void on_enable() override;
  void update() override;
};

class AsteroidBehaviour : public engine::Behaviour {
 public:
  engine::Vec3 start_pos;
  engine::Vec3 start_rotate;
  void awake() override;
  void start() override;

 private:
  engine::Routine RandRotate();
};

class ShowContent : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> m_Content;
  float delay = 0.0f;
  void on_enable() override;
  void on_disable() override;

 private:
  engine::Routine Reveal();
};

class UIRotate : public engine::Behaviour {
 public:
  void start() override;
};

class DropdownControl : public engine::Behaviour {};
class Scrollview : public engine::Behaviour {};
