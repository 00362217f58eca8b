// The offer buttons at the side of the game screen: the offers granted, shown
// in a ten-day cycle; a press opens the miracle panel, scrolls the shop list
// to the offer's sale row and lights its glow. Writes the "CBtnsManager"
// section.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/controls.h"
#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/core/SingletonCrossScene.h"

class CBtn : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> trans;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Button> btn;
  int32_t id = 0;

  void Init(int _id);
  void Click();
  void SetPos(float _x, float _y, float _z);
  void SetParent(engine::Object* _parent);

 private:
  bool bound_ = false;
};

class CBtnsManager : public SingletonCrossScene<CBtnsManager> {
 public:
  static constexpr const char* kTemplatePath = "Prefabs/cbtn_icon";

  engine::Ref<engine::RectTransform> container;
  std::vector<engine::SpritePtr> icons;
  // The sale rows' highlights: offer 1's and offer 2's.
  engine::Ref<engine::Object> glow;
  engine::Ref<engine::Object> glow2;
  // The shop list's content and the scroll view that moves it.
  engine::Ref<engine::RectTransform> miracle_scrollview;
  engine::Ref<engine::ScrollRect> miracle_scroll;
  // The shop views of offer 1's and offer 2's sale rows.
  std::array<int32_t, 2> sale_views{10, 11};
  std::vector<engine::Ref<CBtn>> btns;
  std::vector<int32_t> btns_ids;
  double start_show_btn = 0.0;

  CBtnsManager();

  void Init();
  void AddBtn(int _id);
  void RemoveBtn(int _id);
  void AddBtnVisual(int _id);
  void UpdateBtnsPos();
  engine::SpritePtr GetIconSprite(int _id) const;
  void ClickOnBtn(int _id);
  engine::Routine DelayBeforeGamePanelOpened(bool _promo1);
  engine::Routine ScrollToSale(bool _promo1);

  // Whole days since the cycle began at `_now` (a clock set back counts 0).
  int DaysShown(double _now) const;
  // Where the list lands for an offer's sale row.
  float SaleTarget(bool _promo1, float _top_position) const;

  std::string Save() const;
  void Load(const std::string& _text);
  void ResetToStart();

  // The button template: an icon that takes presses.
  static engine::Object* BuildBtn(engine::Engine& _engine, engine::Object* _parent);
  // The default of a section without a date: year 1, so a new cycle starts.
  static double DefaultStart();

 private:
  void SetListPosition(float _y);
  engine::Template btn_template_;
};
