// The miracle panel (the shop's scrolling list with the urn area, the
// essence items, the video row and the sale rows), the urn drop dialog and
// the offer column of the game screen; and the builders that make them.
#pragma once

#include "engine/math.h"

class VFXManager;
namespace engine {
class Object;
}

namespace layout::miracle {

// The list's viewport inside the full panel, under the currency labels.
// Its foot stays above the tab bar, which covers the panel's lowest 130 units.
constexpr engine::Vec2 kViewportPos{0.0f, -10.0f}, kViewportSize{680.0f, 1040.0f};
constexpr float kListWidth = 640.0f;
// The rows of the list, by view index. View k (1-8) sells item k - 1.
constexpr int kRows = 20;
constexpr int kAdsView = 9;
constexpr int kSaleViews[2] = {10, 11};  // offers 1 and 2
constexpr int kPromoView = 19;
// The urn area: four slots, two by two.
constexpr engine::Vec2 kSlotSize{300.0f, 300.0f};
constexpr float kSlotX[2] = {-160.0f, 160.0f};
constexpr float kSlotY[2] = {155.0f, -175.0f};
// Everything inside the slot's frame (its border is about 30 units deep).
constexpr engine::Vec2 kSlotIconPos{0.0f, 30.0f}, kSlotIconSize{130.0f, 130.0f};
constexpr engine::Vec2 kSlotNamePos{0.0f, 108.0f}, kSlotLabelSize{230.0f, 32.0f};
constexpr engine::Vec2 kSlotTimePos{0.0f, -50.0f};
constexpr engine::Vec2 kSlotButtonPos{0.0f, -92.0f}, kSlotButtonSize{200.0f, 56.0f};
// An item row.
constexpr engine::Vec2 kItemIconPos{-230.0f, 0.0f}, kItemIconSize{150.0f, 150.0f};
constexpr engine::Vec2 kItemNamePos{20.0f, 70.0f}, kItemTextSize{300.0f, 34.0f};
constexpr engine::Vec2 kItemDescrPos{20.0f, 0.0f}, kItemDescrSize{300.0f, 90.0f};
constexpr engine::Vec2 kItemStockPos{20.0f, -75.0f};
constexpr engine::Vec2 kItemBuyPos{225.0f, -20.0f}, kItemBuySize{150.0f, 80.0f};
// The drop dialog.
constexpr engine::Vec2 kDialogSize{680.0f, 720.0f};
constexpr engine::Vec2 kDialogIllustrationPos{0.0f, 170.0f}, kDialogIllustrationSize{220.0f, 220.0f};
constexpr engine::Vec2 kDialogNamePos{0.0f, 40.0f}, kDialogWaitPos{0.0f, -10.0f}, kDialogMinusPos{0.0f, -55.0f};
constexpr engine::Vec2 kDialogTextSize{600.0f, 40.0f};
constexpr engine::Vec2 kDialogOpenNowPos{220.0f, -250.0f}, kDialogWaitButtonPos{-220.0f, -250.0f};
constexpr engine::Vec2 kDialogButtonSize{200.0f, 80.0f};
// The offer column: top-left of the game screen.
constexpr engine::Vec2 kOfferColumnPos{0.0f, 0.0f}, kOfferColumnSize{150.0f, 600.0f};
constexpr engine::Vec2 kOfferIconSize{100.0f, 100.0f};

}  // namespace layout::miracle

namespace scenes {

// The shop list and the urn area inside the full panel "MiraclePanel"; the
// presentation icon of a purchase is the effects' item icon.
void build_miracle_panel(engine::Object* panel, VFXManager* vfx);
// The content of the window "DropUrnDialog".
void build_urn_dialog(engine::Object* window);
// The text of the window "NotEnoughEssence".
void build_not_enough_essence(engine::Object* window);
// The offer column on the game screen.
void build_offer_column(engine::Object* screen);

}  // namespace scenes
