/*
 * Compares the player's dust with the cost from RPGSystem and swaps each live button's sprite to
 * match, calling GetTutorial(3, true) for each button found affordable.
 */
#include "game/ui/BuyBtnController.h"

#include "game/character/RPGSystem.h"
#include "game/combat/GameManager.h"
#include "game/core/Managers.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/FrameServices.h"

void BuyBtnController::UpdateBtns() {
  GameManager* gm = GameManager::Instance();
  RPGSystem* rpg = RPGSystem::Instance();
  // Index 2 is read below, so a shorter sprite list leaves the buttons untouched.
  if (!gm || !rpg || sprites.size() < 3) return;
  for (auto& ref : gamescreen_btn) {
    engine::Image* img = ref.get();
    if (!img) continue;
    // The price is asked for again for each button.
    if (gm->user.dust >= rpg->GetCostCharacteristic()) {
      img->sprite = sprites[2];
      if (TutorialManager* t = Find<TutorialManager>()) t->GetTutorial(3, true);
    } else {
      img->sprite = sprites[0];
    }
  }
}
