// The spell cards' screens: the card widget's parts (relative to a card of
// kCardSize, scaled to the card it builds), the hand on the battle screen,
// the Cards panel's two carousels and the booster's presentation.
#pragma once

#include "engine/color.h"
#include "engine/math.h"

namespace scenes::cards_layout {

constexpr engine::Vec2 kCardSize{360.0f, 500.0f};
// The picture fills the upper part, the name sits under it, the description below.
constexpr engine::Vec2 kIllustrationPos{0.0f, 70.0f}, kIllustrationSize{300.0f, 260.0f};
constexpr engine::Vec2 kNamePos{0.0f, -95.0f}, kNameSize{320.0f, 44.0f};
constexpr engine::Vec2 kDescrPos{0.0f, -175.0f}, kDescrSize{320.0f, 110.0f};
constexpr int kNameFont = 28;
constexpr int kDescrFont = 22;

// The hand: its container on the game screen (the slots' poses are the
// hand's own table, around x 80), the cards and their touch areas.
// The fan sits in the lower left corner, left of the game panel's arrow
// (its cards stand 360 deep, drawn at about three quarters of their size).
constexpr engine::Vec2 kHandPos{-363.0f, -530.0f};
constexpr engine::Vec2 kHandCardSize{150.0f, 208.0f};
constexpr engine::Vec2 kHandColSize{100.0f, 170.0f};
// The deck button in the lower right corner; its caption and the lock's
// timer beside it.
constexpr engine::Vec2 kDeckPos{315.0f, -395.0f}, kDeckSize{90.0f, 120.0f};
constexpr engine::Vec2 kDeckTextPos{180.0f, -380.0f}, kDeckTextSize{150.0f, 30.0f};
constexpr engine::Vec2 kDeckTimerPos{180.0f, -415.0f}, kDeckTimerSize{150.0f, 30.0f};
// The death-mark cards in the deck: a badge on the button's upper corner.
constexpr engine::Vec2 kDeathMarkCountPos{30.0f, 45.0f}, kDeathMarkCountSize{44.0f, 30.0f};

// The Cards panel: each carousel's strip, its cards and its two arrows.
constexpr engine::Vec2 kDeckStripPos{0.0f, 40.0f}, kDeckStripSize{750.0f, 420.0f};
constexpr engine::Vec2 kBestiaryStripPos{0.0f, -430.0f}, kBestiaryStripSize{750.0f, 400.0f};
constexpr engine::Vec2 kCarouselCardSize{216.0f, 300.0f};
// A zoomed bestiary card rises to the middle of the screen.
constexpr engine::Vec2 kBestiaryZoomOffset{0.0f, 430.0f};
constexpr engine::Vec2 kDeckCountPos{0.0f, -150.0f}, kDeckCountSize{200.0f, 34.0f};
constexpr engine::Vec2 kCarouselPrevPos{-320.0f, 0.0f}, kCarouselNextPos{320.0f, 0.0f}, kCarouselArrowSize{70.0f, 90.0f};
constexpr engine::Vec2 kStripTitleSize{500.0f, 40.0f};
constexpr float kDeckTitleY = 300.0f, kBestiaryTitleY = -205.0f;
constexpr engine::Vec2 kEmptyTextSize{460.0f, 80.0f};
// The bestiary card's back: name and the description's scrolling content.
constexpr engine::Vec2 kBackNamePos{0.0f, 190.0f}, kBackNameSize{320.0f, 50.0f};
constexpr engine::Vec2 kBackTextPos{0.0f, -30.0f}, kBackTextSize{310.0f, 360.0f};

// The booster: its pieces, the card row of its carousel.
constexpr engine::Vec2 kBoosterSize{300.0f, 400.0f};
constexpr engine::Vec2 kChainSize{200.0f, 44.0f};
constexpr engine::Vec2 kCornerSize{130.0f, 130.0f};
constexpr engine::Vec2 kMiddleSize{260.0f, 180.0f};
constexpr engine::Vec2 kMiddlePos[3] = {{0.0f, 90.0f}, {0.0f, -90.0f}, {0.0f, 0.0f}};
constexpr engine::Vec2 kBoosterCardSize{300.0f, 416.0f};
constexpr engine::Vec2 kBoosterCarouselPos{0.0f, 60.0f};

constexpr engine::Color kText{0.91f, 0.93f, 0.97f, 1.0f};
constexpr engine::Color kTextSecondary{0.62f, 0.69f, 0.78f, 1.0f};
constexpr engine::Color kFade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr engine::Color kTouchArea{1.0f, 1.0f, 1.0f, 0.0f};

}  // namespace scenes::cards_layout
