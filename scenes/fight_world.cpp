// The fight's world: the enemy card template and its camera, the wisps with
// their camera, targets and pool, and the player's flames.
#include <string>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/material.h"
#include "engine/particles.h"
#include "engine/sprite_renderer.h"
#include "game/combat/CardView.h"
#include "game/combat/CombatMeters.h"
#include "game/combat/GameManager.h"
#include "game/combat/StatusSystem.h"
#include "game/rewards/WispManager.h"
#include "game/ui/EffectScripts.h"
#include "scenes/battle_parts.h"
#include "scenes/layout/fight.h"

namespace scenes {

namespace {

using engine::Object;
using engine::Vec3;
namespace L = layout::fight;

// The card template and build_fight_world both look the layer up by this name. They must agree, or
// the card's camera would not draw the cards.
constexpr const char* kCardLayer = "Card";
constexpr const char* kWispLayer = "Wisps";

// The name is relative to the fight's bundle folder; interface pictures come from Bundles/UI and
// are loaded separately.
engine::SpritePtr FightSprite(engine::Engine& e, const std::string& name) {
  return e.resources().load_sprite("Bundles/Fight/" + name);
}

// The layer is written on each object because the cameras here choose what to draw by layer. A
// part created without it could be missed by its own camera or picked up by another.
Object* Child(engine::Engine& e, Object* parent, const std::string& name, int layer) {
  Object* o = e.create_object(name, parent);
  o->layer = layer;
  return o;
}

// `order` decides what covers what within the layer, higher on top. The sprite may be left null
// for parts whose picture is known only when a card is filled in.
engine::SpriteRenderer* Picture(engine::Engine& e, Object* parent, const std::string& name, int layer, int order,
                                engine::SpritePtr sprite = nullptr) {
  Object* o = Child(e, parent, name, layer);
  auto* r = o->add_component<engine::SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->sorting_order = order;
  return r;
}

// The settings decide whether the system plays by itself; both Burst and Steady turn that off, so
// a caller who wants it running at once must set play_on_enable before passing them in.
engine::ParticleSystem* Particles(engine::Engine& e, Object* parent, const std::string& name, int layer,
                                  const engine::ParticleSettings& settings, int order) {
  Object* o = Child(e, parent, name, layer);
  auto* p = o->add_component<engine::ParticleSystem>();
  p->set_settings(settings);
  p->sorting_order = order;
  return p;
}

// A short burst all round, not looping, not playing until asked.
engine::ParticleSettings Burst(engine::Color color, int count, float size, float speed) {
  // All particles come from a single burst at time 0, and the zero rate adds none afterwards.
  // Speed and size are upper limits with half as the lower one: speed 7 gives 3.5 to 7, size 0.9
  // gives 0.45 to 0.9.
  engine::ParticleSettings s;
  s.duration = 1.0f;
  s.looping = false;
  s.play_on_enable = false;
  s.start_lifetime = engine::MinMax::between(0.4f, 0.8f);
  s.start_speed = engine::MinMax::between(speed * 0.5f, speed);
  s.start_size = engine::MinMax::between(size * 0.5f, size);
  s.start_color = engine::MinMaxColor::constant(color);
  s.rate_over_time = 0.0f;
  s.bursts = {{0.0f, count}};
  s.spread_angle = 180.0f;
  return s;
}

// A steady effect that plays while its status runs.
engine::ParticleSettings Steady(engine::Color color, float rate, float size, float speed, float gravity) {
  // The number of live particles follows from rate and lifetime: at 24 per second and 0.5 to 1
  // second of life, between 12 and 24 are in the air. A negative gravity makes them drift upwards,
  // as for burning and poison.
  engine::ParticleSettings s;
  s.duration = 1.0f;
  s.looping = true;
  s.play_on_enable = false;
  s.start_lifetime = engine::MinMax::between(0.5f, 1.0f);
  s.start_speed = engine::MinMax::between(speed * 0.5f, speed);
  s.start_size = engine::MinMax::between(size * 0.5f, size);
  s.start_color = engine::MinMaxColor::constant(color);
  s.rate_over_time = rate;
  s.gravity_modifier = gravity;
  s.spread_angle = 40.0f;
  s.radius = 1.0f;
  return s;
}

// Canvas units to the wisps' plane, as their camera sees it.
Vec3 OnWispPlane(engine::Vec2 canvas) {
  // Scales the canvas point and shifts it by the camera's x and y, so canvas (0, 0) lands straight
  // in front of the camera. The factor holds only at the depth kWispPlaneZ; the same point at
  // another depth would appear elsewhere on screen.
  return {L::kWispCameraPos.x + canvas.x * L::kWorldPerCanvas, L::kWispCameraPos.y + canvas.y * L::kWorldPerCanvas,
          L::kWispPlaneZ};
}

// The effects that follow the finger, placed through the wisps' camera as
// the fight places them: the tap and hold particles of each damage kind, the
// defend sign's shield, and the magic sign's charge ring.
void BuildTouchEffects(engine::Engine& e, Object* world, GameManager& gm, engine::Camera* cam, int layer) {
  // Damage kinds 0 physical, 1 fire, 2 ice, 3 poison, 4 shock.
  const engine::Color kKinds[5] = {{0.91f, 0.93f, 0.97f, 1.0f}, {1.0f, 0.44f, 0.26f, 1.0f}, {0.31f, 0.76f, 0.97f, 1.0f},
                                   {0.61f, 0.8f, 0.4f, 1.0f}, {1.0f, 0.84f, 0.31f, 1.0f}};
  Object* touch = Child(e, world, "TouchEffects", layer);
  // The lists are indexed by damage kind, so they are emptied first: entries left from an earlier
  // build would keep the low indices and the new ones would never be reached by kind.
  gm.tapvfx.clear();
  gm.holdvfx.clear();
  for (int k = 0; k < 5; ++k) {
    engine::ParticleSystem* tap = Particles(e, touch, "tap_" + std::to_string(k), layer, Burst(kKinds[k], 14, 0.9f, 7.0f), 14);
    tap->transform().set_position(OnWispPlane(L::kTouchRestAt));
    gm.tapvfx.emplace_back(tap);
    // Starts from Steady but sends particles all round from a small radius and shortens their life
    // to 0.15 to 0.3 seconds. At 50 per second that leaves at most 15 alive, so the effect stays
    // close to the finger.
    engine::ParticleSettings hold = Steady(kKinds[k], 50.0f, 0.8f, 5.0f, 0.0f);
    hold.spread_angle = 180.0f;
    hold.radius = 0.4f;
    hold.start_lifetime = engine::MinMax::between(0.15f, 0.3f);
    engine::ParticleSystem* p = Particles(e, touch, "hold_" + std::to_string(k), layer, hold, 14);
    p->transform().set_position(OnWispPlane(L::kTouchRestAt));
    gm.holdvfx.emplace_back(p);
  }

  // The shield: a flip-book of 4 × 4 frames over the player's side, its tint
  // faded in by the animator and out by the fight.
  Object* shield = Child(e, world, "Shield", layer);
  shield->transform().set_position(OnWispPlane(L::kShieldAt));
  shield->transform().local_scale = {L::kShieldScale, L::kShieldScale, 1.0f};
  auto* sr = shield->add_component<engine::SpriteRenderer>();
  sr->sprite = FightSprite(e, "shield_sheet");
  sr->sorting_order = 13;
  // The shield gets a material of its own, so fading its tint changes nothing else. It starts at
  // zero alpha and the object is inactive, so showing it takes both activation and a raised alpha.
  auto shield_material = std::make_shared<engine::Material>("shield");
  shield_material->set_color("_TintColor", {1.0f, 1.0f, 1.0f, 0.0f});
  sr->material = shield_material;
  auto* anim = shield->add_component<UVTextureAnimator3>();
  anim->currentRenderer = sr;
  shield->set_active(false);
  gm.shield_effect = anim;

  // The charge ring: an interface image on a canvas seen through the wisps'
  // camera, so the fight's world positions are its own. The canvas hangs on
  // the wisps' plane at the scale at which that camera sees the interface.
  Object* ring_root = Child(e, world, "MagicRing", layer);
  ring_root->transform().set_position({0.0f, 0.0f, L::kWispPlaneZ});
  // The same factor as in OnWispPlane, so a canvas unit of the ring equals a canvas unit of the
  // touch effects: a ring 200 units wide measures 200 times kWorldPerCanvas in the world.
  ring_root->transform().local_scale = {L::kWorldPerCanvas, L::kWorldPerCanvas, L::kWorldPerCanvas};
  engine::Canvas* canvas = engine::create_canvas(e, "MagicCanvas", ring_root);
  canvas->camera = cam;
  Object* ring = engine::create_ui_object(e, "magic_pb", &canvas->object());
  engine::rect_of(*ring).set_size_delta(L::kMagicRingSize);
  engine::rect_of(*ring).set_anchored_position(L::kTouchRestAt);
  auto* pb = ring->add_component<engine::Image>();
  pb->sprite = e.resources().load_sprite("Bundles/UI/magic_ring");
  // A radial fill draws only a share of the ring: 0 shows nothing, 0.25 a quarter, 1 the full
  // circle. It starts at 0, so the ring can stay active and still be unseen before a charge
  // begins.
  pb->type = engine::ImageType::filled;
  pb->fill_method = engine::FillMethod::radial_360;
  pb->set_fill_amount(0.0f);
  pb->raycast_target = false;
  gm.magic_pb = pb;
  // Being a stretched child of the ring, the full picture takes its size and follows it when the
  // ring is moved to the finger.
  Object* full = engine::create_ui_object(e, "magic_full", ring);
  engine::rect_of(*full).stretch_to_parent();
  auto* full_img = full->add_component<engine::Image>();
  full_img->raycast_target = false;
  gm.magic_full = full_img;
  gm.magic_pb_sprites.clear();
  // One picture for each damage kind, in the same order as the tap and hold effects. The list must
  // be filled before its first entry is used as the starting sprite below.
  for (int k = 0; k < 5; ++k) gm.magic_pb_sprites.push_back(e.resources().load_sprite("Bundles/UI/magic_full_" + std::to_string(k)));
  full_img->sprite = gm.magic_pb_sprites[0];
  full->set_active(false);
}

}  // namespace

// Returns a recipe that builds a complete enemy card each time it is called. Everything a status
// can show is created up front and switched off, so the fight only toggles parts. The CardView
// sits on the root and holds references to the parts under the scaled body.
engine::Template enemy_card_template() {
  return [](engine::Engine& e, Object* parent) -> Object* {
    const int layer = engine::define_layer(kCardLayer);
    Object* root = e.create_object("enemy card", parent);
    root->layer = layer;
    // The scale goes on a child so the card's own moves and turns stay in
    // the battle's units.
    Object* body = Child(e, root, "body", layer);
    body->transform().local_scale = {L::kCardScale, L::kCardScale, L::kCardScale};
    auto* card = root->add_component<CardView>();
    // Sorting orders run from back to front: glow 0, picture 1, border 2, element 3, burn and
    // poison 4, frozen 5, miazm 6, particles 7, status icon 8. A new part has to fit into this
    // order.
    card->glow = Picture(e, body, "glow", layer, 0, FightSprite(e, "card_glow"));
    card->glow->color = {1.0f, 1.0f, 1.0f, 0.0f};
    card->glow->object().set_active(false);
    // Picture, border and element have no sprite yet, since they depend on the enemy. The element
    // also starts hidden, while the other two stay active.
    card->img = Picture(e, body, "img", layer, 1);
    card->border = Picture(e, body, "border", layer, 2);
    card->element = Picture(e, body, "element", layer, 3);
    card->element->object().set_active(false);
    // The overlays of the statuses, over the picture.
    card->burn_sprite = &Picture(e, body, "burn", layer, 4, FightSprite(e, "card_burn"))->object();
    card->poison_sprite = &Picture(e, body, "poison", layer, 4, FightSprite(e, "card_poison"))->object();
    card->frozen_sprite = &Picture(e, body, "frozen", layer, 5, FightSprite(e, "card_frozen"))->object();
    // Starts at zero alpha besides being inactive, so switching the object on is not enough to
    // show it; the alpha has to be raised too.
    engine::SpriteRenderer* miazm = Picture(e, body, "miazm", layer, 6, FightSprite(e, "card_miazm"));
    miazm->color = {1.0f, 1.0f, 1.0f, 0.0f};
    card->miazm_sprite = &miazm->object();
    // The loop copies references, not objects, so the parts stored in the card are the ones
    // switched off.
    for (engine::Ref<Object> o : {card->burn_sprite, card->poison_sprite, card->frozen_sprite, card->miazm_sprite})
      o->set_active(false);
    // The status icon in the card's lower right corner.
    Object* status = Child(e, body, "status", layer);
    // Place and scale are set on the parent `status`, which leaves the icon's own transform at its
    // default and lets one object switch the whole icon on and off.
    status->transform().local_position = L::kCardStatusIconPos;
    status->transform().local_scale = {L::kCardStatusIconScale, L::kCardStatusIconScale, 1.0f};
    card->status = status;
    card->status_icon = Picture(e, status, "icon", layer, 8);
    status->set_active(false);
    // The effects.
    card->burn_effect = Particles(e, body, "burn_fx", layer, Steady({1.0f, 0.44f, 0.26f, 0.9f}, 24.0f, 0.5f, 1.5f, -0.1f), 7);
    // Burn, poison and stun use Steady and run until stopped. Shock, death and the blast use Burst
    // and end by themselves after one go.
    card->poison_effect = Particles(e, body, "poison_fx", layer, Steady({0.61f, 0.8f, 0.4f, 0.8f}, 16.0f, 0.6f, 0.8f, -0.05f), 7);
    card->shock_effect = Particles(e, body, "shock_fx", layer, Burst({1.0f, 0.84f, 0.31f, 1.0f}, 20, 0.4f, 3.0f), 7);
    card->stun_effect = Particles(e, body, "stun_fx", layer, Steady({0.91f, 0.93f, 0.97f, 0.9f}, 8.0f, 0.3f, 0.6f, 0.0f), 7);
    card->dead_effect = Particles(e, body, "dead_fx", layer, Burst({0.91f, 0.93f, 0.97f, 1.0f}, 40, 0.6f, 4.0f), 7);
    card->selfExplosion_effect =
        Particles(e, body, "blast_fx", layer, Burst({0.31f, 0.76f, 0.97f, 1.0f}, 60, 0.8f, 6.0f), 7);
    return root;
  };
}

// Sets up the two cameras with their layers and then what they draw, and hands the parts to `gm`.
// The wisps' camera must exist before the touch effects, because the magic ring's canvas is seen
// through it.
void build_fight_world(engine::Engine& e, Object* world, GameManager& gm) {
  const int card_layer = engine::define_layer(kCardLayer);
  const int wisp_layer = engine::define_layer(kWispLayer);
  // One bit for each layer: if the two layers were numbers 8 and 9, the mask would be 0x100 |
  // 0x200 = 0x300.
  const uint32_t own = (1u << static_cast<uint32_t>(card_layer)) | (1u << static_cast<uint32_t>(wisp_layer));
  // Takes both layers away from the cameras that already exist, inactive ones included, so cards
  // and wisps are not drawn twice. It has to run before the two cameras below are created, or they
  // would lose their own layers.
  for (engine::Camera* cam : e.find_all<engine::Camera>(true)) cam->culling_mask &= ~own;

  // The card's camera.
  Object* card_cam = e.create_object("CardCamera", world);
  card_cam->transform().set_position(
      {L::kCardPos.x, L::kCardPos.y - L::kCardCameraDrop, L::kCardPos.z - L::kCardCameraDistance});
  auto* cc = card_cam->add_component<engine::Camera>();
  // The card's depth of -0.5 is below the wisps' -0.25, so the card is drawn first and the wisps
  // over it. Clearing only depth keeps the picture already drawn by earlier cameras.
  cc->depth = -0.5f;
  cc->clear_flags = engine::ClearFlags::depth_only;
  cc->culling_mask = 1u << static_cast<uint32_t>(card_layer);
  // With no event layers, this camera delivers no touches to the cards; the wisps' camera below
  // does listen to its own layer.
  cc->event_mask = 0;
  cc->near_clip_plane = 0.3f;
  cc->far_clip_plane = 200.0f;
  // Only the recipe is stored here; no card exists until the fight calls it.
  gm.card_obj = enemy_card_template();

  // The wisps' camera, also the battle's ray-cast camera.
  Object* wisp_cam = e.create_object("WispCamera", world);
  wisp_cam->transform().set_position(L::kWispCameraPos);
  auto* wc = wisp_cam->add_component<engine::Camera>();
  wc->depth = -0.25f;
  wc->clear_flags = engine::ClearFlags::depth_only;
  wc->culling_mask = 1u << static_cast<uint32_t>(wisp_layer);
  wc->event_mask = 1u << static_cast<uint32_t>(wisp_layer);

  Object* wisps_root = Child(e, world, "Wisps", wisp_layer);
  auto* wisps = wisps_root->add_component<WispManager>();
  wisps->raycast_cam = wc;
  engine::ParticleSettings flame = Burst({1.0f, 0.93f, 0.7f, 1.0f}, 0, 1.2f, 6.0f);
  // With no bursts and a zero rate the system emits nothing by itself, even while playing;
  // particles appear only when code asks for a number of them.
  flame.bursts.clear();
  wisps->flame = Particles(e, wisps_root, "dust_flame", wisp_layer, flame, 12);
  wisps->flame->transform().set_position(OnWispPlane(L::kDustFlameAt));
  Object* hp = Child(e, wisps_root, "hp_target", wisp_layer);
  hp->transform().set_position(OnWispPlane(L::kHpTargetAt));
  wisps->hp_pos = hp;
  Object* pool = Child(e, wisps_root, "pool", wisp_layer);
  pool->transform().set_position(OnWispPlane(L::kPoolAt));
  wisps->pool_conteiner = pool;
  // The layer is captured by value because the recipe is called after this function has returned.
  wisps->wisp_obj = [wisp_layer](engine::Engine& en, Object* parent) -> Object* {
    Object* o = en.create_object("wisp", parent);
    o->layer = wisp_layer;
    // Not built from Burst or Steady, so looping and starting on enable keep the engine's
    // defaults. At 40 per second and 0.3 to 0.6 seconds of life, a wisp consists of 12 to 24
    // particles.
    engine::ParticleSettings s;
    s.duration = 1.0f;
    s.start_lifetime = engine::MinMax::between(0.3f, 0.6f);
    s.start_speed = engine::MinMax::between(0.2f, 0.8f);
    s.start_size = engine::MinMax::between(1.2f, 2.2f);
    s.rate_over_time = 40.0f;
    s.spread_angle = 180.0f;
    auto* p = o->add_component<engine::ParticleSystem>();
    p->set_settings(s);
    // The collider is what a ray from the wisps' camera can hit; its size is set apart from the
    // particles' look and decides how easily a wisp is caught.
    auto* box = o->add_component<engine::BoxCollider>();
    box->size = L::kWispColliderSize;
    auto* view = o->add_component<WispView>();
    view->particle_sys = p;
    return o;
  };

  BuildTouchEffects(e, world, gm, wc, wisp_layer);

  // The player's flames: a calm glow and the flame whose height is its lifetime.
  Object* fire = Child(e, world, "UserFire", wisp_layer);
  fire->transform().set_position(OnWispPlane(L::kPlayerFlameAt));
  auto* flames = fire->add_component<UserFireController>();
  auto material = std::make_shared<engine::Material>("flame");
  // Glow and flame share this one material, and the controller holds it too, so a colour change
  // made through the controller shows on both.
  flames->materials.push_back(material);
  engine::ParticleSettings glow = Steady({1.0f, 1.0f, 1.0f, 0.35f}, 6.0f, 5.0f, 0.2f, 0.0f);
  glow.play_on_enable = true;
  engine::ParticleSettings tongue = Steady({1.0f, 1.0f, 1.0f, 0.8f}, 30.0f, 1.6f, 2.0f, 0.0f);
  tongue.play_on_enable = true;
  // A constant lifetime makes the height predictable: at speeds of 1 to 2 units a second, 2
  // seconds carry a particle 2 to 4 units. Lowering the lifetime lowers the flame, and the narrow
  // spread keeps it upright.
  tongue.start_lifetime = engine::MinMax::constant(2.0f);
  tongue.spread_angle = 10.0f;
  tongue.radius = 0.6f;
  for (const auto& [name, settings] : {std::pair{"glow", glow}, std::pair{"flame", tongue}}) {
    engine::ParticleSystem* p = Particles(e, fire, name, wisp_layer, settings, 9);
    p->material.set_shared_material(material);
    flames->particles.emplace_back(p);
  }
  gm.user_fire = flames;

  // The enemy statuses' icons (0 fire, 1 freeze, 2 poison, 3 shock, 4 stun).
  if (StatusSystem* statuses = StatusSystem::Instance()) {
    // Emptied before filling, so building the world again does not append a second set. The
    // sprites are found by position, so the order of the names must stay as it is.
    statuses->status_sprites.clear();
    for (const char* n : {"status_fire", "status_freeze", "status_poison", "status_shock", "status_stun"})
      statuses->status_sprites.push_back(FightSprite(e, n));
  }
}

}  // namespace scenes
