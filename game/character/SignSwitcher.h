// The game-screen control that changes the current sign during the fight: a
// horizontal swipe across the middle of the screen moves to the previous or
// next sign (one per touch, wrapping at both ends), with a panel of the three
// large sign pictures faded in while the swipe runs. Owns save section 10.
#pragma once

#include <array>
#include <string>

#include "engine/canvas.h"
#include "engine/graphic.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/text.h"

class SignSwitcher : public engine::Behaviour {
 public:
  static constexpr int kSigns = 3;

  engine::Vec2 start_mouse_pos;
  float multiple = 0.0f;
  float fix_for_mouse = 0.0f;
  bool mouse_over = false;
  int curent_value = 0;
  int slots_count = 3;
  std::array<engine::Ref<engine::Image>, 3> slots;
  std::array<engine::SpritePtr, 3> sprites;
  std::array<engine::Ref<engine::Image>, 3> miniatures;
  std::array<engine::SpritePtr, 3> min_miniatures;
  engine::Ref<engine::Image> cur_sign_img;
  std::array<engine::Ref<engine::Text>, 2> texts;
  engine::Ref<engine::CanvasGroup> sign_switcher;
  std::array<engine::Ref<engine::RectTransform>, 3> slots_pos;
  std::array<engine::Vec3, 3> slots_positions{};
  bool image_cycled = true;
  int notEnded = 0;
  int load_type = 0;
  int gesture_size = 0;
  float screen_width_fix = 0.0f;
  int first_touch = -1;
  bool block_next_swipe = false;
  bool fix_start_swipe = false;
  bool isAnim = false;
  bool fadeIn = false;

  void Init();
  void update() override;
  void SwitchSign(int _id);
  void SwitchMiniature();
  // The current sign's name on the game screen and the switcher, in the language in use.
  void ShowSignName();
  void Fade(bool _active);
  engine::Routine AnimFade(bool _reverse);
  engine::Routine DelayedAnim(bool _reverse);
  void OnMouseOut();
  std::string Save() const;
  // A saved value outside 0..2 reads as 0. The sign is applied here only once
  // Init has run (the managers it calls are up); Init applies it otherwise.
  void Load(const std::string& _text);

 private:
  void SwipePrevious(engine::Vec2 p, bool tracked);
  void SwipeNext(engine::Vec2 p, bool tracked);
  void EndGesture();
  void ResetSlots();
  void MoveSlot(int i, int towards, float t);
  void SetSlotAlpha(int i, float a);
  float SlotAlpha(int i) const;
  void GiveSlotSign(int i, int sign);
  void SetNowSignSwitch(bool value);
  bool initialised_ = false;
};
