// Moves the interface between the fight and the menus: the bottom game panel
// that rises to show the tabs, the five full panels it grows into, and the
// side panels that slide in from the left. Every movement is a stepped
// animation on real time (it plays while the game is paused); busy flags keep
// a second movement from starting while one runs.
//
// Pauses: the raised game panel holds one pause with the overlay. Whatever
// covers the fight (a full panel, a side panel) makes nowGameScreen false,
// and nowGameScreen holds one pause while it is false; each cover is tracked,
// so every side panel releases exactly what it took and the fight returns
// only when nothing covers it.
#pragma once

#include <array>
#include <vector>

#include "engine/canvas.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "game/core/SingletonCrossScene.h"

class TabControl;

enum class PanelName : int { Info = 0, Miracle = 1, Sign = 2, Adventure = 3, Cards = 4, Seed = 5 };

// One side panel: fades its content in once the panel is in place and has
// GUIManager redraw it.
class UIPanelHelper : public engine::Behaviour {
 public:
  int id = 0;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Object> content;
  engine::Ref<engine::CanvasGroup> content_alpha;

  void ShowContent();
  void HideContent();
  engine::Routine AnimContent(bool reverse);
  void test();
  void SetAlpha(float value);
};

class NavigationManager : public SingletonCrossScene<NavigationManager> {
 public:
  static constexpr int kSidePanels = 5;

  engine::Ref<engine::Canvas> ui_canvas;
  engine::Ref<engine::RectTransform> pos_tabs;
  engine::Ref<engine::RectTransform> pos_gp_bg;
  engine::Ref<engine::RectTransform> pos_gp_bgfade;
  engine::Ref<engine::RectTransform> pos_gp_bgborder;
  engine::Ref<engine::RectTransform> pos_gp_content;
  engine::Ref<engine::RectTransform> btn_gp_arrow;
  std::vector<engine::Ref<UIPanelHelper>> side_panels;
  std::vector<engine::Ref<engine::CanvasGroup>> content;
  engine::Ref<TabControl> tab_control;
  PanelName cur_panel = PanelName::Info;
  bool isClosedGamePanel = true;
  float ui_scale_width = 0.0f;
  float ui_scale_height = 0.0f;
  PanelName new_panel = PanelName::Info;
  bool now_game_screen = true;
  bool isAnimTab = false;
  bool isAnimGP = false;
  bool isAnimFP = false;
  bool isAnimContent = false;
  bool isAnimSide = false;

  bool nowGameScreen() const { return now_game_screen; }
  // Takes (false) or releases (true) one pause, only when the value changes.
  void nowGameScreen(bool value);

  void OpenPanel(int id);
  void OpenFullPanel();
  void SwitchFullPanel();
  void CloseFullPanel();
  void GamePanelToggle();
  void GamePanelUp();
  void GamePanelDown();
  void ShowTabsPanel();
  void HideTabsPanel();
  engine::Routine ShowSpecialAnimationWithDelay(int id);
  bool isAnimSomething() const;
  void ActivateTab(int) {}
  engine::Routine SwitchPanel(PanelName new_id);

  // Side panels: 0 statistics, 1 settings, 2 giftstone list, 3 giftstone
  // details, 4 achievements.
  void OpenUserPanel();
  void BackUserPanel();
  void CloseUserPanel();
  void OpenSettingsPanel();
  void BackSettingsPanel();
  void OpenTalentList(int slot);
  void BackTalentList();
  void CloseTalentList();
  void OpenTalentDetails();
  void BackTalentDetails();
  void OpenAchivements();
  void BackAchivements();

  // Whether side panel `id` is in, sliding in or sliding out.
  bool SidePanelBusyOrShown(int id) const;
  // The full panel shows (or is being opened).
  bool FullPanelCovers() const { return full_cover_; }

  void start() override;

 private:
  enum class Side { parked, sliding_in, shown, sliding_out };

  void SlideIn(int id);
  void SlideBack(int id);
  void SlideDown(int id);
  // nowGameScreen from the covers: no full panel and no side panel in.
  void RefreshGameScreen();
  void SetFlag(bool& flag, int& count, bool running);
  engine::Routine AnimFullPanel(bool reverse);
  engine::Routine ShowHideContent(int id, bool show);
  engine::Routine AnimGP(bool reverse);
  engine::Routine AnimTab(bool reverse);
  engine::Routine AnimSide(int id, bool back);
  engine::Routine AnimSide2(int id, bool reverse);
  void SetContentAlpha(int id, float alpha);

  std::array<Side, kSidePanels> side_{};
  std::array<bool, kSidePanels> side_cover_{};
  bool full_cover_ = false;
  bool fp_closing_ = false;
  // The raised game panel's pause is held.
  bool gp_pause_ = false;
  int content_runs_ = 0;
  int side_runs_ = 0;
};
