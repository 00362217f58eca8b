// The fight of the scene "Game": the night-forest backdrop with its two rows
// of scenery for the walk in, the battle managers (battle manager, onboarding
// state, death marks, balance values, the walk) with the interface objects
// they are handed, the lock panel, and the purchases on the buy strip.
#include <array>
#include <functional>
#include <string>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/rect_transform.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "game/combat/BackgroundSystem.h"
#include "game/combat/BalanceManager.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/StatusSystem.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "platform/log.h"
#include "scenes/battle_parts.h"
#include "scenes/reward_screens.h"
#include "scenes/scene_parts.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

namespace layout {
constexpr Vec3 kCameraPos{0.0f, 0.0f, -60.0f};
constexpr Vec3 kBackdropPos{0.0f, 0.0f, 0.0f};
constexpr float kBackdropScale = 11.0f;
constexpr float kSceneryScale = 2.2f;
constexpr int kRowObjects = 4;
constexpr engine::Color kDim{0.02f, 0.03f, 0.06f, 0.82f};
constexpr engine::Color kText{0.91f, 0.933f, 0.969f, 1.0f};
constexpr engine::Color kPrice{0.55f, 0.8f, 1.0f, 1.0f};
constexpr engine::Color kTextSecondary{0.624f, 0.69f, 0.784f, 1.0f};
constexpr Vec2 kLockTitlePos{0.0f, 330.0f}, kLockDescrPos{0.0f, 250.0f}, kLockTextSize{640.0f, 70.0f};
// The price reads with its essence icon, just above the button it pays.
constexpr Vec2 kPriceIconPos{120.0f, -198.0f}, kPriceIconSize{44.0f, 44.0f};
constexpr Vec2 kTimerPos{0.0f, 120.0f};
constexpr Vec2 kTimerSize{500.0f, 120.0f};
constexpr Vec2 kPricePos{198.0f, -198.0f}, kPriceSize{100.0f, 50.0f};
constexpr Vec2 kButtonSize{260.0f, 90.0f};
constexpr Vec2 kVideoPos{-150.0f, -280.0f};
constexpr Vec2 kEssencePos{150.0f, -280.0f};
// Unlocked one after another by the onboarding (by count: 1, 2, 3, 5, 6, 7):
// the statistics tab, the miracle tab, the concentration bar, the two other
// signs' miniatures, the sign tab, and with the first adventure key the
// adventure tab. They start hidden: the onboarding's start-up shows those
// its saved count has opened.
constexpr const char* kOnboardingObjects[] = {"tab_0", "tab_1", "PB_concentration", "mini_sign_defend", "mini_sign_magic",
                                              "tab_2", "tab_3"};
}  // namespace layout

engine::Text* Label(engine::Engine& e, Object* parent, const std::string& name, Vec2 at, Vec2 size, int font,
                    engine::Color color, const std::string& text) {
  Object* o = engine::create_ui_object(e, name, parent);
  engine::rect_of(*o).set_size_delta(size);
  engine::rect_of(*o).set_anchored_position(at);
  auto* t = o->add_component<engine::Text>();
  t->font_size = font;
  t->alignment = engine::TextAnchor::middle_center;
  t->color = color;
  t->text = text;
  kit::Shrink(t, kit::MinSize(font));
  return t;
}

engine::Text* Translate(engine::Text* t, const std::string& key) {
  if (!t) return t;
  auto* item = t->object().add_component<TranslateItem>();
  item->obj_to_translate = t;
  item->key_name = key;
  return t;
}

engine::Button* Button(engine::Engine& e, Object* parent, const std::string& name, Vec2 at, const std::string& caption,
                       std::function<void()> click) {
  Object* o = engine::create_ui_object(e, name, parent);
  engine::rect_of(*o).set_size_delta(layout::kButtonSize);
  engine::rect_of(*o).set_anchored_position(at);
  auto* img = o->add_component<engine::Image>();
  img->sprite = e.resources().load_sprite("Bundles/UI/button");
  img->raycast_target = true;
  auto* b = o->add_component<engine::Button>();
  if (click) b->on_click.add_listener(b, std::move(click));
  Label(e, o, "caption", {0.0f, 0.0f}, layout::kButtonSize, 30, layout::kText, caption);
  return b;
}

