/*
 * Builds interface elements in layers: Ui makes the object and its rect, Img and Text put a
 * graphic on it, and Picture, Btn and Caption combine these. Shrink and Wrap set the same three
 * fields of a label, so whichever runs last decides how it fits. Each function returns what it
 * made or changed, so calls can be nested.
 */
#include "scenes/ui_kit.h"

#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "game/core/LanguageSystem.h"
#include "scenes/layout/palette.h"

namespace scenes::kit {

namespace pal = layout::palette;

engine::SpritePtr Sprite(engine::Engine& e, const std::string& name) { return e.resources().load_sprite("Bundles/UI/" + name); }

engine::Object* Ui(engine::Object* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
  engine::Object* o = engine::create_ui_object(parent->engine(), name, parent);
  auto& r = engine::rect_of(*o);
  r.set_size_delta(size);
  r.set_anchored_position(pos);
  return o;
}

engine::Image* Img(engine::Object* o, const std::string& sprite, engine::Color color, bool sliced) {
  auto* img = o->add_component<engine::Image>();
  // An empty name leaves the sprite unset, so only the colour is given.
  if (!sprite.empty()) img->sprite = Sprite(o->engine(), sprite);
  img->color = color;
  if (sliced) img->type = engine::ImageType::sliced;
  return img;
}

engine::Image* Picture(engine::Object* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                       const std::string& sprite, engine::Color color, bool sliced) {
  engine::Image* img = Img(Ui(parent, name, pos, size), sprite, color, sliced);
  img->raycast_target = false;
  return img;
}

engine::Text* Text(engine::Object* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size, int font,
                   engine::TextAnchor align, engine::Color color, const std::string& text) {
  auto* t = Ui(parent, name, pos, size)->add_component<engine::Text>();
  t->font_size = font;
  t->alignment = align;
  t->color = color;
  t->text = text;
  t->vertical_overflow = engine::VerticalOverflow::overflow;
  // Must come after font_size is set, since Wrap derives the smallest size from it: 22 gives 22 *
  // 2 / 3 = 14 in whole numbers.
  return Wrap(t);
}

engine::Text* Shrink(engine::Text* t, int min_size) {
  t->horizontal_overflow = engine::HorizontalOverflow::overflow;
  t->shrink_to_fit = true;
  t->min_font_size = min_size;
  return t;
}

engine::Text* Wrap(engine::Text* t) {
  t->horizontal_overflow = engine::HorizontalOverflow::wrap;
  t->shrink_to_fit = true;
  t->min_font_size = MinSize(t->font_size);
  return t;
}

engine::Text* Translate(engine::Text* t, const std::string& key) {
  // The item sits on the label's own object and points back at the label it fills.
  auto* item = t->object().add_component<TranslateItem>();
  item->obj_to_translate = t;
  item->key_name = key;
  return t;
}

engine::Button* Btn(engine::Object* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                    const std::string& sprite, std::function<void()> click) {
  engine::Object* o = Ui(parent, name, pos, size);
  Img(o, sprite, {1, 1, 1, 1}, sprite == "button" || sprite == "button_accent");
  auto* b = o->add_component<engine::Button>();
  // An empty `click` adds no listener; the caller can attach one to the returned button.
  if (click) b->on_click.add_listener(std::move(click));
  return b;
}

engine::Text* Caption(engine::Button* b, const std::string& key, int font) {
  engine::Object* o = &b->object();
  // The caption copies the button's size at this moment, so size the button first.
  engine::Text* t = Text(o, "caption", {0, 0}, engine::rect_of(*o).size_delta(), font, engine::TextAnchor::middle_center, pal::kText);
  // Replaces the wrapping that Text has just set, keeping the caption on one line.
  Shrink(t, MinSize(font));
  if (!key.empty()) Translate(t, key);
  return t;
}

}  // namespace scenes::kit
