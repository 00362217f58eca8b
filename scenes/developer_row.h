// The developer row of the settings panel, shown only with --developer: the
// doors no player event opens (tutorial stages past the list, the spell
// cards' gate). One line under the panel's title; each subsystem's scene part
// appends its items to it, left to right.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Button;
class Object;
class Text;
}  // namespace engine

namespace scenes {

class DeveloperRow {
 public:
  DeveloperRow(engine::Object* row, float first_x) : row_(row), x_(first_x) {}
  engine::Object* object() const { return row_; }
  // A button of `width` after the last item, with a one-line caption: the
  // text of `caption_key`, or `plain` when the key is empty.
  engine::Button* AddButton(const std::string& name, const std::string& caption_key, std::function<void()> on_tap,
                            float width = 110.0f, const std::string& plain = "");
  // A value label of `width` after the last item.
  engine::Text* AddValue(const std::string& name, float width = 70.0f);

 private:
  engine::Object* row_;
  float x_;
};

// Builds "DeveloperRow" under the settings' content when the game was
// started with --developer, and calls each subsystem's line builder;
// nothing otherwise. Returns the row or nullptr.
engine::Object* build_developer_row(engine::Object* settings_content);

// The builders of each subsystem's items (in its own scene file).
void build_tutorial_developer_items(DeveloperRow& row);
void build_card_developer_items(DeveloperRow& row);

}  // namespace scenes
