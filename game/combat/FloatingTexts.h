// The short texts of the player's side: signed hit-point and stamina changes
// over their bars, and the price of a purchase sliding down from the dust
// counter. Both pools make views on demand up to their size, then reuse them
// in a ring; the views move on real time, so they finish during the pause.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/text.h"

class ChangeHPStaminaView : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  // Placed by its anchored position; defaults to the text's rect.
  engine::Ref<engine::RectTransform> pos;
  engine::Vec3 start_pos;
  engine::Vec3 end_pos;

  void awake() override;
  // Fills `text` and `pos` where the scene left them unset.
  void Bind();
  // Hit-point lane: (110, -311) up to (110, -228); stamina lane: (110, -365)
  // down to (110, -448); then the routine "Anim" by name.
  void StartAnim(bool _hp);
  engine::Routine Anim();
};

class ChangeHPStaminaPool : public engine::Behaviour {
 public:
  int pool_size = 10;
  int cur = 0;
  std::vector<engine::Ref<ChangeHPStaminaView>> pool;
  engine::Template obj;

  // "+" in green or "-" in red, then `_points`, on the hit-point or stamina lane.
  void ChangeHPStaminaPoints(const std::string& _points, bool _plus, bool _hp);
};

class CostSouls : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  // The moving part, placed by its anchored position; defaults to the text's rect.
  engine::Ref<engine::RectTransform> pos;
  engine::Vec3 start_pos{110.0f, -311.0f, 0.0f};
  engine::Vec3 end_pos{110.0f, -394.0f, 0.0f};

  void awake() override;
  // Fills `text` and `pos` where the scene left them unset.
  void Bind();
  // Shows the text and slides it from `start_pos` to `end_pos`, then hides it.
  void StartAnim();
  engine::Routine Anim();
};

class SoulsCostPool : public engine::Behaviour {
 public:
  int pool_size = 50;
  int cur = 0;
  std::vector<engine::Ref<CostSouls>> pool;
  engine::Template obj;

  // One price text ("-" and the price, from the battle manager).
  void TakeSouls(const std::string& souls);
};
