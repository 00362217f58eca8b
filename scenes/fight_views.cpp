// The fight's views on the game screen: the damage texts over the card, the
// change texts over the player's bars, the price texts under the dust
// counter, the combo label, the frame of the enemy's bars and the player's
// status strip.
#include <string>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "game/combat/CombatMeters.h"
#include "game/combat/DamagePool.h"
#include "game/combat/FloatingTexts.h"
#include "game/combat/GameManager.h"
#include "game/combat/StatusSystem.h"
#include "scenes/battle_parts.h"
#include "scenes/layout/fight.h"
#include "scenes/layout/game_screen.h"
#include "scenes/layout/palette.h"

namespace scenes {

namespace {

using engine::Object;
using engine::Vec2;
namespace L = layout::fight;
namespace pal = layout::palette;

// Size and position are in the parent's canvas units. The pools pass a zero size because their
// object is only an origin for the texts created under it.
Object* Ui(engine::Engine& e, Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
  Object* o = engine::create_ui_object(e, name, parent);
  engine::rect_of(*o).set_size_delta(size);
  engine::rect_of(*o).set_anchored_position(pos);
  return o;
}

// Both overflows are on, so a long number is drawn past its rectangle instead of being wrapped or
// cut. The caller picks font and colours and fills in the string later.
engine::Text* FloatingText(engine::Engine& e, Object* o, int font, engine::Color color, engine::Color outline) {
  auto* t = o->add_component<engine::Text>();
  t->font_size = font;
  t->alignment = engine::TextAnchor::middle_center;
  t->horizontal_overflow = engine::HorizontalOverflow::overflow;
  t->vertical_overflow = engine::VerticalOverflow::overflow;
  t->color = color;
  t->effect = engine::TextEffect::outline;
  t->effect_color = outline;
  t->effect_distance = {2.0f, -2.0f};
  (void)e;
  return t;
}

// The sliced type lets one small sprite stretch to different sizes with its border kept. Ray casts
// are off so that decoration never takes a touch meant for a control.
engine::Image* Flat(engine::Engine& e, Object* parent, const std::string& name, Vec2 pos, Vec2 size,
                    const std::string& sprite, engine::Color color) {
  Object* o = Ui(e, parent, name, pos, size);
  auto* img = o->add_component<engine::Image>();
  img->sprite = e.resources().load_sprite("Bundles/UI/" + sprite);
  img->type = engine::ImageType::sliced;
  img->color = color;
  img->raycast_target = false;
  return img;
}

// Appends without clearing, so several bars can be gathered in one list by repeated calls. A bar
// that was not found arrives as null and adds nothing.
void AddGraphics(Object* o, std::vector<engine::Ref<engine::Graphic>>& out) {
  if (!o) return;
  for (engine::Graphic* g : o->get_components_in_children<engine::Graphic>(true)) out.emplace_back(g);
}

}  // namespace

// Builds each view, then stores its controller in `gm`, through which the fight reaches it. The
// enemy's bars must already exist under `screen`, since the frame looks them up by name while it
// is being built.
void build_fight_views(engine::Engine& e, Object* screen, GameManager& gm) {
  // Damage texts rise over the card.
  Object* damage = Ui(e, screen, "DamagePool", L::kDamagePoolPos, {0.0f, 0.0f});
  auto* damage_pool = damage->add_component<DamagePool>();
  // A recipe rather than an object: each call makes one more text under the parent it is given. It
  // captures nothing and takes the engine as an argument, so it stays valid after this function
  // returns. The text starts inactive and has to be switched on by whoever uses it.
  damage_pool->dmg_obj = [](engine::Engine& en, Object* parent) -> Object* {
    Object* o = Ui(en, parent, "damage", {0.0f, 0.0f}, L::kDamageTextSize);
    auto* view = o->add_component<DamageView>();
    view->text = FloatingText(en, o, L::kDamageFont, L::kDamageColor, L::kDamageOutline);
    o->set_active(false);
    return o;
  };
  gm.damage_pool = damage_pool;

  // Gains and losses of hit points and stamina, beside their bars.
  Object* changes = Ui(e, screen, "ChangeHPStaminaPool", L::kChangePoolPos, {0.0f, 0.0f});
  auto* change_pool = changes->add_component<ChangeHPStaminaPool>();
  // Same pattern as the damage text, but with the neutral text colour, as one view serves both hit
  // points and stamina.
  change_pool->obj = [](engine::Engine& en, Object* parent) -> Object* {
    Object* o = Ui(en, parent, "change", {0.0f, 0.0f}, L::kChangeTextSize);
    auto* view = o->add_component<ChangeHPStaminaView>();
    view->text = FloatingText(en, o, L::kChangeFont, pal::kText, L::kDamageOutline);
    o->set_active(false);
    return o;
  };
  gm.hpstamina_pool = change_pool;

  // The price of a purchase slides down under the dust counter.
  Object* costs = Ui(e, screen, "SoulsCostPool", L::kCostPoolPos, {0.0f, 0.0f});
  auto* cost_pool = costs->add_component<SoulsCostPool>();
  cost_pool->obj = [](engine::Engine& en, Object* parent) -> Object* {
    Object* o = Ui(en, parent, "cost", {0.0f, 0.0f}, L::kCostTextSize);
    auto* view = o->add_component<CostSouls>();
    view->text = FloatingText(en, o, L::kCostFont, pal::kFire, L::kDamageOutline);
    o->set_active(false);
    return o;
  };
  gm.cost_pool = cost_pool;

  // The combo label slides in from behind the left edge of its mask.
  Object* combo_root = Ui(e, screen, "Combo", L::kComboPos, L::kComboMaskSize);
  // The mask sits on the parent because it clips what is under it; the label moves inside while
  // the mask stays still.
  combo_root->add_component<engine::RectMask>();
  Object* combo_obj = Ui(e, combo_root, "L_combo", {-350.0f, 35.0f}, L::kComboSize);
  auto* combo = combo_obj->add_component<ComboControl>();
  // The controller keeps a pointer to the label's own rectangle, so moving the label goes through
  // this and not through the mask's object.
  combo->position = &engine::rect_of(*combo_obj);
  combo->label = FloatingText(e, combo_obj, L::kComboFont, pal::kText, L::kDamageOutline);
  combo->label->text = "x1";
  gm.combo = combo;

  // The frame of the enemy's bars, behind them.
  Object* frame = Ui(e, screen, "EnemyHPFrame", L::kEnemyFramePos, {0.0f, 0.0f});
  // First place among the siblings is what puts the frame behind the bars, so objects inserted
  // before it later would be drawn under it.
  frame->set_sibling_index(0);
  auto* group = frame->add_component<engine::CanvasGroup>();
  // The group carries one opacity for the whole frame, and lets touches through to what lies
  // below.
  group->blocks_raycasts = false;
  auto* frame_control = frame->add_component<EnemyHPControl>();
  frame_control->obj = group;
  frame_control->bg = &engine::rect_of(Flat(e, frame, "bg", {0.0f, -39.5f}, {170.0f, 63.0f}, "panel", {1, 1, 1, 0.85f})->object());
  // Left and right mirror each other: half of the 170 wide panel is 85, so pieces centred at -80
  // and 80 sit 5 units inside its edges. Index 0 is the left one.
  for (int i = 0; i < 2; ++i)
    frame_control->decors[static_cast<size_t>(i)] =
        &engine::rect_of(Flat(e, frame, i == 0 ? "decor_left" : "decor_right", {i == 0 ? -80.0f : 80.0f, -39.5f},
                              L::kFrameDecorSize, "bar_back", pal::kTextSecondary)->object());
  // Both bars' graphics go into the same list, so the frame's controller can treat hit points and
  // armour together.
  AddGraphics(screen->find_descendant("PB_enemy_hp"), frame_control->objs);
  AddGraphics(screen->find_descendant("PB_enemy_armor"), frame_control->objs);
  frame_control->m_timer = screen->find_descendant("PB_SelfExplosionTimer");
  gm.en_hp_control = frame_control;

  // The player's status strip.
  Object* strip = Ui(e, screen, "StatusStrip", L::kStatusStripPos, {0.0f, 0.0f});
  auto* controller = strip->add_component<StatusController>();
  // Four slots, status_0 to status_3, are made once and reused. Each stays active but starts with
  // zero opacity, so an empty slot is invisible without being switched off. All begin at the
  // strip's origin, and `rect` is there for spreading them out.
  for (int i = 0; i < 4; ++i) {
    Object* v = Ui(e, strip, "status_" + std::to_string(i), {0.0f, 0.0f}, L::kStatusIconSize);
    auto* alpha = v->add_component<engine::CanvasGroup>();
    alpha->alpha = 0.0f;
    alpha->blocks_raycasts = false;
    auto* icon = v->add_component<engine::Image>();
    icon->raycast_target = false;
    auto* view = v->add_component<StatusView>();
    view->alpha_control = alpha;
    view->icon = icon;
    view->rect = &engine::rect_of(*v);
    // The slot's index matches the number in its object's name, so the array needs room for all
    // four.
    controller->status_objs[static_cast<size_t>(i)] = view;
  }
  // The counter is a child of the screen and not of the strip, so its position is measured from
  // the screen and moving the strip does not carry it along.
  Object* counter = Ui(e, screen, "status_add_counter", L::kStatusCounterPos, L::kStatusCounterSize);
  controller->status_add_counter = FloatingText(e, counter, pal::kBody, pal::kText, L::kDamageOutline);
  counter->set_active(false);
}

}  // namespace scenes
