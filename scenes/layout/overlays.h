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
// A captioned row's caption part (the damage range's value needs more room),
// and the gap before its value.
constexpr float kStatsCaptionWidth = 200.0f, kStatsRangeCaptionWidth = 100.0f, kStatsGap = 8.0f;
constexpr engine::Vec2 kStatsBarSize{600.0f, 26.0f};
constexpr engine::Vec2 kNameEditPos{0.0f, 550.0f}, kNameEditSize{180.0f, 40.0f};
// The shown name, relative to kNameEditPos: its right edge at the edit button.
constexpr engine::Vec2 kUserNamePos{-130.0f, 0.0f}, kUserNameSize{440.0f, 40.0f};
constexpr int kUserNameMinFont = 16;
// The settings: captions on the left, their controls on the right.
constexpr float kSettingsRowY[4] = {430.0f, 330.0f, 230.0f, 120.0f};
constexpr float kSettingsCaptionX = -210.0f, kSettingsControlX = 140.0f, kSettingsToggleX = 240.0f;
constexpr engine::Vec2 kSettingsCaptionSize{280.0f, 44.0f};
constexpr engine::Vec2 kSliderSize{400.0f, 30.0f}, kSliderHandleSize{48.0f, 18.0f};
constexpr engine::Vec2 kSettingsToggleSize{160.0f, 64.0f};
constexpr float kSettingsLanguagesY = 40.0f;
constexpr float kSupportTopY = -120.0f;
// The developer row (--developer only), between the title and the first row;
// its items sit left to right from kDeveloperItemsX (row-local x).
constexpr engine::Vec2 kDeveloperRowPos{0.0f, 515.0f}, kDeveloperRowSize{700.0f, 56.0f};
constexpr float kDeveloperCaptionX = -275.0f, kDeveloperItemsX = -195.0f, kDeveloperGap = 8.0f;
constexpr engine::Vec2 kDeveloperCaptionSize{150.0f, 56.0f};

// Windows, centred.
constexpr engine::Vec2 kWindowSize{600.0f, 420.0f};
constexpr engine::Vec2 kWindowTitlePos{0.0f, 150.0f}, kWindowTitleSize{520.0f, 50.0f};
constexpr engine::Vec2 kWindowTextPos{0.0f, 30.0f}, kWindowTextSize{520.0f, 160.0f};
constexpr engine::Vec2 kWindowButtonPos{0.0f, -150.0f}, kWindowButtonSize{240.0f, 70.0f};
constexpr engine::Vec2 kUrnGlowPos{0.0f, 235.0f}, kUrnGlowSize{340.0f, 340.0f};
constexpr float kWindowButtonsX[2] = {-140.0f, 140.0f};  // two buttons side by side
constexpr engine::Vec2 kWideButtonSize{360.0f, 80.0f};
// The income earned away.
constexpr engine::Vec2 kWispsWindowSize{600.0f, 480.0f};
constexpr engine::Vec2 kWispsIconPos{0.0f, 85.0f}, kWispsIconSize{110.0f, 110.0f};
constexpr engine::Vec2 kWispsTextPos{0.0f, -25.0f};
constexpr float kWispsButtonY = -170.0f;
// The end of a run.
constexpr engine::Vec2 kEndWindowSize{640.0f, 620.0f};
constexpr engine::Vec2 kEndTextPos{0.0f, 160.0f}, kEndTextSize{580.0f, 120.0f};
constexpr float kEndRowY[2] = {40.0f, -40.0f};
constexpr float kEndRowNameX = -70.0f, kEndRowIconX = 200.0f, kEndRowValueX = 270.0f;
constexpr engine::Vec2 kEndRowNameSize{440.0f, 60.0f}, kEndRowIconSize{44.0f, 44.0f}, kEndRowValueSize{80.0f, 50.0f};
constexpr float kEndButtonY = -200.0f;
// The soul upgrades and the new run.
constexpr engine::Vec2 kRebirthWindowSize{680.0f, 760.0f};
constexpr engine::Vec2 kRebirthTextPos{0.0f, 245.0f}, kRebirthTextSize{600.0f, 70.0f};
constexpr float kRebirthRowY[3] = {130.0f, 10.0f, -110.0f};
constexpr float kRebirthNameX = -160.0f, kRebirthNameDY = 38.0f;
constexpr engine::Vec2 kRebirthNameSize{300.0f, 30.0f};
constexpr float kRebirthBeforeX = -230.0f, kRebirthArrowX = -105.0f, kRebirthAfterX = -5.0f;
constexpr engine::Vec2 kRebirthValueSize{140.0f, 40.0f};
constexpr float kRebirthBuyX = 210.0f;
constexpr engine::Vec2 kRebirthBuySize{200.0f, 80.0f};
constexpr float kRebirthLeftY = -220.0f, kRebirthButtonY = -305.0f;

// The drop presentation.
constexpr engine::Vec2 kGlowSize{420.0f, 420.0f};
constexpr engine::Vec2 kTitlePos{0.0f, 300.0f}, kTitleSize{680.0f, 60.0f};
constexpr engine::Vec2 kAmountPos{0.0f, -220.0f}, kAmountSize{600.0f, 60.0f};
constexpr engine::Vec2 kDropClosePos{0.0f, -420.0f}, kDropCloseSize{260.0f, 80.0f};
constexpr engine::Vec2 kDeathCardSize{360.0f, 500.0f};
constexpr engine::Vec2 kDeathTitlePos{0.0f, 335.0f};  // above the card
// On the death-mark card: the mark's picture above the card's rule (y −50),
// what it does below it, and the count in the lower right corner.
constexpr engine::Vec2 kDeathPicturePos{0.0f, 95.0f}, kDeathPictureSize{240.0f, 218.0f};
constexpr engine::Vec2 kDeathDescrPos{0.0f, -112.0f}, kDeathDescrSize{300.0f, 110.0f};
constexpr engine::Vec2 kDeathCountPos{60.0f, -205.0f}, kDeathCountSize{200.0f, 50.0f};

}  // namespace layout::overlays
