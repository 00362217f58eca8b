// Side panels, windows and the drop presentation.
#pragma once

#include "engine/math.h"

namespace layout::overlays {

// Side panels: full-canvas, parked off the left edge.
constexpr engine::Vec2 kSideTitlePos{0.0f, 600.0f}, kSideTitleSize{500.0f, 50.0f};
constexpr engine::Vec2 kSideBackPos{-320.0f, 600.0f}, kSideClosePos{320.0f, 600.0f}, kSideButtonSize{70.0f, 70.0f};
constexpr float kStatsTopY = 520.0f, kStatsRowStep = 27.0f;
constexpr float kStatsColumnX[2] = {-185.0f, 185.0f};
constexpr engine::Vec2 kStatsRowSize{350.0f, 26.0f};
constexpr engine::Vec2 kStatsBarSize{600.0f, 26.0f};
constexpr engine::Vec2 kNameEditPos{0.0f, 550.0f}, kNameEditSize{180.0f, 40.0f};

// Windows, centred.
constexpr engine::Vec2 kWindowSize{600.0f, 420.0f};
constexpr engine::Vec2 kWindowTitlePos{0.0f, 150.0f}, kWindowTitleSize{520.0f, 50.0f};
constexpr engine::Vec2 kWindowTextPos{0.0f, 30.0f}, kWindowTextSize{520.0f, 160.0f};
constexpr engine::Vec2 kWindowButtonPos{0.0f, -150.0f}, kWindowButtonSize{240.0f, 70.0f};
constexpr engine::Vec2 kRebirthWindowSize{680.0f, 760.0f};
constexpr float kRebirthRowY[3] = {140.0f, 20.0f, -100.0f};

// The drop presentation.
constexpr engine::Vec2 kGlowSize{420.0f, 420.0f};
constexpr engine::Vec2 kTitlePos{0.0f, 300.0f}, kTitleSize{680.0f, 60.0f};
constexpr engine::Vec2 kAmountPos{0.0f, -220.0f}, kAmountSize{600.0f, 60.0f};
constexpr engine::Vec2 kDropClosePos{0.0f, -420.0f}, kDropCloseSize{260.0f, 80.0f};
constexpr engine::Vec2 kDeathCardSize{360.0f, 500.0f};

}  // namespace layout::overlays
