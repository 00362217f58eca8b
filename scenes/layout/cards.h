// The card widget's parts, relative to a card of kCardSize (scaled to the
// card it builds).
#pragma once

#include "engine/math.h"

namespace scenes::cards_layout {

constexpr engine::Vec2 kCardSize{360.0f, 500.0f};
// The picture fills the upper part, the name sits under it, the description below.
constexpr engine::Vec2 kIllustrationPos{0.0f, 70.0f}, kIllustrationSize{300.0f, 260.0f};
constexpr engine::Vec2 kNamePos{0.0f, -95.0f}, kNameSize{320.0f, 44.0f};
constexpr engine::Vec2 kDescrPos{0.0f, -175.0f}, kDescrSize{320.0f, 110.0f};
constexpr int kNameFont = 28;
constexpr int kDescrFont = 22;

}  // namespace scenes::cards_layout
