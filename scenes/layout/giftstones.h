// The giftstone screens: the sockets of the twelve sign slots on the sign
// panel, the list (side panel 2) with its row and the set stone's view, the
// detail screen (side panel 3) and the extraction prompt. Canvas units,
// origin at the centre, y up; row and card places are relative to their
// own centre.
#pragma once

#include "engine/math.h"

namespace layout::giftstones {

// ----- sockets on a sign view (300 × 300, the sign's centre at its centre) -----
// Slot k of a sign with n slots sits at k × 360 / n degrees counter-clockwise
// from the top, as the detail screen's marker turns.
constexpr float kSocketRadius = 112.0f;
constexpr engine::Vec2 kSocketSize{58.0f, 58.0f};
constexpr engine::Vec2 kSocketStoneSize{48.0f, 48.0f};

// ----- the list -----
// The set stone's view fills the band between the title and the list area
// (the list area's top is 563 below the panel's top then, else 200).
constexpr engine::Vec2 kSetViewPos{0.0f, 286.0f}, kSetViewSize{680.0f, 343.0f};
constexpr engine::Vec2 kSetCardSize{660.0f, 330.0f};
constexpr engine::Vec2 kSetCaptionPos{0.0f, 146.0f}, kSetCaptionSize{600.0f, 30.0f};
constexpr engine::Vec2 kSetImgPos{-240.0f, 20.0f}, kSetImgSize{150.0f, 150.0f};
constexpr engine::Vec2 kSetLvlPos{-240.0f, -75.0f};
constexpr engine::Vec2 kSetTitlePos{70.0f, 110.0f};
constexpr engine::Vec2 kSetExpPos{-10.0f, 74.0f}, kSetStrengthPos{-10.0f, 46.0f};
constexpr engine::Vec2 kSetParamsPos{70.0f, -32.0f};
constexpr engine::Vec2 kSetExtractPos{95.0f, -125.0f}, kSetMorePos{250.0f, -125.0f};

// A row: 320 tall at a 270 pitch, its card 20 to 270 below the row's top.
// The row spans the column from 20 left of it to 5 right of it, so the card
// sits 7.5 right of the row's centre to be centred on the column.
constexpr engine::Vec2 kCardPos{7.5f, 15.0f}, kCardSize{650.0f, 250.0f};
// Inside the card.
constexpr engine::Vec2 kImgPos{-245.0f, 40.0f}, kImgSize{130.0f, 130.0f};
constexpr engine::Vec2 kLvlPos{-245.0f, -45.0f}, kLvlSize{150.0f, 28.0f};
constexpr engine::Vec2 kTitlePos{70.0f, 100.0f}, kTitleSize{490.0f, 36.0f};
constexpr engine::Vec2 kExpPos{-10.0f, 66.0f}, kStrengthPos{-10.0f, 40.0f}, kBarSize{330.0f, 18.0f};
constexpr engine::Vec2 kParamsPos{70.0f, -36.0f}, kParamsSize{490.0f, 100.0f};
constexpr engine::Vec2 kInsertPos{95.0f, -95.0f}, kInsertSize{180.0f, 50.0f};
constexpr engine::Vec2 kMorePos{250.0f, -95.0f}, kMoreSize{120.0f, 50.0f};
constexpr engine::Vec2 kMoreGlowSize{150.0f, 76.0f};

// A bonus row: the name at the left, the value at the right, the element
// icon right of the value; text lines 20 below the row's top.
constexpr engine::Vec2 kParamNameSize{300.0f, 26.0f};
constexpr engine::Vec2 kParamValueSize{200.0f, 26.0f};

// ----- the detail screen -----
constexpr engine::Vec2 kSignPos{-180.0f, 405.0f}, kSignSize{200.0f, 200.0f};
constexpr engine::Vec2 kStonePos{170.0f, 405.0f}, kStoneSize{210.0f, 210.0f};
constexpr engine::Vec2 kDetTitlePos{0.0f, 262.0f}, kDetTitleSize{680.0f, 46.0f};
constexpr engine::Vec2 kDetRarityPos{0.0f, 222.0f}, kDetLineSize{680.0f, 34.0f};
constexpr engine::Vec2 kDetStrengthPos{-170.0f, 180.0f}, kDetLevelPos{170.0f, 180.0f}, kDetPairSize{290.0f, 34.0f};
constexpr engine::Vec2 kDetExpPos{0.0f, 136.0f}, kDetExpSize{600.0f, 30.0f};
constexpr engine::Vec2 kDetParamsPos{0.0f, 52.0f}, kDetParamsSize{600.0f, 100.0f};
constexpr engine::Vec2 kDetDustPos{-170.0f, -40.0f}, kDetEssencePos{170.0f, -40.0f}, kDetPurseSize{320.0f, 34.0f};
// The price buttons, one row per action; the unaffordable twin lies on its
// affordable one (exactly one of them shows).
constexpr float kPriceRowY[3] = {-130.0f, -230.0f, -330.0f};
constexpr engine::Vec2 kPriceSize{600.0f, 84.0f};
constexpr engine::Vec2 kPriceCaptionPos{-130.0f, 0.0f}, kPriceCaptionSize{300.0f, 40.0f};
constexpr engine::Vec2 kPriceIconPos{110.0f, 0.0f}, kPriceIconSize{40.0f, 40.0f};
constexpr engine::Vec2 kPriceCostPos{210.0f, 0.0f}, kPriceCostSize{150.0f, 40.0f};
constexpr engine::Vec2 kDetInsertPos{0.0f, -450.0f}, kDetInsertSize{360.0f, 84.0f};
constexpr engine::Vec2 kDetInsertGlowSize{420.0f, 130.0f};

// ----- the extraction prompt (a window of the standard size) -----
constexpr engine::Vec2 kPromptTextPos{0.0f, 20.0f}, kPromptTextSize{520.0f, 170.0f};
constexpr engine::Vec2 kPromptConfirmPos{-130.0f, -150.0f}, kPromptCancelPos{130.0f, -150.0f};
constexpr engine::Vec2 kPromptButtonSize{220.0f, 70.0f};

}  // namespace layout::giftstones
