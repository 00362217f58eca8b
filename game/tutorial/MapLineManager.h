// The map of the intro scene: lines that grow one after another along a tree
// of routes, points that light where they end, and two stars at the ends of
// two routes. When the creator star is lit the whole tree retracts towards
// its ends; when the spirit star's route has retracted, the map camera flies
// over the map and then takes the player's drag and tap (CameraControl).
//
// The tree (which line follows which, where the points and stars hang) is
// scene data. Every step here is paced on the monotonic real clock, tested
// once per frame: a change of the wall clock can neither stall nor rush the
// only way into the game.
#pragma once

#include <memory>
#include <vector>

#include "engine/line_renderer.h"
#include "engine/material.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/sprite_renderer.h"
#include "game/core/SingletonCrossScene.h"

class Anim_Line;
class AnimPoint;
class CameraControl;
class Creator_Anim;
class Spirit_Anim;
class WayPointsGroup;

// Real seconds between two steps of a line or a point: at most one a frame.
inline constexpr double kMapStepGap = 0.033;
// A star steps once a frame.
inline constexpr double kStarStepGap = 0.001;

class MapLineManager : public SingletonCrossScene<MapLineManager> {
 public:
  // Real seconds before the first point lights, and then before the first lines grow.
  static constexpr double kOpeningWait = 1.0;

  std::vector<engine::Ref<Anim_Line>> begin_anim;
  engine::Ref<AnimPoint> begin_point;
  // The map camera's paths; only the first is flown.
  std::vector<engine::Ref<WayPointsGroup>> wpgs;
  // Set in the scene for its own use (the dark lines' material and every point).
  std::shared_ptr<engine::Material> dark_line_mat;
  std::vector<engine::Ref<engine::Object>> points;
  // True for good once the spirit star's route has retracted.
  bool camera_active = false;
  engine::Ref<CameraControl> cam_control;

  // Draws the map. Runs once per scene load; a second call is refused.
  void StarAnimation();
  // Retracts the whole tree, from the first lines outward. Runs once.
  void StarAnimation2();
  // Flies the map camera along wpgs[0].
  void StartMoveCamera();
  void CamSetActive(bool _state);

  bool Started() const { return started_; }

 private:
  engine::Routine StartAnim();
  bool started_ = false;
  bool retracting_ = false;
};

// One line of the map, a two-point line renderer on its object.
class Anim_Line : public engine::Behaviour {
 public:
  // Progress per second of frame time, growing or retracting (0.075 × 110).
  static constexpr float kSpeed = 8.25f;

  engine::Ref<engine::LineRenderer> line;
  // Shown under the line once it has grown, and left when it retracts. Optional.
  engine::Ref<engine::LineRenderer> dark_line;
  engine::Vec3 start;
  engine::Vec3 end;
  // What continues from this line's end.
  std::vector<engine::Ref<Anim_Line>> end_anim;
  std::vector<engine::Ref<AnimPoint>> end_point;
  engine::Ref<Creator_Anim> star1;
  engine::Ref<Spirit_Anim> star2;

  // Finds its line and makes it invisible until it grows (both points at
  // the origin). Done at awake: the field `start` hides the start hook.
  void awake() override;

  // Grows from start to end, then lights what hangs on its end.
  void StartAnim();
  // Shrinks towards its end, then retracts what follows it.
  void StartAnim2();

 private:
  engine::Routine FadeOut();
  engine::Routine FadeOut2();
  engine::Routine Sweep(bool erase);
};

// One point of the map: a sprite and two child particle systems.
class AnimPoint : public engine::Behaviour {
 public:
  // Progress per second of frame time (0.1 × 50).
  static constexpr float kSpeed = 5.0f;
  // A dimmed point keeps this alpha.
  static constexpr float kDimmed = 0.8f;
  static constexpr float kSimulateAhead = 1.0f;

  engine::Ref<engine::SpriteRenderer> point;
  // The particle systems of the first and the second child.
  engine::Ref<engine::ParticleSystem> light;
  engine::Ref<engine::ParticleSystem> rays;

  void awake() override;
  // Hidden until it appears: white with alpha 0.
  void start() override;

  // Grows in and lights up.
  void StartAnim();
  // Dims to kDimmed; the first point (`_isBegin`) stays lit.
  void StartAnim2(bool _isBegin);

 private:
  engine::Routine FadeOut();
  engine::Routine FadeOut2(bool _isBegin);
  void SetAlpha(float alpha);
};

// What both stars share: the glow, its particles and the star shown when the
// glow is done.
class MapStar : public engine::Behaviour {
 public:
  static constexpr float kGlowStep = 0.05f;
  static constexpr float kSimulateAhead = 1.0f;

  // The glow: white, only its alpha changes.
  engine::Ref<engine::SpriteRenderer> light;
  engine::Ref<engine::ParticleSystem> explode;
  engine::Ref<engine::ParticleSystem> bright;
  engine::Ref<engine::Object> star;
  // The real-clock time (seconds since start-up) before which the next glow step may not run.
  double timeToShowNextElement = 0.0;

  // Lights the star.
  void StartAnim();

 protected:
  // The glow's last alpha, and what follows it.
  virtual float GlowEnd() const = 0;
  virtual void GlowDone() = 0;

 private:
  engine::Routine FadeOutLight();
};

// The creator star: its full glow retracts the whole tree.
class Creator_Anim : public MapStar {
 protected:
  float GlowEnd() const override { return 1.0f; }
  void GlowDone() override;
};

// The spirit star: its glow stops at half brightness.
class Spirit_Anim : public MapStar {
 protected:
  float GlowEnd() const override { return 0.5f; }
  void GlowDone() override {}
};
