// The small building blocks the scene files share: an interface object with
// its rect, an image, a label, a translated label, a button with a caption.
// Places and sizes come from each scene's layout header.
#pragma once

#include <functional>
#include <string>

#include "engine/color.h"
#include "engine/math.h"
#include "engine/sprite.h"
#include "engine/text.h"

namespace engine {
class Button;
class Engine;
class Image;
class Object;
}  // namespace engine

namespace scenes::kit {

// "Bundles/UI/<name>".
engine::SpritePtr Sprite(engine::Engine& e, const std::string& name);
// An interface object of `size` at `pos` (anchored) under `parent`.
engine::Object* Ui(engine::Object* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size);
// An image on `o`; "button"-like sprites draw sliced when asked.
engine::Image* Img(engine::Object* o, const std::string& sprite, engine::Color color = {1, 1, 1, 1}, bool sliced = false);
// A picture that takes no touches.
engine::Image* Picture(engine::Object* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                       const std::string& sprite, engine::Color color = {1, 1, 1, 1}, bool sliced = false);
// A label; it wraps within its rect and shrinks to keep within its height
// (a caption that must stay one line shrinks instead: `Shrink`).
engine::Text* Text(engine::Object* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size, int font,
                   engine::TextAnchor align, engine::Color color, const std::string& text = "");
// One line that shrinks down to `min_size` rather than leave its rect.
engine::Text* Shrink(engine::Text* t, int min_size);
// How far a label may shrink: two thirds of its size still reads.
constexpr int MinSize(int font) { return font * 2 / 3; }
// Sentences: wrap within the rect and shrink (down to MinSize) to keep
// within its height.
engine::Text* Wrap(engine::Text* t);
// The text follows the language in use (the key table).
engine::Text* Translate(engine::Text* t, const std::string& key);
// A button; `sprite` "button"/"button_accent" draw sliced.
engine::Button* Btn(engine::Object* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                    const std::string& sprite, std::function<void()> click);
// The button's one-line caption: the text of `key` when given, else filled by code.
engine::Text* Caption(engine::Button* b, const std::string& key, int font = 22);

}  // namespace scenes::kit
