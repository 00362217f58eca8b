/*
 * Lays out one horizontal row of test controls from left to right and shows it only when the
 * developer option is on. build_developer_row creates the row and its caption, then hands one
 * DeveloperRow to each item builder in turn. The builders share its running x position, so the
 * order of their calls is the order on screen.
 */
#include "scenes/developer_row.h"

#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "scenes/boot.h"
#include "scenes/layout/overlays.h"
#include "scenes/layout/palette.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {
namespace O = layout::overlays;
namespace pal = layout::palette;
}  // namespace

engine::Button* DeveloperRow::AddButton(const std::string& name, const std::string& caption_key, std::function<void()> on_tap,
                                        float width, const std::string& plain) {
  // Items are placed by their centre while x_ holds the left edge of the free space: with x_ at 0,
  // a 110 wide button is centred at 55 and the next item starts at 110 plus the gap.
  engine::Button* b = kit::Btn(row_, name, {x_ + width / 2.0f, 0.0f}, {width, O::kDeveloperRowSize.y}, "button", std::move(on_tap));
  engine::Text* caption = kit::Caption(b, caption_key, pal::kSmall);
  if (caption_key.empty()) caption->text = plain;
  x_ += width + O::kDeveloperGap;
  return b;
}

engine::Text* DeveloperRow::AddValue(const std::string& name, float width) {
  engine::Text* t = kit::Shrink(kit::Text(row_, name, {x_ + width / 2.0f, 0.0f}, {width, O::kDeveloperRowSize.y}, pal::kBody,
                                          engine::TextAnchor::middle_center, pal::kText),
                                pal::kSmall);
  x_ += width + O::kDeveloperGap;
  return t;
}

engine::Object* build_developer_row(engine::Object* settings_content) {
  // The null test must come first, because the option is read through the content's engine.
  if (!settings_content || !boot_options(settings_content->engine()).developer) return nullptr;
  engine::Object* row = kit::Ui(settings_content, "DeveloperRow", O::kDeveloperRowPos, O::kDeveloperRowSize);
  kit::Translate(kit::Shrink(kit::Text(row, "caption", {O::kDeveloperCaptionX, 0.0f}, O::kDeveloperCaptionSize, pal::kSmall,
                                       engine::TextAnchor::middle_left, pal::kTextSecondary),
                             pal::kSmall * 2 / 3),
                 "dev_row");
  DeveloperRow r(row, O::kDeveloperItemsX);
  build_tutorial_developer_items(r);
  build_card_developer_items(r);
  return row;
}

}  // namespace scenes
