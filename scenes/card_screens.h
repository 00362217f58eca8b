// Scene parts of the spell cards: the card widget, the hand with its deck
// button on the battle screen, the Cards panel's deck and bestiary
// carousels, and the booster's presentation.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"

class UICardView;
class CardCoverFlow;
class BoosterEffect;

namespace engine {
class Canvas;
}

namespace scenes {

// A card under `parent`: its background picture, a canvas group for the
// whole card's opacity (touches pass through), the picture, the name and the
// description, wired into its UICardView.
UICardView* build_card_view(engine::Engine& e, engine::Object* parent, const std::string& name, engine::Vec2 pos,
                            engine::Vec2 size, const std::string& background);

// The hand on the game screen: five card views, their touch areas on the
// layer "cards", the deck button with its caption and "L_deck_timer";
// handed to the card manager when it exists. The hand's touch controller
// outlives the scene and gets `canvas` from it.
void build_card_hand(engine::Engine& e, engine::Object* game_screen, engine::Canvas* canvas);

// The Cards panel's content: the deck carousel (returned) and the bestiary
// carousel with their arrows and the deck's "L_cur_cards_count".
CardCoverFlow* build_cards_panel(engine::Engine& e, engine::Object* panel);

// The booster of the full-screen presentation, inactive, under `layer`.
BoosterEffect* build_booster(engine::Engine& e, engine::Object* layer);

}  // namespace scenes
