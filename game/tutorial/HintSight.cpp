#include "game/tutorial/HintSight.h"

#include "game/core/Managers.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/VFXManager.h"

namespace {

// A side panel above `below` is in or moving (the details slide over the
// list they were opened from; -1: any side panel).
bool SidePanelAbove(const NavigationManager& nav, int below) {
  for (int i = below + 1; i < NavigationManager::kSidePanels; ++i)
    if (nav.SidePanelBusyOrShown(i)) return true;
  return false;
}

// A window or a full-screen presentation lies over the fight.
bool FightCovered() {
  const PopupManager* popups = Find<PopupManager>();
  const VFXManager* vfx = Find<VFXManager>();
  return (popups && popups->isOpen()) || (vfx && vfx->now_full_effect);
}

}  // namespace

bool TutHintSight::Seen() const {
  const NavigationManager* nav = Find<NavigationManager>();
  if (!nav) return where == TutHintWhere::game_screen && !FightCovered();
  switch (where) {
    case TutHintWhere::game_screen:
      // The raised game panel pauses the fight under its cover too.
      return nav->isClosedGamePanel && !nav->isAnimGP && !nav->FullPanelCovers() && !SidePanelAbove(*nav, -1) &&
             !FightCovered();
    case TutHintWhere::tab:
      return !nav->isClosedGamePanel && !nav->isAnimTab && !SidePanelAbove(*nav, -1) &&
             !(nav->FullPanelCovers() && static_cast<int>(nav->cur_panel) == panel);
    case TutHintWhere::full_panel:
      return nav->FullPanelCovers() && !nav->isAnimFP && static_cast<int>(nav->cur_panel) == panel &&
             !SidePanelAbove(*nav, -1);
    case TutHintWhere::side_panel:
      // In place: no side panel moves, and none lies over it.
      return nav->SidePanelBusyOrShown(panel) && !nav->isAnimSide && !SidePanelAbove(*nav, panel);
  }
  return true;
}

void TutHintSight::Apply() {
  if (engine::CanvasGroup* g = group.get()) g->alpha = Seen() ? 1.0f : 0.0f;
}
