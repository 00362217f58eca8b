// The giftstone list (side panel 2) and detail screen (side panel 3). (Their
// rows and details join with the giftstones.)
#pragma once

#include "game/ui/GUIScreens.h"

class GUITalentsScreen : public GUIScreen {
 public:
  // Takes the row template, containers and scroll view from GUIManager, then redraws.
  void InitUI() {}
  // Rebuilds the list for TalentsSystem.curent_slot.
  void GenerateItems() {}
};

class GUITalentDetailScreen : public GUIScreen {
 public:
  void InitUI() {}
};
