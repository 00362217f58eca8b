// The row of language buttons (one per language id, with the language's own
// name), driven by a UISwitchControl. The settings panel places it.
#pragma once

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace scenes {

// A row named "LanguageButtons" under `parent`; its buttons are "Lang_<code>".
engine::Object* build_language_buttons(engine::Engine& engine, engine::Object* parent);

}  // namespace scenes
