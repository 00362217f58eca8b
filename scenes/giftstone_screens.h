// The giftstone parts of the interface of "Game": the sockets of the twelve
// sign slots on the sign panel, the list, the detail screen and the content
// of the extraction prompt. Each builder takes the parent objects its part
// goes under; what the screens take from GUIManager is collected in
// GiftstoneUiParts and handed to the scene's UITuner.
#pragma once

#include <array>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/scene.h"

class UITuner;

namespace scenes {

struct GiftstoneUiParts {
  // prefabs[1], conteiners[1] and [2], scroll_views[0], other_objs[0..12].
  engine::Template row_template;
  engine::Ref<engine::RectTransform> list_area;
  engine::Ref<engine::RectTransform> set_stone_view;
  engine::Ref<engine::RectTransform> column;
  std::vector<engine::Ref<engine::Object>> detail_objs;
  // Labels and bars to register before their panels are first shown.
  std::vector<engine::Ref<engine::Object>> registered;
};

// The twelve sockets under the sign views (by sign: attack, defend, magic),
// each under its view's canvas group; the stone pictures, slot markers and
// element icons of TalentsSystem.
void build_sign_sockets(const std::array<engine::Object*, 3>& sign_views);
// The list under side panel 2's content.
void build_giftstone_list(engine::Object* content, GiftstoneUiParts& parts);
// The detail screen under side panel 3's content.
void build_giftstone_details(engine::Object* content, GiftstoneUiParts& parts);
// The body text, confirm and cancel buttons of "ExtractGiftstonePrompt".
void build_extract_prompt(engine::Object* window);
// Puts the parts at their places in the tuner's lists.
void hand_giftstone_parts(const GiftstoneUiParts& parts, UITuner& tuner);

// The row template of the list (GUIManager.prefabs[1]).
engine::Object* giftstone_row_template(engine::Engine& e, engine::Object* parent);
// The template of a bonus row.
engine::Object* gift_param_row_template(engine::Engine& e, engine::Object* parent);

}  // namespace scenes
