// The fight's world and its views on the game screen. World units for the
// cameras and the card; canvas units (origin at the centre, y up) for views.
#pragma once

#include "engine/color.h"
#include "engine/math.h"

namespace layout::fight {

// The enemy card stands where the battle manager builds it; its own camera
// looks at it from in front and a little below, so the card fills the enemy
// frame of the game screen.
constexpr engine::Vec3 kCardPos{-300.0f, 0.0f, 109.0f};
constexpr float kCardScale = 2.0f;
constexpr float kCardCameraDistance = 19.5f;
constexpr float kCardCameraDrop = 2.7f;
constexpr engine::Vec3 kCardStatusIconPos{0.95f, -1.25f, -0.05f};  // the lower right corner
constexpr float kCardStatusIconScale = 0.8f;

// The wisps' world: seen from (0, 0, -60), so the plane z = 40 at which they
// hang spans the canvas at kWorldPerCanvas world units per canvas unit.
constexpr engine::Vec3 kWispCameraPos{0.0f, 0.0f, -60.0f};
constexpr float kWispPlaneZ = 40.0f;
constexpr float kWorldPerCanvas = 0.08656f;  // 2 * 100 * tan(30°) / 1334
constexpr engine::Vec2 kDustFlameAt{-300.0f, 640.0f};  // the dust counter's icon
constexpr engine::Vec2 kHpTargetAt{0.0f, -240.0f};     // the hit-point bar
constexpr engine::Vec2 kPoolAt{0.0f, 160.0f};          // wisps rise from the card
constexpr engine::Vec2 kPlayerFlameAt{-303.0f, -120.0f};  // on the sign picture
constexpr float kWispScale = 1.0f;
// The touch effects wait over the card until a finger moves them.
constexpr engine::Vec2 kTouchRestAt{0.0f, 160.0f};
constexpr engine::Vec2 kShieldAt{0.0f, -230.0f};
constexpr float kShieldScale = 9.0f;  // the 5.12-unit flip-book to about 530 canvas units
constexpr engine::Vec2 kMagicRingSize{150.0f, 150.0f};
constexpr engine::Vec3 kWispColliderSize{4.0f, 4.0f, 4.0f};

// Views on the game screen.
constexpr engine::Vec2 kDamagePoolPos{0.0f, 240.0f}, kDamageTextSize{500.0f, 80.0f};
constexpr int kDamageFont = 50;
constexpr engine::Color kDamageColor{1.0f, 1.0f, 225.0f / 255.0f, 1.0f};
constexpr engine::Color kDamageOutline{51.0f / 255.0f, 51.0f / 255.0f, 51.0f / 255.0f, 136.0f / 255.0f};
constexpr engine::Vec2 kChangePoolPos{0.0f, 60.0f}, kChangeTextSize{220.0f, 44.0f};
constexpr int kChangeFont = 34;
constexpr engine::Vec2 kCostPoolPos{-270.0f, 911.0f}, kCostTextSize{220.0f, 40.0f};
constexpr int kCostFont = 30;
constexpr engine::Vec2 kComboPos{0.0f, 345.0f}, kComboSize{220.0f, 50.0f}, kComboMaskSize{460.0f, 200.0f};
constexpr int kComboFont = 30;
constexpr engine::Vec2 kEnemyFramePos{0.0f, 499.5f};
constexpr engine::Vec2 kFrameDecorSize{24.0f, 63.0f};
constexpr engine::Vec2 kStatusStripPos{0.0f, -95.0f}, kStatusIconSize{70.0f, 70.0f};
constexpr engine::Vec2 kStatusCounterPos{165.0f, -95.0f}, kStatusCounterSize{80.0f, 40.0f};

}  // namespace layout::fight
