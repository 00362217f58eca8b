// The screen effects of the fight on the game screen: the enemy's strikes,
// the life drain, Ire of Ancients, the player's statuses, the level-up flash
// and the giftstone effects. Canvas units, origin at the centre, y up.
#pragma once

#include "engine/math.h"

namespace layout::effects {

// The card's middle and the player's vital bars.
constexpr engine::Vec2 kCardCentre{0.0f, 160.0f};
constexpr engine::Vec2 kPlayerCentre{0.0f, -300.0f};
constexpr float kPlayerRadius = 220.0f;
// Strikes burst from under the card towards the player.
constexpr engine::Vec2 kStrikePos{0.0f, -20.0f};
// The drain rises from the hit-point bar.
constexpr engine::Vec2 kDrainPos{0.0f, -240.0f};
constexpr float kDrainRadius = 60.0f;
constexpr float kFuryRadius = 190.0f;
constexpr engine::Vec2 kLvlUpGlowSize{520.0f, 520.0f}, kLvlUpTextSize{600.0f, 90.0f};
constexpr int kLvlUpFont = 60;
constexpr engine::Vec2 kGiftstoneEffectPos{0.0f, 100.0f};

}  // namespace layout::effects
