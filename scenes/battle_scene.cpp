// The fight of the scene "Game": the night-forest backdrop with its two rows
// of scenery for the walk in, the battle managers (battle manager, onboarding
// state, death marks, balance values, the walk), the lock panel, and the
// battle's buttons in the interface's windows and buy strip.
#include <array>
#include <functional>
#include <string>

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
#include "game/combat/LevelSelector.h"
#include "game/combat/StatusSystem.h"
#include "scenes/battle_parts.h"
#include "scenes/reward_screens.h"
#include "scenes/scene_parts.h"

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
constexpr Vec2 kTimerPos{0.0f, 120.0f};
constexpr Vec2 kTimerSize{500.0f, 120.0f};
constexpr Vec2 kPricePos{0.0f, -150.0f};
constexpr Vec2 kButtonSize{260.0f, 90.0f};
constexpr Vec2 kVideoPos{-150.0f, -280.0f};
constexpr Vec2 kEssencePos{150.0f, -280.0f};
constexpr Vec2 kWindowButtonA{-140.0f, -330.0f};
constexpr Vec2 kWindowButtonB{140.0f, -330.0f};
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

GameManager* Battle() { return GameManager::Instance(); }

// Puts the battle's operations on the interface's buy strip and windows once
// the whole scene stands (the interface is built before the fight).
class BattleBinder : public engine::Behaviour {
 public:
  void start() override {
    engine::Engine& e = engine();
    Object* ui = nullptr;
    for (Object* root : object().scene()->roots())
      if (root->name() == "GameUI") ui = root;
    if (!ui) return;
    const std::array<const char*, 3> kBuy = {"buy_vigor", "buy_dexterity", "buy_willpower"};
    for (int i = 0; i < 3; ++i) {
      Object* o = ui->find_descendant(kBuy[static_cast<size_t>(i)]);
      engine::Button* b = o ? o->get_component<engine::Button>() : nullptr;
      if (!b) continue;
      b->on_click.add_listener(b, [i] {
        if (GameManager* gm = Battle()) {
          if (i == 0) gm->UpVigor();
          if (i == 1) gm->UpDexterity();
          if (i == 2) gm->UpWillpower();
        }
      });
      if (GameManager* gm = Battle()) gm->BindBuyButton(*b, i);
    }
    if (Object* w = ui->find_descendant("GetWisps")) {
      Button(e, w, "take", layout::kWindowButtonA, "OK", [] {
        if (GameManager* gm = Battle()) gm->GetPassiveWisps();
      });
      Button(e, w, "double", layout::kWindowButtonB, "x2", [] {
        if (GameManager* gm = Battle()) gm->DoublePassiveWisps();
      });
    }
    if (Object* w = ui->find_descendant("EndChoose"))
      Button(e, w, "choose", layout::kWindowButtonA, "souls", [] {
        if (GameManager* gm = Battle()) gm->PrepareToNewGame();
      });
    if (Object* w = ui->find_descendant("Shards"))
      Button(e, w, "new_game", layout::kWindowButtonB, "new", [] {
        if (GameManager* gm = Battle()) gm->StartNewGame();
      });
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
  managers->add_component<GameFlowManager>();
  managers->add_component<DeadController>();
  managers->add_component<StatusSystem>();
  auto* gm = managers->add_component<GameManager>();
  gm->run_startup = true;
  gm->lvl_selector = managers->add_component<LevelSelector>();

  // The card, the wisps and the flames in the world; their views on the game screen.
  build_fight_world(e, world, *gm);
  for (Object* root : scene.roots())
    if (root->name() == "GameUI")
      if (Object* screen = root->find_descendant("GameScreen")) build_fight_views(e, screen, *gm);

  // The lock panel, over the interface.
  engine::Canvas* canvas = engine::create_canvas(e, "BattleUI");
  canvas->sorting_order = 50;
  Object* panel = engine::create_ui_object(e, "GameBlocker", &canvas->object());
  engine::rect_of(*panel).stretch_to_parent();
  auto* dim = panel->add_component<engine::Image>();
  dim->sprite = e.resources().load_sprite("Bundles/UI/white");
  dim->color = layout::kDim;
  dim->raycast_target = true;
  auto* blocker = panel->add_component<GameBlocker>();
  blocker->m_TimerView = Label(e, panel, "timer", layout::kTimerPos, layout::kTimerSize, 96, layout::kText, "15:00");
  blocker->m_BuyPriseView = Label(e, panel, "price", layout::kPricePos, layout::kButtonSize, 40, layout::kPrice, "10");
  engine::Ref<GameBlocker> lock(blocker);
  blocker->m_watchVideoButton = &Button(e, panel, "video", layout::kVideoPos, "-10:00", [lock] {
                                   if (GameBlocker* b = lock.get()) b->WatchVideo();
                                 })->object();
  Button(e, panel, "essence", layout::kEssencePos, "unlock", [lock] {
    if (GameBlocker* b = lock.get()) b->UnlockForEssentials();
  });
  panel->set_active(false);
  gm->m_GameBlocker = blocker;

  managers->add_component<BattleBinder>();
}

}  // namespace scenes