// The first object of that name under the interface's two canvases: the game
// screen ("GameUI") and the panels and windows over it ("GameMenus").
Object* FindInInterface(engine::Scene& scene, const std::string& name) {
  for (Object* root : scene.roots())
    if (root->name() == "GameUI" || root->name() == "GameMenus")
      if (Object* o = root->name() == name ? root : root->find_descendant(name)) return o;
  return nullptr;
}

// Puts the purchases on the buy strip once the battle manager stands: a tap
// buys one level, a held button repeats (the interface is built before the
// fight; its other buttons reach the managers when pressed).
class BattleBinder : public engine::Behaviour {
 public:
  void start() override {
    GameManager* gm = Find<GameManager>();
    engine::Scene* scene = object().scene();
    if (!gm || !scene) return;
    const std::array<const char*, 3> kBuy = {"buy_vigor", "buy_dexterity", "buy_willpower"};
    for (int i = 0; i < 3; ++i) {
      Object* o = FindInInterface(*scene, kBuy[static_cast<size_t>(i)]);
      engine::Button* b = o ? o->get_component<engine::Button>() : nullptr;
      if (!b) {
        platform::log_error(std::string("BattleBinder: no buy button ") + kBuy[static_cast<size_t>(i)]);
        continue;
      }
      engine::Ref<GameManager> battle(gm);
      b->on_click.add_listener(b, [battle, i] {
        GameManager* g = battle.get();
        if (!g) return;
        if (i == 0) g->UpVigor();
        if (i == 1) g->UpDexterity();
        if (i == 2) g->UpWillpower();
      });
      gm->BindBuyButton(*b, i);
    }
  }
};

// One row of the walk: kRowObjects pieces of scenery from the nearest slot on.
void BuildRow(engine::Engine& e, Object* parent, const char* side, BackgroundSystem& bg, bool right) {
  for (int i = 0; i < layout::kRowObjects; ++i) {
    Object* o = e.create_object(std::string(side) + "_" + std::to_string(i), parent);
    o->transform().local_scale = {layout::kSceneryScale, layout::kSceneryScale, 1.0f};
    auto* r = o->add_component<engine::SpriteRenderer>();
    r->sprite = bg.sprites[static_cast<size_t>(i < bg.COUNT_DEPTHS ? i : bg.COUNT_DEPTHS - 1)];
    r->sorting_order = 10 - i;
    (right ? bg.anim_objs2 : bg.anim_objs).push_back(o);
    (right ? bg.anim_materials2 : bg.anim_materials).push_back(r);
  }
}

}  // namespace

