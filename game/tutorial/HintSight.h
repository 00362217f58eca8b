// A hint points at something: it is drawn only while that target is in
// sight. Full panels and side panels cover the game screen; a side panel
// covers the full panel and the side panels of lower ids (the details over
// the list). The hint object stays active (its scripts and the manager's
// record of it run on); only its group is faded out while the target is
// covered.
#pragma once

#include "engine/canvas.h"
#include "engine/object.h"
#include "engine/ref.h"

enum class TutHintWhere {
  game_screen,  // the fight: seen while no raised or full panel, side panel, window or
                // presentation covers it
  tab,          // tab `panel` of the raised panel (over the full panels, under the side
                // panels), while its own panel is not the one shown
  full_panel,   // full panel `panel` (a PanelName), while it shows and no side panel covers it
  side_panel,   // side panel `panel`, while it is in and no other side panel is
};

class TutHintSight : public engine::Behaviour {
 public:
  TutHintWhere where = TutHintWhere::game_screen;
  int panel = 0;
  engine::Ref<engine::CanvasGroup> group;

  // The target is in sight now.
  bool Seen() const;
  void on_enable() override { Apply(); }
  void update() override { Apply(); }

 private:
  void Apply();
};
