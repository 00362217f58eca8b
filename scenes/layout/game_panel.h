// The bottom game panel, its content strip, the tabs and the full panels.
// Positions of the moving parts are those the navigation animates.
#pragma once

#include "engine/color.h"
#include "engine/math.h"

namespace layout::game_panel {

// Anchored to the bottom edge, stretched across the width.
constexpr float kBgLoweredY = -365.0f;
constexpr float kBgHeight = 556.0f;
constexpr float kBorderHeight = 4.0f;
// The content strip: anchored at the bottom centre by its top edge.
constexpr float kContentLoweredY = 245.0f;
constexpr engine::Vec2 kContentSize{730.0f, 200.0f};
constexpr engine::Vec2 kArrowPos{0.0f, 0.0f}, kArrowSize{120.0f, 56.0f};
constexpr float kBuyButtonX[3] = {-240.0f, 0.0f, 240.0f};
constexpr float kBuyButtonY = -10.0f;
constexpr engine::Vec2 kBuyButtonSize{220.0f, 150.0f};
// The outline of the buy buttons' texts (the palette's darkest blue).
constexpr engine::Color kBuyTextOutline{0.055f, 0.078f, 0.125f, 0.95f};
// The "?" of each buy button, in its upper right corner; the hint it holds
// up stands above the strip (relative to the strip's centre).
constexpr engine::Vec2 kHintButtonPos{88.0f, 52.0f}, kHintButtonSize{40.0f, 40.0f};
constexpr engine::Vec2 kHintPos{0.0f, 175.0f}, kHintSize{680.0f, 120.0f};
constexpr engine::Vec2 kHintTextSize{640.0f, 104.0f};
// The tabs: anchored at the bottom centre by their bottom edge.
constexpr float kTabsHiddenY = -110.0f;
constexpr engine::Vec2 kTabsSize{750.0f, 100.0f};
constexpr float kTabStep = 125.0f;
constexpr engine::Vec2 kTabSize{118.0f, 92.0f};
constexpr engine::Vec2 kTabIconSize{64.0f, 64.0f};
constexpr engine::Vec2 kMarkerPos{40.0f, 32.0f}, kMarkerSize{22.0f, 22.0f};

// Full panels (stretched over the canvas).
constexpr engine::Vec2 kPanelTitlePos{0.0f, 600.0f}, kPanelTitleSize{600.0f, 50.0f};
constexpr engine::Vec2 kCloseButtonPos{320.0f, 600.0f}, kCloseButtonSize{70.0f, 70.0f};
constexpr engine::Vec2 kCurrencyDustPos{-180.0f, 540.0f}, kCurrencyEssencePos{180.0f, 540.0f};
// The seed panel: one card per currency, icon left, name over its use.
constexpr float kSeedRowTop = 370.0f, kSeedRowStep = 250.0f;
constexpr engine::Vec2 kSeedRowSize{680.0f, 220.0f};
constexpr engine::Vec2 kSeedIconPos{-260.0f, 0.0f}, kSeedIconSize{110.0f, 110.0f};
constexpr engine::Vec2 kSeedNamePos{50.0f, 62.0f}, kSeedNameSize{460.0f, 50.0f};
constexpr engine::Vec2 kSeedInfoPos{70.0f, -30.0f}, kSeedInfoSize{500.0f, 120.0f};
constexpr engine::Vec2 kCurrencySize{320.0f, 36.0f};
// The signs carousel.
constexpr engine::Vec2 kSignViewSize{300.0f, 300.0f};
constexpr engine::Vec2 kSignNamePos{0.0f, 420.0f}, kSignNameSize{600.0f, 50.0f};
constexpr engine::Vec2 kCarouselPrevPos{-320.0f, 220.0f}, kCarouselNextPos{320.0f, 220.0f}, kCarouselButtonSize{70.0f, 90.0f};
// The bonus rows fill the panel below the giftstone button, down to the tabs.
constexpr engine::Vec2 kParamsPos{0.0f, -270.0f}, kParamsSize{600.0f, 540.0f};
constexpr engine::Vec2 kParamRowSize{600.0f, 30.0f};
constexpr engine::Vec2 kSlotButtonPos{0.0f, 40.0f}, kSlotButtonSize{260.0f, 70.0f};

}  // namespace layout::game_panel