void build_battle(engine::Engine& e, engine::Scene& scene) {
  // The backdrop and the scenery of the walk.
  Object* world = e.create_object("BattleWorld");
  Object* cam = e.create_object("BattleCamera", world);
  cam->transform().local_position = layout::kCameraPos;
  auto* camera = cam->add_component<engine::Camera>();
  camera->depth = -1.0f;
  Object* backdrop = e.create_object("night_forest", world);
  backdrop->transform().local_position = layout::kBackdropPos;
  backdrop->transform().local_scale = {layout::kBackdropScale, layout::kBackdropScale, 1.0f};
  auto* sky = backdrop->add_component<engine::SpriteRenderer>();
  sky->sprite = e.resources().load_sprite("Bundles/Background/night_forest");
  sky->sorting_order = -100;
  attach_adventure_backdrop(e, *sky);

  Object* managers = e.create_object("BattleManagers");
  auto* bg = managers->add_component<BackgroundSystem>();
  // Three kinds of scenery, the same picture at each of the three depths.
  for (const char* kind : {"pine", "dead_tree", "bush"})
    for (int d = 0; d < bg->COUNT_DEPTHS; ++d) bg->sprites.push_back(e.resources().load_sprite(std::string("Bundles/Background/") + kind));
  BuildRow(e, world, "left", *bg, false);
  BuildRow(e, world, "right", *bg, true);

  managers->add_component<BalanceManager>();
  auto* flow = managers->add_component<GameFlowManager>();
  managers->add_component<DeadController>();
  managers->add_component<StatusSystem>();
  auto* gm = managers->add_component<GameManager>();
  gm->run_startup = true;
  // The enemy card's frames by element (0 none, 1 fire, 2 ice, 3 poison,
  // 4 shock) and its element sounds (the element hits' sounds 13 to 16).
  for (int i = 0; i <= 4; ++i) gm->npc_borders.push_back(e.resources().load_sprite("Bundles/Fight/border_" + std::to_string(i)));
  for (int i = 13; i <= 16; ++i) gm->card_sound_effects.push_back(e.audio().load_clip("Sounds/sfx_" + std::to_string(i)));
  // The interface objects the onboarding unlocks, in the order it unlocks them.
  flow->objs.clear();
  for (const char* name : layout::kOnboardingObjects) {
    if (Object* o = FindInInterface(scene, name)) {
      o->set_active(false);
      flow->objs.emplace_back(o);
    }
    else
      platform::log_error(std::string("build_battle: no onboarding object ") + name);
  }

  // The card, the wisps and the flames in the world; their views on the game screen.
  build_fight_world(e, world, *gm);
  for (Object* root : scene.roots())
    if (root->name() == "GameUI")
      if (Object* screen = root->find_descendant("GameScreen")) build_fight_views(e, screen, *gm);

  // The lock panel covers the game screen and the raised panels, but not the
  // windows and presentations it may open (its alert, the death mark's card):
  // it goes into the menus' canvas just before their windows.
  Object* menus = nullptr;
  for (Object* root : scene.roots())
    if (root->name() == "GameMenus") menus = root;
  if (!menus) {
    platform::log_error("build_battle: no menus' canvas; the lock gets its own");
    menus = &engine::create_canvas(e, "BattleUI")->object();
  }
  Object* windows = menus->find("Popups");
  Object* panel = engine::create_ui_object(e, "GameBlocker", menus);
  if (windows) panel->set_sibling_index(windows->sibling_index());
  engine::rect_of(*panel).stretch_to_parent();
  auto* dim = panel->add_component<engine::Image>();
  dim->sprite = e.resources().load_sprite("Bundles/UI/white");
  dim->color = layout::kDim;
  dim->raycast_target = true;
  auto* blocker = panel->add_component<GameBlocker>();
  Translate(Label(e, panel, "lock_title", layout::kLockTitlePos, layout::kLockTextSize, 40, layout::kText, ""), "lock_title");
  kit::Wrap(Translate(Label(e, panel, "lock_descr", layout::kLockDescrPos, layout::kLockTextSize, 28, layout::kTextSecondary, ""),
                      "lock_descr"));
  blocker->m_TimerView = Label(e, panel, "timer", layout::kTimerPos, layout::kTimerSize, 96, layout::kText, "15:00");
  engine::Text* price = Label(e, panel, "price", layout::kPricePos, layout::kPriceSize, 40, layout::kPrice, "10");
  price->alignment = engine::TextAnchor::middle_left;
  blocker->m_BuyPriseView = price;
  Object* price_icon = engine::create_ui_object(e, "price_icon", panel);
  engine::rect_of(*price_icon).set_size_delta(layout::kPriceIconSize);
  engine::rect_of(*price_icon).set_anchored_position(layout::kPriceIconPos);
  price_icon->add_component<engine::Image>()->sprite = e.resources().load_sprite("Bundles/UI/icon_essence");
  engine::Ref<GameBlocker> lock(blocker);
  blocker->m_watchVideoButton = &Button(e, panel, "video", layout::kVideoPos, "-10:00", [lock] {
                                   if (GameBlocker* b = lock.get()) b->WatchVideo();
                                 })->object();
  engine::Button* unlock = Button(e, panel, "essence", layout::kEssencePos, "", [lock] {
    if (GameBlocker* b = lock.get()) b->UnlockForEssentials();
  });
  if (Object* caption = unlock->object().find("caption")) Translate(caption->get_component<engine::Text>(), "btn_unlock");
  panel->set_active(false);
  gm->m_GameBlocker = blocker;

  managers->add_component<BattleBinder>();
}

}  // namespace scenes
