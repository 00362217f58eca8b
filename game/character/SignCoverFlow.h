// The carousel of the Sign panel: three large sign pictures, the shown
// sign's title and its list of accumulated bonuses. Dragging or the buttons
// turn it; looking does not change the fight's sign.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "game/character/GiftParam.h"
#include "game/character/OrderedMap.h"
#include "game/character/RPGCharacteristicMask.h"

class UISignView : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::CanvasGroup> alpha_control;
  void SetAlpha(float _alpha) {
    if (auto* g = alpha_control.get()) g->alpha = _alpha;
  }
  float Alpha() const { return alpha_control ? alpha_control->alpha : 0.0f; }
  void BlockRaycast(bool _block) {
    if (auto* g = alpha_control.get()) g->blocks_raycasts = _block;
  }
};

class SignParamRow : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Text> name;
  engine::Ref<engine::RectTransform> val_rect;
  engine::Ref<engine::Text> val;
  void Init(const std::string& _name, const std::string& _val, int _type);
  void SetPos(float _pos);
};

class SignInfo : public RPGCharacteristicMask {
 public:
  int id = 0;
};

class SignCoverFlow : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> params_conteiner;
  engine::Template param_row_prefab;
  engine::Vec2 start_mouse_pos;
  float multiple = 0.0f;
  float fix_for_mouse = 0.0f;
  bool now_sliding = false;
  bool mouse_over = false;
  int curent_value = 0;
  int slots_count = 3;
  std::array<engine::Ref<UISignView>, 3> slots;
  std::array<engine::Ref<engine::RectTransform>, 3> slots_pos;
  std::array<engine::Vec3, 3> slots_positions{};
  bool image_cycled = true;
  int notEnded = 0;
  std::vector<engine::Ref<SignParamRow>> pool;
  int first_touch = -1;

  void start() override;
  // The start-up layout that depends on the onboarding state (the magic sign
  // shown and the carousel locked below state 15), once the save has been
  // read; then the first redraw. Called at start and until it has run.
  void Init();
  void update() override;
  // Redraws whenever its panel is shown, so the rows are never stale or empty.
  void on_enable() override;
  void Next();
  void Preview();
  void RedrawParams();
  void GenerateParamText(const OrderedMap<std::string, GiftParam>& _sign_pars);
  void OnMouseOut();

 private:
  void Home();
  void StepNextNow();
  void TurnRight();
  void TurnLeft();
  void MoveSlot(int i, int towards, float t);
  engine::Routine NextAnim();
  engine::Routine PreviewAnim();
  static bool SaveRead();
  bool started_ = false;
  bool layout_done_ = false;
};
