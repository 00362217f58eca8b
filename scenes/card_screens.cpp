#include "scenes/card_screens.h"

#include "engine/canvas.h"
#include "engine/graphic.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "game/cards/CardManager.h"
#include "scenes/developer_row.h"
#include "scenes/layout/cards.h"

namespace scenes {

namespace {

namespace L = cards_layout;

engine::Object* Part(engine::Engine& e, engine::Object* parent, const char* name, engine::Vec2 pos, engine::Vec2 size,
                     float k) {
  engine::Object* o = engine::create_ui_object(e, name, parent);
  auto& r = engine::rect_of(*o);
  r.set_size_delta({size.x * k, size.y * k});
  r.set_anchored_position({pos.x * k, pos.y * k});
  return o;
}

engine::Text* Label(engine::Engine& e, engine::Object* parent, const char* name, engine::Vec2 pos, engine::Vec2 size,
                    float k, int font) {
  auto* t = Part(e, parent, name, pos, size, k)->add_component<engine::Text>();
  t->font_size = static_cast<int>(static_cast<float>(font) * k);
  t->alignment = engine::TextAnchor::middle_center;
  t->vertical_overflow = engine::VerticalOverflow::overflow;
  return t;
}

}  // namespace

UICardView* build_card_view(engine::Engine& e, engine::Object* parent, const std::string& name, engine::Vec2 pos,
                            engine::Vec2 size, const std::string& background) {
  engine::Object* card = engine::create_ui_object(e, name, parent);
  auto& r = engine::rect_of(*card);
  r.set_size_delta(size);
  r.set_anchored_position(pos);
  const float k = size.x / L::kCardSize.x;
  auto* bg = card->add_component<engine::Image>();
  bg->sprite = e.resources().load_sprite("Bundles/UI/" + background);
  auto* group = card->add_component<engine::CanvasGroup>();
  group->blocks_raycasts = false;
  auto* view = card->add_component<UICardView>();
  view->rect = &r;
  view->alpha_control = group;
  view->illustration = Part(e, card, "illustration", L::kIllustrationPos, L::kIllustrationSize, k)->add_component<engine::Image>();
  view->illustration->raycast_target = false;
  view->name = Label(e, card, "name", L::kNamePos, L::kNameSize, k, L::kNameFont);
  view->descr = Label(e, card, "descr", L::kDescrPos, L::kDescrSize, k, L::kDescrFont);
  return view;
}

// The cards' developer door: the gate opens for this run (never saved).
void build_card_developer_items(DeveloperRow& row) {
  row.AddButton("dev_open_cards", "dev_open_cards", [] {
    if (CardManager* cards = CardManager::Instance()) cards->OpenGateForDeveloper();
  }, 150.0f);
}

}  // namespace scenes
