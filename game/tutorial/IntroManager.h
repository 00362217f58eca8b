// The intro of the scene "IntroMap": a wisp rises in three phases while the
// land fades in and out, the clouds fade in and the sky turns from black to a
// deep blue (IntroManager), and four lines of text appear one after another
// (TextSequence), after which the map draws itself (MapLineManager). Both
// start with the scene and run side by side; neither knows the other.
//
// Both advance in steps: a step waits 0.05 s of game time and then adds the
// last frame's scaled duration, times a phase factor, to its progress.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/graphic.h"
#include "engine/material.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"

class MapLineManager;
class WayPointActor;

class IntroManager : public engine::Behaviour {
 public:
  static constexpr double kFirstWait = 8.0;
  static constexpr double kStepWait = 0.05;
  static constexpr float kLandAlpha = 0.7f;
  static constexpr float kPhaseBFactor = 0.75f;
  // The wisp's local positions at the start and the end of each phase.
  static constexpr engine::Vec3 kWispStart{0.0f, -20.0f, -17.02f};
  static constexpr engine::Vec3 kWispAfterA{0.0f, -14.0f, -17.02f};
  static constexpr engine::Vec3 kWispAfterB{0.0f, -4.0f, -17.02f};
  static constexpr engine::Vec3 kWispAfterC{-4.09f, -2.98f, -14.75f};
  static constexpr engine::Color kSkyStart{0.0f, 0.0f, 0.0f, 1.0f};
  static constexpr engine::Color kSkyEnd{0.0f, 0.0588f, 0.149f, 0.0196f};

  engine::Ref<engine::Object> wisp;
  // Its float "_Blend" cross-fades the wisp's face.
  std::shared_ptr<engine::Material> face;
  engine::Ref<engine::SpriteRenderer> land;
  engine::Ref<engine::SpriteRenderer> cloud;
  engine::Ref<WayPointActor> camera_actor;
  // The small wisps released at the end.
  std::vector<engine::Ref<WayPointActor>> wisps;
  engine::Ref<engine::Object> stars;
  // The camera on camera_actor's object, looked up at start.
  engine::Ref<engine::Camera> cam;

  void start() override;
  // Shows each small wisp and starts its flight, in order.
  void PlayWisps();

 private:
  engine::Routine Anim();
  void PhaseA(float d);
  void PhaseB(float d);
  void PhaseC(float d);
  void SetWisp(engine::Vec3 from, engine::Vec3 to, float d);
  static void SetAlpha(engine::SpriteRenderer* sprite, float alpha);
};

class TextSequence : public engine::Behaviour {
 public:
  static constexpr int kLineCount = 4;
  // The lines' keys in the language files, in order.
  static constexpr const char* kLineKeys[kLineCount] = {"intro_line_0", "intro_line_1", "intro_line_2",
                                                        "intro_line_3"};
  static constexpr double kFirstWait = 2.0;
  static constexpr double kStepWait = 0.05;
  static constexpr double kFirstHold = 3.0;
  static constexpr double kEmptyHold = 4.0;
  static constexpr float kMinHold = 3.0f;
  static constexpr float kHoldPerChar = 0.16f;
  static constexpr float kFadeOut = 0.5f;  // real seconds

  int cur_num = 0;
  std::vector<std::string> texts;
  // The text widget on the same object, looked up at start.
  engine::Ref<engine::Text> label;
  // The backdrop behind the text, placed by the scene.
  engine::Ref<engine::Image> bg;
  engine::Ref<MapLineManager> map;

  void start() override;

  // How long a line stands: max(3, 0.16 × its length in UTF-16 units).
  static float HoldTime(const std::string& line);

 private:
  engine::Routine SwitchText();
  void SetAlpha(float alpha);
  void Show(int index);
};
