// The screen objects: each turns the player record and a few manager values
// into the texts of a whole screen, written through GUIManager by label id.
// They hold no state.
#pragma once

#include <string>

class GUIScreen {};

// The fight's display and the game panel's own content.
class GUIGameScreen : public GUIScreen {
 public:
  void InitUI();
  void UpdateSpiritLvlView();
  void UpdateHPView(bool anim);
  void UpdateStaminaView(bool anim);
  void UpdateDustEssenceView();
  void UpdateExpView(bool anim);
  void ChangeEnemy(int id);

  // The text of "L_stage": "BOSS" on the level's last stage, else "stage/max".
  static std::string StageText(int cur_stage, int cur_maxstage);
};

// The statistics panel, the content of side panel 0.
class GUIInfoScreen : public GUIScreen {
 public:
  void InitUI();
  void UpdateParams();
  void UpdateStatistic();
  void UpdateSpiritLvlView();
  void UpdateExpView(bool anim);
  void UpdateHPView(bool anim);
  void UpdateStaminaView(bool anim);
  void UpdateDustEssenceView();
};

class GUIMiracleScreen : public GUIScreen {
 public:
  void InitUI() { UpdateDustEssenceView(); }
  void UpdateDustEssenceView();
};

class GUIAdventureScreen : public GUIScreen {
 public:
  void InitUI();
  void UpdateDustEssenceView();
};

class GUICardScreen : public GUIScreen {
 public:
  void InitUI() { UpdateDustEssenceView(); }
  void UpdateDustEssenceView();
};

class GUISeedScreen : public GUIScreen {
 public:
  void InitUI() { UpdateDustEssenceView(); }
  void UpdateDustEssenceView();
};
