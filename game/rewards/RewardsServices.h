// What the urns, videos and shop need beyond the frame services
// (game/ui/FrameServices.h) and the battle's drop presentation
// (game/combat/CombatServices.h): the top window, tutorial stages and the
// achievement counters. The default reaches PopupManager, TutorialManager
// and AchivementsManager; tests install a recorder.
#pragma once

#include <string>

#include "game/core/Seam.h"

class RewardsServices : public Seam<RewardsServices> {
 public:
  // The name of the window in front; empty when none is open.
  virtual std::string TopWindow();
  // TutorialManager.GetTutorial.
  virtual void GetTutorial(int _stage, bool _save_time);
  // AchivementsManager.AddAchiv.
  virtual void AddAchiv(int _type, int _count);
};

// The achievement indices the rewards count.
constexpr int kAchivSeeVision = 4;  // AchivType SEE_VISION
