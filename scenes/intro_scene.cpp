// "IntroMap": until the intro and the map are built, the game's name on the
// forest backdrop; a tap anywhere loads "Game" through the scene loader.
#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/text.h"
#include "game/core/LanguageSystem.h"
#include "game/core/MySceneManager.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {
namespace layout {
constexpr engine::Color kText{0.91f, 0.933f, 0.969f, 1.0f};       // #E8EEF7
constexpr engine::Color kBackdrop{0.106f, 0.149f, 0.22f, 1.0f};  // #1B2638
constexpr engine::Color kHint{0.624f, 0.69f, 0.784f, 1.0f};       // #9FB0C8
constexpr engine::Vec2 kTitlePos{0.0f, 240.0f};
constexpr engine::Vec2 kTitleSize{700.0f, 140.0f};
constexpr int kTitleFont = 80;
constexpr engine::Vec2 kHintPos{0.0f, -420.0f};
constexpr engine::Vec2 kHintSize{700.0f, 60.0f};
constexpr int kHintFont = 32;
}  // namespace layout

engine::Text* Label(engine::Engine& e, const char* name, engine::Object* parent, engine::Vec2 at, engine::Vec2 size,
                    int font_size, engine::Color color, const char* key) {
  engine::Object* o = engine::create_ui_object(e, name, parent);
  engine::rect_of(*o).set_size_delta(size);
  engine::rect_of(*o).set_anchored_position(at);
  auto* text = o->add_component<engine::Text>();
  text->font_size = font_size;
  text->alignment = engine::TextAnchor::middle_center;
  text->color = color;
  o->add_component<TranslateItem>()->key_name = key;
  return text;
}
}  // namespace

void build_intro_map(engine::Engine& e, engine::Scene&) {
  engine::Canvas* canvas = engine::create_canvas(e, "IntroCanvas");
  engine::Object* tap = engine::create_ui_object(e, "IntroTap", &canvas->object());
  engine::rect_of(*tap).stretch_to_parent();
  auto* backdrop = tap->add_component<engine::Image>();
  // The forest picture crashes SDL's software renderer (screenshots) at its
  // full size; the plain backdrop stands in until the intro is built.
  backdrop->sprite = e.resources().load_sprite("Bundles/UI/white");
  backdrop->color = layout::kBackdrop;
  auto* button = tap->add_component<engine::Button>();
  button->tint_by_state = false;
  button->on_click.add_listener(button, [] {
    if (MySceneManager* loader = MySceneManager::Instance()) loader->LoadScene("Game");
  });
  Label(e, "L_intro_title", tap, layout::kTitlePos, layout::kTitleSize, layout::kTitleFont, layout::kText, "game_title");
  Label(e, "L_intro_hint", tap, layout::kHintPos, layout::kHintSize, layout::kHintFont, layout::kHint, "tap_to_start");
}

}  // namespace scenes
