// The tutorial overlay: the dimming, the stage cards, the continue prompt and
// the hint pointers. Canvas units, origin at the centre, y up. The hint
// scripts move their pointers between fixed points, so the points here are
// those of the shipped layout (the toggle of the lowered game panel, the tabs
// of the raised one, the socket of slot 7 on the centred sign, ...).
#pragma once

#include <array>

#include "engine/math.h"

namespace layout::tutorial {

// Above the menus (600) and their drop presentation, below the boot overlay (1000).
constexpr int kSortingOrder = 700;

// A card: a panel with one wrapped text, centred at (0, y).
constexpr engine::Vec2 kCardSize{660.0f, 190.0f};
constexpr engine::Vec2 kCardTextSize{610.0f, 160.0f};
constexpr int kCardFont = 28;
constexpr int kCardMinFont = 20;

// The card's height on screen per stage (0..24): clear of what the stage
// lifts or points at.
constexpr std::array<float, 25> kCardY = {
    -150.0f,  // 0 the finger on the enemy card
    250.0f,   // 1 the dust counter (top bar)
    -450.0f,  // 2 the arrow at the critical number
    100.0f,   // 3 the buy strip / the toggle (bottom)
    480.0f,   // 4 the urn dialog (centred, 720 tall)
    100.0f,   // 5 the toggle
    0.0f,     // 6 nothing lifted
    500.0f,   // 7 the urn area (its title at 385) and the first shop row below it
    -480.0f,  // 8 the concentration bar, with the two fingers on the card
    250.0f,   // 9 the concentration bar
    -480.0f,  // 10 the stamina bar, with the holding finger on the card
    0.0f,     // 11 nothing lifted
    300.0f,   // 12 the sign miniatures, with the swiping finger
    0.0f,     // 13 nothing lifted
    -525.0f,  // 14 the drop presentation (its button ends at -460)
    -250.0f,  // 15 the sign (y 70..370)
    -250.0f,  // 16 the giftstone list (its first stone at y 215..465)
    -500.0f,  // 17 the detail screen (the full repair ends at -372)
    -250.0f,  // 18 the detail screen's stone, powers and level; Insert at -450
    -200.0f,  // 19 the offer column (top left)
    250.0f,   // 20 the user button (top right)
    250.0f,   // 21 the achievements button
    0.0f,     // 22 the adventure tab (bottom)
    150.0f,   // 23 the death-marks bar (y -362)
    0.0f,     // 24 the cards tab (bottom)
};
constexpr float kIndepCardY = 150.0f;  // the death-marks bar

// The continue prompt, at the foot of the screen; at its head while the
// raised panel's tabs are there (no card reaches above 618).
constexpr engine::Vec2 kContinuePos{0.0f, -630.0f}, kContinueSize{600.0f, 44.0f};
constexpr engine::Vec2 kContinueOverTabsPos{0.0f, 640.0f};
constexpr int kContinueFont = 24;

// Pointers.
constexpr engine::Vec2 kFingerSize{72.0f, 96.0f};
constexpr engine::Vec2 kArrowSize{60.0f, 84.0f};
// The tip of an arrow (pointing down) sits this far below its centre.
constexpr float kArrowTip = 42.0f;
constexpr engine::Vec2 kGlowPad{40.0f, 30.0f};

// Stage 0: the finger's pivot slides to (-143, 585) and back; the finger
// itself hangs below it, so that it taps the enemy card (y 160).
constexpr engine::Vec2 kTapTarget{-143.0f, 585.0f};
constexpr engine::Vec2 kTapStart{-143.0f, 625.0f};
constexpr engine::Vec2 kTapFingerOffset{143.0f, -425.0f};
// Stage 2: the arrow's pivot slides to (120, 80) and back, the arrow above
// and right of the card's centre, where critical numbers rise.
constexpr engine::Vec2 kCritArrowStart{150.0f, 110.0f};
constexpr engine::Vec2 kCritArrowOffset{0.0f, 190.0f};

// Stage 8's two fingers stand on the card's top corners, their tips this
// far above the card's centre (a finger hangs 96 below its tip): clear of
// the text. Stage 12's finger hangs below its card, at the lifted sign.
constexpr float kCardFingerX = 290.0f, kCardFingerTip = 195.0f;
constexpr engine::Vec2 kSignFingerTip{-305.0f, -480.0f};
// Hint 1: two fingers whose pivots slide to (-143, 585) and (143, 545).
constexpr engine::Vec2 kFastTapStart1{-143.0f, 625.0f}, kFastTapOffset1{63.0f, -425.0f};
constexpr engine::Vec2 kFastTapStart2{143.0f, 585.0f}, kFastTapOffset2{-63.0f, -405.0f};
// Hint 2: the finger presses from (-47, 120) down to (-47, 60), on the card.
// Hint 3: the finger swipes from the miniatures to (-230, -120).
constexpr engine::Vec2 kSwipeStart{250.0f, -120.0f};

// Targets of the arrow hints: the arrow rests with its tip `kArrowGap` above
// the target's top edge and bobs 30 units.
constexpr float kArrowGap = 6.0f, kArrowBob = 30.0f;
// The lowered panel's toggle: the strip's top edge is 245 above the bottom.
constexpr engine::Vec2 kToggleAt{0.0f, -422.0f};
constexpr float kToggleHalfHeight = 28.0f;
// The raised tab bar's tabs (bottom edge 5 below the canvas foot, 100 tall).
constexpr float kTabTop = -576.0f;
constexpr float kTabStep = 125.0f;
// The centred sign of the sign panel.
constexpr engine::Vec2 kSignCentre{0.0f, 220.0f};
constexpr float kSocketHalf = 29.0f;
// The first giftstone row's "more" button in the list without a set stone.
constexpr engine::Vec2 kListMoreAt{250.0f, 245.0f};
constexpr float kListMoreHalf = 25.0f;
// The detail screen's full repair (the lowest price button).
constexpr engine::Vec2 kFullRepairAt{0.0f, -330.0f};
constexpr float kPriceHalf = 42.0f;
// The detail screen's Insert button.
constexpr engine::Vec2 kInsertAt{0.0f, -450.0f};
constexpr float kInsertHalf = 42.0f;
// The user button, the level strip's next button and its previous number.
constexpr engine::Vec2 kUserButtonAt{300.0f, 560.0f};
constexpr engine::Vec2 kNextLevelAt{165.0f, 614.0f};
constexpr engine::Vec2 kPrevLevelAt{-78.0f, 614.0f};
constexpr engine::Vec2 kNextGlowSize{110.0f, 80.0f};

// The highlight round the offer column's first two places (the column: top
// left, 150 × 600; its buttons 100 tall, 120 apart, centred 430 and 550
// below the canvas top), where stage 19 adds its two offers.
constexpr engine::Vec2 kOfferHighlightPos{-300.0f, 177.0f}, kOfferHighlightSize{170.0f, 290.0f};

}  // namespace layout::tutorial
