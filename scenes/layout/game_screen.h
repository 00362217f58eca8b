// The game screen: top bar, enemy area, player area and the sign switcher.
// Canvas units, origin at the centre, y up.
#pragma once

#include "engine/math.h"

namespace layout::game_screen {

// Top bar.
constexpr engine::Vec2 kTopBarPos{0.0f, 613.0f}, kTopBarSize{750.0f, 108.0f};
constexpr engine::Vec2 kLevelStripPos{0.0f, 640.0f};
constexpr float kLevelStep = 78.0f;
// Four labels: three in view through the mask, one waiting outside it.
constexpr int kLevelLabels = 4;
constexpr engine::Vec2 kLevelMaskSize{3.0f * kLevelStep, 52.0f};
constexpr engine::Vec2 kLevelLabelSize{70.0f, 44.0f};
constexpr engine::Vec2 kLevelMarkerSize{74.0f, 52.0f};
// The back-level mode's way forward, right of the strip.
constexpr engine::Vec2 kNextLevelPos{165.0f, 640.0f}, kNextLevelSize{76.0f, 52.0f};
constexpr engine::Vec2 kNextLevelIconSize{40.0f, 40.0f};
constexpr engine::Vec2 kStagePos{0.0f, 585.0f}, kStageSize{200.0f, 40.0f};
constexpr engine::Vec2 kDustIconPos{-340.0f, 640.0f}, kDustPos{-220.0f, 640.0f};
constexpr engine::Vec2 kEssenceIconPos{-340.0f, 590.0f}, kEssencePos{-220.0f, 590.0f};
constexpr engine::Vec2 kCounterSize{200.0f, 40.0f};
constexpr engine::Vec2 kSpiritLvlPos{300.0f, 630.0f}, kSpiritLvlSize{120.0f, 60.0f};
constexpr engine::Vec2 kUserNamePos{260.0f, 585.0f}, kUserNameSize{220.0f, 34.0f};
constexpr engine::Vec2 kUserButtonPos{300.0f, 610.0f}, kUserButtonSize{150.0f, 100.0f};
// Below the top bar at the screen's edges, clear of the enemy's name.
constexpr engine::Vec2 kSettingsButtonPos{-335.0f, 515.0f}, kSmallButton{64.0f, 64.0f};
constexpr engine::Vec2 kAchivButtonPos{335.0f, 515.0f};
// The frame-rate read-out (a developer setting), under the settings button.
constexpr engine::Vec2 kFpsPos{-300.0f, 462.0f}, kFpsSize{130.0f, 30.0f};

// Enemy area.
// The name stands clear above its bars' frame, whose top edge is at y 491.5
// (the frame at 499.5, its back 63 high, 39.5 below).
constexpr engine::Vec2 kEnemyNamePos{0.0f, 521.0f}, kEnemyNameSize{600.0f, 44.0f};
constexpr engine::Vec2 kEnemyHpPos{0.0f, 460.0f}, kEnemyBarSize{560.0f, 26.0f};
constexpr engine::Vec2 kEnemyArmorPos{0.0f, 432.0f}, kEnemyArmorSize{560.0f, 12.0f};
constexpr engine::Vec2 kSelfExplosionPos{0.0f, 405.0f}, kSelfExplosionSize{300.0f, 12.0f};
constexpr engine::Vec2 kEnemyFramePos{0.0f, 160.0f}, kEnemyFrameSize{420.0f, 460.0f};
constexpr engine::Vec2 kClawsPos{0.0f, 160.0f}, kClawsSize{300.0f, 300.0f};
// Shown while Ire of Ancients runs, beside the enemy's bars.
constexpr engine::Vec2 kAncientFuryIconPos{300.0f, 395.0f}, kAncientFuryIconSize{80.0f, 80.0f};

// Player area.
constexpr engine::Vec2 kConcentrationPos{0.0f, -170.0f}, kConcentrationSize{500.0f, 14.0f};
constexpr engine::Vec2 kArmorPos{0.0f, -195.0f}, kArmorSize{500.0f, 12.0f};
constexpr engine::Vec2 kHpPos{0.0f, -240.0f}, kVitalBarSize{600.0f, 34.0f};
constexpr engine::Vec2 kStaminaPos{0.0f, -290.0f};
constexpr engine::Vec2 kExpPos{0.0f, -330.0f}, kExpSize{600.0f, 14.0f};
constexpr engine::Vec2 kDeathMarksPos{0.0f, -362.0f}, kDeathMarksSize{300.0f, 26.0f};
constexpr engine::Vec2 kDeathMarksIconSize{40.0f, 36.0f};
// The part of the hit-point bar that the death marks take: the divider's x
// runs from 0 (the bar's left end) to kHpCapSpan (its right end).
constexpr float kHpCapSpan = 340.0f;
constexpr engine::Vec2 kHpSplitterSize{4.0f, 44.0f};
// The sign's picture shows at its native size (128) after every switch: its
// ring stays 8 units inside the left edge, and the sign's name starts 10
// units right of the ring.
constexpr engine::Vec2 kSignImgPos{-303.0f, -120.0f}, kSignImgSize{128.0f, 128.0f};
constexpr engine::Vec2 kSignNamePos{-129.0f, -120.0f}, kSignNameSize{200.0f, 34.0f};
constexpr engine::Vec2 kMiniaturesPos{250.0f, -120.0f};
constexpr float kMiniatureStep = 60.0f;
constexpr engine::Vec2 kMiniatureSize{48.0f, 48.0f};

// The sign switcher's panel: three large pictures at y 80.
constexpr engine::Vec2 kSwitcherSlotSize{260.0f, 260.0f};
constexpr engine::Vec2 kSwitcherNamePos{0.0f, -90.0f}, kSwitcherNameSize{400.0f, 50.0f};

}  // namespace layout::game_screen
