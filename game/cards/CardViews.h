// The card widget and the bestiary card's two companions: the detail view
// (zoom on a tap, turn while zoomed, settle face up or face down) and the
// back side with the monster's name and description.
#pragma once

#include <cstdint>
#include <string>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/event_system.h"
#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/text.h"

struct MonstersDescription;
class UIDetailCardView;

// The back of a bestiary card; drawn over the front once the card has turned
// past about 89 degrees.
class UIBackSideCardView : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Text> descr;
  // The scrolling content that holds the description (may be empty).
  engine::Ref<engine::RectTransform> m_ContentRect;
  int32_t m_SiblingIndex = 0;

  void awake() override;
  void SetMonsterDiscription(const MonstersDescription* description);
  void ShowBackSide(bool _show);
  // The content's height for a description of that many UTF-16 code units.
  static float ContentHeight(size_t _code_units);
};

// The card widget: picture, name, description and the opacity of the whole
// card, and the moves between places in the hand.
class UICardView : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Image> illustration;
  engine::Ref<engine::CanvasGroup> alpha_control;
  engine::Ref<UIDetailCardView> m_DetailView;
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Text> descr;
  // The inventory index ChangeCard last showed (-1: none).
  int32_t id_in_inventory = -1;

  static constexpr float kMoveSeconds = 0.2f;

  void awake() override;
  void SetAlpha(float _alpha);
  float Alpha() const;
  void SetIllustrtion(engine::SpritePtr _sprite);
  void SetName(const std::string& _name);
  void SetDescr(const std::string& _descr);
  // Kept for callers that pass a pose; the card stays where it is.
  void SetTransform(engine::Vec3) {}
  void ChangeCard(int _id);
  // From the start pose to the end pose (Euler degrees) in 0.2 s of game time.
  void ChangePosInArm(engine::Vec3 _start_pos, engine::Vec3 _end_pos, engine::Vec3 _start_rot, engine::Vec3 _end_rot);
  void CorrectPosInArm(engine::Vec3 _end_pos, engine::Vec3 _end_rot);
  void RevertPos(engine::Vec3 _start_pos);
};

// Zooms a card towards the viewer on a tap; while zoomed a drag turns it about
// its vertical axis and the release lets it settle face up or face down.
class UIDetailCardView : public engine::Behaviour, public engine::PointerHandler {
 public:
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Text> descr;
  engine::Vec3 m_lastMousePos;
  bool m_WasDraged = false;
  bool m_IsDitailed = false;
  engine::Ref<engine::Object> fade;
  bool m_IsRotated = false;
  engine::RoutineHandle currentCoroutine;
  // The busy flag: a zoom, unzoom or settle runs.
  bool m_coroutineIsActive = false;
  engine::Quat rotation;
  int32_t m_SiblingIndex = 0;
  engine::Ref<UIBackSideCardView> m_BackSide;
  // Where a full zoom carries the card on the canvas, from its rest place
  // (scene setting): a card low on the screen comes up to its middle
  // instead of growing off its edge.
  engine::Vec2 zoom_offset;

  static constexpr float kZoomDepth = 400.0f;
  static constexpr float kZoomStep = 40.0f;
  static constexpr float kDegreesPerPixel = 3.89f;

  void awake() override;
  void on_disable() override;

  void on_pointer_down(const engine::PointerEvent& ev) override;
  void on_drag(const engine::PointerEvent& ev) override;
  void on_pointer_up(const engine::PointerEvent& ev) override;
  bool wants_drag() const override { return true; }

  // The pointer's three events, in screen pixels (the engine's handlers call them).
  void PointerDown(engine::Vec2 _pos);
  void PointerDrag(engine::Vec2 _pos);
  void PointerUp();

  void CheckBackSide();
  // Turns the card about its own vertical axis.
  void Turn(float _degrees);
  // The turn's angle in angle-axis form, 0..360 degrees, as composed.
  float Angle() const;
  float RotationY() const;
  // Ends a zoom, unzoom or settle at once where it was heading (leaving the
  // panel while one runs).
  void Complete();

  engine::Routine ShowDetail();
  engine::Routine HideDetail();
  engine::Routine AutoRotate();

 private:
  float LocalZ() const;
  void SetLocalZ(float _z);
  void SnapTo(float _degrees);
  // The face the running settle heads for (0 or 180 degrees).
  float settle_target_ = 0.0f;
  engine::Vec3 rest_pos_;
  bool settling_ = false;
};
