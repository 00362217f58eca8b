// The achievement list of side panel 4. (Its rows join with the achievements.)
#pragma once

#include "game/ui/GUIScreens.h"

class GUIAchivementsScreen : public GUIScreen {
 public:
  // Takes the row template and container from GUIManager and builds the rows.
  void InitUI() {}
  // Refreshes the rows before the panel slides in.
  void UpdateItems() {}
};
