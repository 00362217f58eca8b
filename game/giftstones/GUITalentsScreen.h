// The giftstone list (side panel 2) and the giftstone detail screen (side
// panel 3), held by GUIManager. Both take their scene objects from the lists
// the scene's UITuner hands to GUIManager and rebuild everything they show
// from the giftstone system at each refresh.
#pragma once

#include <array>
#include <vector>

#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/ui/GUIScreens.h"

class ActiveTalentView;
class GiftParamRow;
class TalentView;

class GUITalentsScreen : public GUIScreen {
 public:
  // Row pitch and height of the column (a row's card fills 20 to 270 below its top).
  static constexpr float kRowPitch = 270.0f;
  static constexpr float kRowHeight = 320.0f;
  static constexpr float kColumnWidth = 660.0f;

  engine::Template talent_prefab;
  // The list area (the scroll view's viewport) and the scrolling column in it.
  engine::Ref<engine::RectTransform> talent_conteiner;
  engine::Ref<engine::RectTransform> scroll_view;
  engine::Ref<ActiveTalentView> active_talent;
  bool first = true;
  // The visible height measured by the last layout.
  float min_scrollview_height = 0.0f;
  // One row per inventory index, in inventory order.
  std::vector<engine::Ref<TalentView>> pool;

  // Takes the row template (prefabs[1]), the list area (conteiners[1]), the
  // set stone's view (conteiners[2]) and the column (scroll_views[0]).
  void InitUI();
  void UpdateItems();
  // Rebuilds the list for TalentsSystem.curent_slot.
  void GenerateItems();
  // The set stone's view shown with stone `_talent_id` (or hidden), the list
  // area made room for it, and the column laid out again.
  void EquipTalent(int _talent_id);
  void ExtractTalent();
  void RemoveBorderFromActiveTalent(int _id);
  void UpdateDustEssenceView() {}

 private:
  void SetListArea(bool _with_set_stone);
  // The column's size and place for the rows it holds: never shorter than
  // the list area, its top at the area's top.
  void LayoutColumn();
};

class GUITalentDetailScreen : public GUIScreen {
 public:
  // The stone shown (its inventory index).
  int giftstone = -1;
  engine::Ref<engine::Image> talent_img;
  engine::Ref<engine::Object> btn_insert;
  engine::Ref<engine::Object> btn_insert_glow;
  // 0 upgrade, 1 upgrade unaffordable, 2 dust repair, 3 its unaffordable
  // twin, 4 essence repair, 5 its unaffordable twin.
  std::array<engine::Ref<engine::Object>, 6> btns;
  engine::Ref<engine::RectTransform> sign_indicator;
  engine::Ref<engine::Image> sign_indicator_img;
  engine::Ref<engine::RectTransform> params_conteiner;
  engine::Template param_row_prefab;
  // The picture of the edited slot's sign under the marker (object 12), and
  // the pictures of the three signs, set in the scene.
  engine::Ref<engine::Image> sign_img;
  std::array<engine::SpritePtr, 3> sign_pictures;
  std::vector<engine::Ref<GiftParamRow>> pool;

  // Refreshes the whole screen for TalentsSystem.curent_gift.
  void InitUI();
  void ChangeTitle();
  void GenerateParamText();
  void HideInsertBtn();

  // The marker of slot s: its pivot and its turn about the screen axis
  // (degrees, counter-clockwise from the top).
  struct Marker {
    float pivot_y;
    float rotation;
  };
  static Marker MarkerOf(int _slot);

 private:
  void TakeObjects();
};
