// Scene parts of the spell cards: the card widget as every card screen shows it.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"

class UICardView;

namespace scenes {

// A card under `parent`: its background picture, a canvas group for the
// whole card's opacity (touches pass through), the picture, the name and the
// description, wired into its UICardView.
UICardView* build_card_view(engine::Engine& e, engine::Object* parent, const std::string& name, engine::Vec2 pos,
                            engine::Vec2 size, const std::string& background);

}  // namespace scenes
