#include "scenes/language_buttons.h"

#include <string>

#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/text.h"
#include "game/core/LanguageSystem.h"
#include "game/ui/UISwitchControl.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {
namespace layout {
constexpr engine::Vec2 kRowSize{700.0f, 90.0f};
constexpr engine::Vec2 kButtonSize{92.0f, 80.0f};
constexpr float kPitch = 98.0f;
constexpr int kFont = 20;
constexpr engine::Color kText{0.91f, 0.933f, 0.969f, 1.0f};
}  // namespace layout
}  // namespace

engine::Object* build_language_buttons(engine::Engine& e, engine::Object* parent) {
  engine::Object* row = engine::create_ui_object(e, "LanguageButtons", parent);
  engine::rect_of(*row).set_size_delta(layout::kRowSize);
  auto* control = row->add_component<UISwitchControl>();
  control->btn_sprites = {e.resources().load_sprite("Bundles/UI/button_accent"),
                          e.resources().load_sprite("Bundles/UI/button")};
  const float left = -layout::kPitch * (LanguageSystem::kLanguageCount - 1) / 2.0f;
  for (int id = 0; id < LanguageSystem::kLanguageCount; ++id) {
    const std::string code = LanguageSystem::kCodes[static_cast<size_t>(id)];
    engine::Object* b = engine::create_ui_object(e, "Lang_" + code, row);
    engine::rect_of(*b).set_size_delta(layout::kButtonSize);
    engine::rect_of(*b).set_anchored_position({left + layout::kPitch * static_cast<float>(id), 0.0f});
    auto* image = b->add_component<engine::Image>();
    image->sprite = control->btn_sprites[1];
    control->states.emplace_back(image);
    auto* button = b->add_component<engine::Button>();
    button->on_click.add_listener(control, [control, id] { control->SwitchState(id); });
    engine::Object* label_obj = engine::create_ui_object(e, "L_lang_" + code, b);
    engine::rect_of(*label_obj).stretch_to_parent();
    auto* label = label_obj->add_component<engine::Text>();
    label->font_size = layout::kFont;
    label->alignment = engine::TextAnchor::middle_center;
    label->color = layout::kText;
    kit::Shrink(label, kit::MinSize(label->font_size));
    // Each language's own name, the same in every file; the font chain
    // falls back to the CJK face for the names the current font lacks.
    // The label is named at once: the row may be built inside a hidden panel,
    // whose items the language manager reaches before they wake.
    auto* item = label_obj->add_component<TranslateItem>();
    item->obj_to_translate = label;
    item->key_name = "lang_name_" + code;
  }
  return row;
}

}  // namespace scenes
