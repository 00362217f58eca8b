// The rewards' screens: the achievement list and its rows, the adventure
// panel and its rows, the notice banner, the adventure's name and fade, the
// support form and the web service's windows. Canvas units, y up.
#pragma once

#include "engine/color.h"
#include "engine/math.h"

namespace layout::rewards {

// ----- achievements (side panel 4) -----
// The list's viewport under the title; the band above it hides scrolled rows.
constexpr engine::Vec2 kAchivViewPos{0.0f, -65.0f}, kAchivViewSize{700.0f, 1140.0f};
constexpr float kAchivListWidth = 640.0f;
constexpr engine::Vec2 kAchivHeaderPos{0.0f, 596.0f}, kAchivHeaderSize{750.0f, 142.0f};
// A row's box is 320 high (AchivView's offsets); its card is the 260 in the middle.
constexpr float kAchivCardInset = 30.0f;
constexpr engine::Vec2 kAchivTitlePos{-95.0f, 92.0f}, kAchivTitleSize{440.0f, 40.0f};
constexpr engine::Vec2 kAchivDescrPos{-95.0f, 45.0f}, kAchivDescrSize{440.0f, 60.0f};
constexpr float kStarsY = -8.0f, kStarsX0 = -300.0f, kStarStep = 46.0f;
constexpr engine::Vec2 kStarSize{40.0f, 40.0f};
constexpr engine::Vec2 kAchivBarPos{-95.0f, -70.0f}, kAchivBarSize{440.0f, 34.0f};
constexpr engine::Vec2 kAchivPricePos{200.0f, 85.0f}, kAchivPriceSize{140.0f, 44.0f};
constexpr engine::Vec2 kAchivEssencePos{298.0f, 85.0f}, kAchivEssenceSize{36.0f, 36.0f};
constexpr engine::Vec2 kAchivStatePos{235.0f, -40.0f}, kAchivStateSize{190.0f, 80.0f};
constexpr engine::Color kBronze{0.804f, 0.498f, 0.196f, 1.0f};
constexpr engine::Color kSilver{0.753f, 0.784f, 0.827f, 1.0f};
constexpr engine::Color kGold{1.0f, 0.835f, 0.310f, 1.0f};
constexpr engine::Color kStarSlot{0.227f, 0.290f, 0.400f, 1.0f};
constexpr engine::Color kComplete{1.0f, 0.835f, 0.310f, 0.16f};

// The achievement button's glow and the notice banner (450 wide: hidden at
// x = 600, shown at x = 0, y = 100).
constexpr engine::Vec2 kAchivGlowSize{104.0f, 104.0f};
constexpr engine::Vec2 kBannerHiddenPos{600.0f, 100.0f}, kBannerSize{450.0f, 110.0f};
constexpr engine::Vec2 kBannerIconPos{-170.0f, 0.0f}, kBannerIconSize{64.0f, 64.0f};
constexpr engine::Vec2 kBannerTextPos{40.0f, 0.0f}, kBannerTextSize{330.0f, 90.0f};

// ----- adventures (full panel 3) -----
constexpr engine::Vec2 kAdvViewPos{0.0f, -28.0f}, kAdvViewSize{700.0f, 1066.0f};
constexpr engine::Vec2 kAdvHeaderPos{0.0f, 586.0f}, kAdvHeaderSize{750.0f, 162.0f};
constexpr engine::Vec2 kAdvNamePos{-60.0f, 85.0f}, kAdvNameSize{460.0f, 50.0f};
constexpr engine::Vec2 kAdvKeyIconPos{-230.0f, -5.0f}, kAdvKeyIconSize{72.0f, 72.0f};
constexpr engine::Vec2 kAdvCountPos{-130.0f, -5.0f}, kAdvCountSize{120.0f, 44.0f};
constexpr engine::Vec2 kAdvCostCaptionPos{-170.0f, -75.0f}, kAdvCostValuePos{10.0f, -75.0f};
// The stage count stands a space after its caption, which ends at x 150.
constexpr engine::Vec2 kAdvStagesCaptionPos{60.0f, -5.0f}, kAdvStagesValuePos{210.0f, -5.0f};
constexpr engine::Vec2 kAdvCaptionSize{180.0f, 40.0f}, kAdvValueSize{90.0f, 40.0f};
constexpr engine::Vec2 kAdvStartPos{180.0f, -75.0f}, kAdvStartSize{200.0f, 70.0f};
constexpr engine::Color kAdvRowTint[5] = {{1.0f, 0.78f, 0.78f, 1.0f},
                                          {0.41f, 0.64f, 0.80f, 1.0f},
                                          {0.58f, 0.82f, 0.66f, 1.0f},
                                          {0.77f, 0.93f, 1.0f, 1.0f},
                                          {0.85f, 0.80f, 0.95f, 1.0f}};

// The adventure's name in place of the level strip, and the fade overlay.
constexpr engine::Vec2 kLevelNamePos{0.0f, 640.0f}, kLevelNameSize{420.0f, 50.0f};
constexpr engine::Color kFade{0.02f, 0.027f, 0.047f, 1.0f};

// ----- the support form (side panel 1) -----
// Below the settings' rows (volumes, frame rate, languages), which end above y -100.
constexpr engine::Vec2 kSupportCaptionPos{0.0f, -130.0f}, kSupportCaptionSize{600.0f, 44.0f};
constexpr engine::Vec2 kSupportEmailPos{0.0f, -195.0f}, kSupportTitlePos{0.0f, -268.0f};
constexpr engine::Vec2 kSupportLineSize{600.0f, 64.0f};
constexpr engine::Vec2 kSupportDescrPos{0.0f, -400.0f}, kSupportDescrSize{600.0f, 180.0f};
constexpr engine::Vec2 kSupportSendPos{0.0f, -545.0f}, kSupportSendSize{260.0f, 76.0f};
constexpr float kSupportTextInset = 16.0f;
constexpr int kEmailLimit = 100, kTitleLimit = 100, kDescrLimit = 1000;

// ----- windows -----
constexpr engine::Vec2 kWindowSize{600.0f, 420.0f};
constexpr engine::Vec2 kWindowTitlePos{0.0f, 150.0f}, kWindowTitleSize{520.0f, 50.0f};
constexpr engine::Vec2 kWindowTextPos{0.0f, 30.0f}, kWindowTextSize{520.0f, 160.0f};
constexpr engine::Vec2 kWindowButtonPos{0.0f, -150.0f}, kWindowButtonSize{240.0f, 70.0f};
constexpr engine::Vec2 kWindowClosePos{255.0f, 165.0f}, kWindowCloseSize{60.0f, 60.0f};

}  // namespace layout::rewards
