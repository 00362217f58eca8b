// The strip of six tab buttons on the raised game panel: highlights the
// chosen tab, opens its panel, and shows a notice marker (plain or green) on
// a tab until it is opened. Markers survive restarts in the save section
// "TabControl".
#pragma once

#include <string>
#include <vector>

#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/character/OrderedMap.h"

class TabControl : public engine::Behaviour {
 public:
  static constexpr int kTabs = 6;

  std::vector<engine::Ref<engine::Image>> tabs;
  std::vector<engine::Ref<engine::Object>> markers;
  std::vector<engine::Ref<engine::Image>> tabs_icons;
  // Three rows of one icon per tab: plain, marked, marked green.
  std::vector<engine::SpritePtr> tab_sprites;
  // 0 the plain marker dot, 1 the green one.
  std::vector<engine::SpritePtr> marker_sprites;
  // Tab id -> green, in the order the markers were added.
  OrderedMap<int, bool> markers_state;
  int cur_tab = 0;

  void Activate(int id);
  void AddMarker(int id, bool green);
  void RemoveMarker(int id);
  void ChangeOnlyTab(int id);
  void ResetTabID();
  bool CheckMarkerWithArrow(int id) const;
  void HideTabs();
  void HideSpecialAnimations();
  std::string Save() const;
  // A marker without its id or green, or with an id outside 0..5, is a
  // section error (platform::Error).
  void Load(const std::string& section);

  void start() override;

 private:
  void FadeIn(int id);
  int TabCount() const;
};
