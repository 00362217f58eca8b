// The spell cards as the screens and the battle see them: the hand's touch
// areas, the hand's busy flags, the library carousel, the card view of the
// death-mark presentation and the booster opening. (The cards themselves join
// later.)
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/core/SingletonCrossScene.h"

class CardManager : public SingletonCrossScene<CardManager> {
 public:
  // The game panel is down: the hand's cards take touches.
  bool now_menu_down = true;
  // The deck: ids of the cards in it.
  std::vector<int32_t> free_card_ids;
  int32_t all_cards = 0;
  int32_t max_card_in_deck = 0;
  // The hand limit: 3 on a first start, raised by the shop up to 5.
  int32_t max_cards_in_arm = 3;

  void SetCardColActive(bool active) { now_menu_down = active; }
  // The small icon of spell-card kind `kind` (the status strip shows it while
  // the card's effect runs).
  engine::SpritePtr GetCardIcon(int kind) {
    char name[48];
    std::snprintf(name, sizeof name, "Bundles/Cards/skill_icon_%03d", kind);
    return engine::Engine::current().resources().load_sprite(name);
  }
  // Start-up step of the battle.
  void Init() {}
};

// The hand of spell cards; busy while any flag is set or a card is selected.
class CardArmCotroller : public SingletonCrossScene<CardArmCotroller> {
 public:
  bool isAnim = false;
  bool isAnimReverse = false;
  bool nowEnd = false;
  int32_t sel_slot = -1;

  bool Busy() const { return isAnim || isAnimReverse || nowEnd || sel_slot != -1; }
};

// The card library's carousel.
class CardCoverFlow : public engine::Behaviour {
 public:
  void UpdateCoverflowCards() {}
};

// One card's view; the drop presentation shows one for a new death mark.
class UICardView : public engine::Behaviour {
 public:
  engine::Ref<engine::CanvasGroup> alpha_group;
  void SetAlpha(float alpha) {
    if (auto* g = alpha_group.get()) g->alpha = alpha;
  }
};

// The booster opening; its animation starts each time its object is shown.
class BoosterEffect : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> booster_conteiner;
};
