// The floating damage texts over the enemy card: a pool of texts made on
// demand up to `pool_size`, then reused oldest first; each rises and fades on
// game time.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/text.h"

class DamageView : public engine::Behaviour {
 public:
  // The number or message; its effect colour is the outline the pool sets.
  engine::Ref<engine::Text> text;
  // The text's rectangle, placed by its anchored position; both default to
  // the first Text under the view and its rect.
  engine::Ref<engine::RectTransform> pos;
  engine::Vec3 start_pos;
  engine::Vec3 end_pos;
  engine::Color start_col;
  // The lane 0 (physical) to 4 (shock): each lane starts 45 units lower.
  int type = 0;

  void awake() override;
  // Fills `text` and `pos` where the scene left them unset.
  void Bind();
  // Starts the routine "Anim" by name on lane `_type`. A rise already running
  // is not stopped: the first of the two to end hides the text.
  void StartAnim(int _type);
  engine::Routine Anim();
};

class DamagePool : public engine::Behaviour {
 public:
  // The text template: an outlined Text with a DamageView.
  engine::Template dmg_obj;
  int pool_size = 100;
  int cur = 0;
  std::vector<engine::Ref<DamageView>> pool;

  // 0 physical, 1 critical, 2 miss, 3 fire, 4 ice, 5 poison, 6 shock; any
  // other kind shows like 0.
  void AddDamage(const std::string& _dmg, int _type);

  // The texts asked for, newest last, while `record` is set (tests).
  bool record = false;
  std::vector<std::pair<std::string, int>> recorded;
};
