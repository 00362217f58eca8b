// The view components of the giftstone screens: a bonus row, a row of the
// list, and the view of the stone set in the edited slot. Views hold the
// stone's inventory index, never the stone itself (a new stone or a removal
// moves the stones in their list).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "game/ui/ProgressBarControl.h"

// One bonus of a stone: the characteristic's name, its value and, for the
// four elements, the element's icon and colour.
class GiftParamRow : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Image> element_icon;
  engine::Ref<engine::Text> name;
  engine::Ref<engine::RectTransform> val_rect;
  engine::Ref<engine::Text> val;

  // `_det`: a row of the detail screen, whose value and icon keep the
  // template's places.
  void Init(const std::string& _name, const std::string& _val, int _type, bool _det);
  void SetPos(float _pos);
};

// An object that carries the template of a bonus row (the detail screen
// takes it from the scene's objects).
class GiftParamRowTemplate : public engine::Component {
 public:
  engine::Template make;
};

// Makes the bonus rows of stone `_inv_id` in the edited slot under
// `_parent`, 30 apart, into `_pool` (its old rows destroyed first).
void MakeGiftParamRows(engine::Engine& _e, const engine::Template& _prefab, engine::RectTransform* _parent, int _inv_id,
                       bool _det, std::vector<engine::Ref<GiftParamRow>>& _pool);

// One row of the list.
class TalentView : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> img;
  engine::Ref<engine::Text> text_name;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Object> btn_insert;
  engine::Ref<engine::Object> btn_extract;
  engine::Ref<engine::Object> border;
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::RectTransform> params_conteiner;
  engine::Template param_row_prefab;
  engine::Ref<ProgressBarControl> pb_exp;
  engine::Ref<ProgressBarControl> pb_strength;
  engine::Ref<engine::Text> lvl;
  // "more_up", "insert", "extract", "broken", "gift_durability".
  std::array<engine::Ref<engine::Text>, 5> text_to_translate;
  engine::Ref<engine::Object> btn_more_glow;
  // Shown exactly while the strength bar is hidden.
  engine::Ref<engine::Object> broken_label;
  int id_in_inventory = -1;
  std::vector<engine::Ref<GiftParamRow>> pool;

  void Init(int _id_in_inventory);
  void GenerateParamText();
  void RemoveBorder();
  void SetPos(float _posy);
  // The row's buttons.
  void Insert();
  void Extract();
  void OpenDetails();
};

// The stone set in the edited slot, above the list.
class ActiveTalentView : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> img;
  engine::Ref<engine::Text> text_name;
  engine::Ref<engine::RectTransform> params_conteiner;
  engine::Template param_row_prefab;
  int id_in_inventory = -1;
  engine::Ref<ProgressBarControl> pb_exp;
  engine::Ref<ProgressBarControl> pb_strength;
  engine::Ref<engine::Text> lvl;
  engine::Ref<engine::Object> broken_label;
  std::vector<engine::Ref<GiftParamRow>> pool;

  void Init(int _id_in_inventory);
  void GenerateParamText();
  void Extract();
  void OpenDetails();
};
