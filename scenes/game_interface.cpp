// The interface of the scene "Game": the game screen, the bottom game panel
// with its tabs and full panels, the side panels, the windows, the drop
// presentation and the screen effects, layered in that order (later siblings
// draw on top). Places and sizes come from scenes/layout/.
//
// Every label and bar carries its id as its object name and a UIRegistrator;
// all of them are also listed in the UITuner, so those inside panels and
// windows that start hidden are registered before they are first shown.
#include <functional>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/text.h"
#include "game/cards/CardManager.h"
#include "game/character/RebirthDialogView.h"
#include "game/character/SignCoverFlow.h"
#include "game/character/SignSwitcher.h"
#include "game/combat/GameManager.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "game/ui/BuyBtnController.h"
#include "game/ui/EffectScripts.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/ProgressBarControl.h"
#include "game/ui/SmallControls.h"
#include "game/ui/TabControl.h"
#include "game/ui/VFXManager.h"
#include "scenes/giftstone_screens.h"
#include "scenes/layout/game_panel.h"
#include "scenes/layout/game_screen.h"
#include "scenes/layout/miracle.h"
#include "scenes/layout/overlays.h"
#include "scenes/layout/palette.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Object;
using engine::TextAnchor;
using engine::Vec2;
namespace pal = layout::palette;

// The pause overlay of the frame's managers draws at 500, the boot overlay at 1000.
constexpr int kScreenSortingOrder = 0;
constexpr int kMenuSortingOrder = 600;

// Hands the battle manager the interface objects it holds, once the whole
// scene (the fight included) is built.
class GameUIBinder : public engine::Behaviour {
 public:
  engine::Ref<SignSwitcher> sign_switcher;
  engine::Ref<SignCoverFlow> sign_coverflow;
  engine::Ref<BuyBtnController> buy_btn_control;
  engine::Ref<CardCoverFlow> card_coverflow;
  engine::Ref<engine::Image> toogle_arrow;
  std::array<engine::Ref<Object>, 2> arrow_highlights;

  // The battle manager is the fight's; it is never created from here.
  void awake() override { Bind(); }
  void update() override {
    if (!bound_) Bind();
  }

 private:
  bool bound_ = false;
  void Bind() {
    GameManager* gm = Find<GameManager>();
    if (!gm) return;
    bound_ = true;
    gm->sign_switcher = sign_switcher;
    gm->sign_coverflow = sign_coverflow;
    gm->buy_btn_control = buy_btn_control;
    gm->card_coverflow = card_coverflow;
    gm->toogle_arrow = toogle_arrow;
    gm->arrow_highlights = arrow_highlights;
    gm->game_ui = &object();
  }
};

class Builder {
 public:
  explicit Builder(engine::Engine& e) : e_(e) {}

  engine::SpritePtr Sprite(const std::string& name) { return e_.resources().load_sprite("Bundles/UI/" + name); }

  Object* Ui(Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Object* o = engine::create_ui_object(e_, name, parent);
    auto& r = engine::rect_of(*o);
    r.set_size_delta(size);
    r.set_anchored_position(pos);
    return o;
  }

  Object* Full(Object* parent, const std::string& name) {
    Object* o = engine::create_ui_object(e_, name, parent);
    engine::rect_of(*o).stretch_to_parent();
    return o;
  }

  engine::Image* Img(Object* o, const std::string& sprite, Color color = {1, 1, 1, 1}, bool sliced = false) {
    auto* img = o->add_component<engine::Image>();
    if (!sprite.empty()) img->sprite = Sprite(sprite);
    img->color = color;
    if (sliced) img->type = engine::ImageType::sliced;
    return img;
  }

  engine::Image* Picture(Object* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite,
                         Color color = {1, 1, 1, 1}, bool sliced = false) {
    Object* o = Ui(parent, name, pos, size);
    engine::Image* img = Img(o, sprite, color, sliced);
    img->raycast_target = false;
    return img;
  }

  engine::Text* Label(Object* parent, const std::string& name, Vec2 pos, Vec2 size, int font = pal::kBody,
                      TextAnchor align = TextAnchor::middle_center, Color color = pal::kText, const std::string& text = "") {
    Object* o = Ui(parent, name, pos, size);
    auto* t = o->add_component<engine::Text>();
    t->font_size = font;
    t->alignment = align;
    t->color = color;
    t->text = text;
    t->horizontal_overflow = engine::HorizontalOverflow::overflow;
    t->vertical_overflow = engine::VerticalOverflow::overflow;
    if (name.rfind("L_", 0) == 0) Register(o);
    return t;
  }

  ProgressBarControl* Bar(Object* parent, const std::string& name, Vec2 pos, Vec2 size, Color color, bool with_label = true) {
    Object* o = Ui(parent, name, pos, size);
    Img(o, "bar_back", {1, 1, 1, 1}, true)->raycast_target = false;
    auto layer = [&](const char* n, Color c) {
      Object* l = Full(o, n);
      engine::Image* img = Img(l, "bar_fill", c);
      img->type = engine::ImageType::filled;
      img->fill_method = engine::FillMethod::horizontal;
      img->raycast_target = false;
      auto* pb = l->add_component<PBControl>();
      pb->type = 0;
      pb->foreground_image = img;
      return pb;
    };
    // The trailing layer sits behind the leading one, in a paler colour.
    PBControl* trail = layer("trail", {1.0f, 1.0f, 1.0f, 0.55f});
    PBControl* lead = layer("lead", color);
    auto* bar = o->add_component<ProgressBarControl>();
    bar->foreground_1 = lead;
    bar->foreground_2 = trail;
    if (with_label) {
      Object* lo = Full(o, "label");
      auto* t = lo->add_component<engine::Text>();
      t->font_size = size.y >= 26.0f ? pal::kSmall : 16;
      t->alignment = TextAnchor::middle_center;
      t->color = pal::kText;
      t->effect = engine::TextEffect::outline;
      bar->label = t;
    }
    Register(o);
    return bar;
  }

  engine::Button* Btn(Object* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite,
                      const std::string& caption, std::function<void()> click) {
    Object* o = Ui(parent, name, pos, size);
    Img(o, sprite, {1, 1, 1, 1}, sprite == "button" || sprite == "button_accent");
    auto* b = o->add_component<engine::Button>();
    if (click) b->on_click.add_listener(std::move(click));
    if (!caption.empty()) {
      Object* lo = Full(o, "caption");
      auto* t = lo->add_component<engine::Text>();
      t->text = caption;
      t->font_size = pal::kBody;
      t->alignment = TextAnchor::middle_center;
      t->color = pal::kText;
    }
    return b;
  }

  // The label shows the text of `key` in the language in use.
  engine::Text* Translate(engine::Text* t, const std::string& key) {
    auto* item = t->object().add_component<TranslateItem>();
    item->obj_to_translate = t;
    item->key_name = key;
    return t;
  }

  engine::Text* Caption(engine::Button* b) {
    Object* o = b->object().find("caption");
    return o ? o->get_component<engine::Text>() : nullptr;
  }

  engine::CanvasGroup* Group(Object* o, float alpha, bool blocks) {
    auto* g = o->add_component<engine::CanvasGroup>();
    g->alpha = alpha;
    g->blocks_raycasts = blocks;
    return g;
  }

  void Register(Object* o) {
    o->add_component<UIRegistrator>();
    registered.push_back(o);
  }

  std::vector<engine::Ref<Object>> registered;

 private:
  engine::Engine& e_;
};

NavigationManager* Nav() { return NavigationManager::Instance(); }
PopupManager* Popups() { return PopupManager::Instance(); }

// ----- the game screen -----

struct GameScreenParts {
  SignSwitcher* switcher = nullptr;
  engine::Image* claws[2] = {nullptr, nullptr};
};

GameScreenParts BuildGameScreen(Builder& b, Object* root) {
  namespace L = layout::game_screen;
  GameScreenParts parts;
  Object* screen = b.Full(root, "GameScreen");

  // Top bar.
  b.Picture(screen, "TopBar", L::kTopBarPos, L::kTopBarSize, "panel", {1, 1, 1, 0.9f}, true);
  Object* strip = b.Ui(screen, "LevelStrip", L::kLevelStripPos, {750.0f, 40.0f});
  for (int i = -2; i <= 2; ++i) {
    b.Label(strip, "lvl_" + std::to_string(i + 3), {L::kLevelStep * static_cast<float>(i), 0.0f}, {70.0f, 40.0f},
            i == 0 ? pal::kTitle : pal::kBody, TextAnchor::middle_center, i == 0 ? pal::kText : pal::kTextSecondary,
            std::to_string(i + 3));
  }
  b.Label(screen, "L_stage", L::kStagePos, L::kStageSize, pal::kBody, TextAnchor::middle_center, pal::kTextSecondary, "1/10");
  b.Picture(screen, "icon_dust", L::kDustIconPos, {44.0f, 44.0f}, "icon_dust");
  b.Label(screen, "L_dust", L::kDustPos, L::kCounterSize, pal::kBody, TextAnchor::middle_left, pal::kText, "0");
  b.Picture(screen, "icon_essence", L::kEssenceIconPos, {44.0f, 44.0f}, "icon_essence");
  b.Label(screen, "L_essence", L::kEssencePos, L::kCounterSize, pal::kBody, TextAnchor::middle_left, pal::kText, "0");
  b.Btn(screen, "UserButton", L::kUserButtonPos, L::kUserButtonSize, "white", "", [] { Nav()->OpenUserPanel(); })
      ->object().get_component<engine::Image>()->color = {1, 1, 1, 0};
  b.Label(screen, "L_spirit_lvl", L::kSpiritLvlPos, L::kSpiritLvlSize, 50, TextAnchor::middle_center, pal::kShock, "1");
  b.Label(screen, "L_username", L::kUserNamePos, L::kUserNameSize, pal::kSmall, TextAnchor::middle_center, pal::kTextSecondary, "Player");
  b.Btn(screen, "SettingsButton", L::kSettingsButtonPos, L::kSmallButton, "button", "≡", [] { Nav()->OpenSettingsPanel(); });
  b.Btn(screen, "AchivButton", L::kAchivButtonPos, L::kSmallButton, "button", "★", [] { Nav()->OpenAchivements(); });

  // Enemy area: the card itself is a world object of the fight.
  b.Label(screen, "L_enemy_name", L::kEnemyNamePos, L::kEnemyNameSize, pal::kTitle, TextAnchor::middle_center, pal::kText, "");
  b.Bar(screen, "PB_enemy_hp", L::kEnemyHpPos, L::kEnemyBarSize, pal::kHp);
  b.Bar(screen, "PB_enemy_armor", L::kEnemyArmorPos, L::kEnemyArmorSize, pal::kArmor, false);
  b.Bar(screen, "PB_SelfExplosionTimer", L::kSelfExplosionPos, L::kSelfExplosionSize, pal::kFire, false)->object().set_active(false);
  for (int i = 0; i < 2; ++i) {
    engine::Image* claw = b.Picture(screen, i == 0 ? "claws_1" : "claws_2", L::kClawsPos, L::kClawsSize, "claws", pal::kHp);
    claw->type = engine::ImageType::filled;
    claw->fill_method = engine::FillMethod::vertical;
    claw->fill_origin = 1;
    claw->set_fill_amount(0.0f);
    parts.claws[i] = claw;
  }

  // Player area.
  b.Bar(screen, "PB_concentration", L::kConcentrationPos, L::kConcentrationSize, pal::kIce, false);
  b.Bar(screen, "PB_armor", L::kArmorPos, L::kArmorSize, pal::kArmor, false);
  b.Bar(screen, "PB_hp", L::kHpPos, L::kVitalBarSize, pal::kHp);
  b.Bar(screen, "PB_stamina", L::kStaminaPos, L::kVitalBarSize, pal::kStamina);
  b.Bar(screen, "PB_exp", L::kExpPos, L::kExpSize, pal::kExp, false);
  b.Bar(screen, "PB_death_marks", L::kDeathMarksPos, L::kDeathMarksSize, pal::kTextSecondary);

  // The sign switcher: current sign, miniatures and the fading panel.
  Object* signs = b.Full(screen, "SignSwitcher");
  auto* sw = signs->add_component<SignSwitcher>();
  const char* kSigns[3] = {"sign_attack", "sign_defend", "sign_magic"};
  for (int i = 0; i < 3; ++i) {
    sw->sprites[static_cast<size_t>(i)] = b.Sprite(kSigns[i]);
    sw->min_miniatures[static_cast<size_t>(i)] = b.Sprite(kSigns[i]);
    sw->miniatures[static_cast<size_t>(i)] =
        b.Picture(signs, std::string("mini_") + kSigns[i],
                  {L::kMiniaturesPos.x + L::kMiniatureStep * static_cast<float>(i - 1), L::kMiniaturesPos.y},
                  L::kMiniatureSize, kSigns[i], {1, 1, 1, i == 0 ? 1.0f : 0.3f});
  }
  sw->cur_sign_img = b.Picture(signs, "cur_sign", L::kSignImgPos, L::kSignImgSize, "sign_attack");
  sw->texts[0] = b.Label(signs, "sign_name", L::kSignNamePos, L::kSignNameSize, pal::kBody, TextAnchor::middle_left);
  Object* panel = b.Full(signs, "switcher_panel");
  sw->sign_switcher = b.Group(panel, 0.0f, false);
  b.Picture(panel, "dim", {0, 0}, {750.0f, 1334.0f}, "white", pal::kDim);
  for (int i = 0; i < 3; ++i) {
    engine::Image* slot = b.Picture(panel, "slot_" + std::to_string(i), {400.0f * static_cast<float>(i - 1), 80.0f},
                                    L::kSwitcherSlotSize, kSigns[i == 1 ? 0 : (i == 0 ? 2 : 1)], {1, 1, 1, i == 1 ? 1.0f : 0.0f});
    sw->slots[static_cast<size_t>(i)] = slot;
  }
  sw->texts[1] = b.Label(panel, "switcher_name", L::kSwitcherNamePos, L::kSwitcherNameSize, pal::kTitle);
  parts.switcher = sw;
  return parts;
}

// ----- the bottom game panel, tabs and full panels -----

struct PanelParts {
  BuyBtnController* buy = nullptr;
  SignCoverFlow* coverflow = nullptr;
  CardCoverFlow* cards = nullptr;
  engine::Image* toggle = nullptr;
  Object* highlights[2] = {nullptr, nullptr};
};

Object* SignParamRowTemplate(engine::Engine& e, Object* parent) {
  Object* o = engine::create_ui_object(e, "param_row", parent);
  auto& r = engine::rect_of(*o);
  r.set_anchors({0.0f, 1.0f}, {1.0f, 1.0f});
  auto* row = o->add_component<SignParamRow>();
  row->rect = &r;
  auto text = [&](const char* name, TextAnchor a, Color c) {
    Object* t = engine::create_ui_object(e, name, o);
    engine::rect_of(*t).stretch_to_parent();
    auto* label = t->add_component<engine::Text>();
    label->alignment = a;
    label->font_size = layout::palette::kSmall;
    label->color = c;
    return label;
  };
  row->name = text("name", TextAnchor::middle_left, layout::palette::kTextSecondary);
  row->val = text("val", TextAnchor::middle_right, layout::palette::kText);
  row->val_rect = &row->val->rect_transform();
  return o;
}

PanelParts BuildGamePanel(Builder& b, Object* root, NavigationManager* nav) {
  namespace L = layout::game_panel;
  PanelParts parts;
  auto bottom = [](Object* o, Vec2 pivot, bool stretch) {
    auto& r = engine::rect_of(*o);
    if (stretch)
      r.set_anchors({0.0f, 0.0f}, {1.0f, 0.0f});
    else
      r.set_anchors({0.5f, 0.0f}, {0.5f, 0.0f});
    r.set_pivot(pivot);
    return &r;
  };

  Object* bg = b.Ui(root, "gp_bg", {}, {});
  bottom(bg, {0.5f, 0.0f}, true);
  engine::rect_of(*bg).set_size_delta({0.0f, L::kBgHeight});
  engine::rect_of(*bg).set_anchored_position({0.0f, L::kBgLoweredY});
  b.Img(bg, "panel", {1, 1, 1, 1}, true);
  nav->pos_gp_bg = &engine::rect_of(*bg);
  // A second layer sized like the background: its lighter upper band.
  Object* fade = b.Ui(bg, "gp_bgfade", {}, {});
  bottom(fade, {0.5f, 0.0f}, true);
  engine::rect_of(*fade).set_size_delta({0.0f, L::kBgHeight});
  b.Img(fade, "panel_fade")->raycast_target = false;
  nav->pos_gp_bgfade = &engine::rect_of(*fade);
  Object* border = b.Ui(bg, "gp_bgborder", {}, {});
  bottom(border, {0.5f, 0.5f}, true);
  engine::rect_of(*border).set_size_delta({0.0f, L::kBorderHeight});
  engine::rect_of(*border).set_anchored_position({0.0f, L::kBgHeight});
  b.Img(border, "white", pal::kBorder)->raycast_target = false;
  nav->pos_gp_bgborder = &engine::rect_of(*border);

  // Content 0: the game panel's own strip (buy buttons) and the toggle arrow.
  Object* strip = b.Ui(root, "gp_content", {}, L::kContentSize);
  bottom(strip, {0.5f, 1.0f}, false);
  engine::rect_of(*strip).set_anchored_position({0.0f, L::kContentLoweredY});
  nav->pos_gp_content = &engine::rect_of(*strip);
  std::vector<engine::Ref<engine::CanvasGroup>> contents;
  contents.push_back(b.Group(strip, 1.0f, true));
  engine::Button* toggle = b.Btn(strip, "gp_toggle", {0.0f, 0.0f}, L::kArrowSize, "button", "", [] { Nav()->GamePanelToggle(); });
  auto& toggle_rect = toggle->object().transform();
  (void)toggle_rect;
  engine::rect_of(toggle->object()).set_anchors({0.5f, 1.0f}, {0.5f, 1.0f});
  parts.toggle = toggle->object().get_component<engine::Image>();
  engine::Image* arrow = b.Picture(&toggle->object(), "gp_arrow", {0, 0}, {48.0f, 32.0f}, "arrow_up");
  nav->btn_gp_arrow = &arrow->rect_transform();
  for (int i = 0; i < 2; ++i) {
    engine::Image* h = b.Picture(&toggle->object(), i == 0 ? "toggle_marker" : "toggle_marker_green", {46.0f, 16.0f},
                                 {20.0f, 20.0f}, i == 0 ? "marker" : "marker_green");
    h->object().set_active(false);
    parts.highlights[i] = &h->object();
  }
  auto* buy = strip->add_component<BuyBtnController>();
  buy->sprites = {b.Sprite("button"), b.Sprite("button"), b.Sprite("button_accent")};
  const char* kLevels[3] = {"L_vigor_lvl", "L_dexterity_lvl", "L_willpower_lvl"};
  const char* kNames[3] = {"vigor", "dexterity", "willpower"};
  for (int i = 0; i < 3; ++i) {
    engine::Button* btn = b.Btn(strip, std::string("buy_") + kNames[i], {L::kBuyButtonX[i], L::kBuyButtonY}, L::kBuyButtonSize,
                                "button", "", {});
    buy->gamescreen_btn.push_back(btn->object().get_component<engine::Image>());
    Object* bo = &btn->object();
    b.Translate(b.Label(bo, std::string("name_") + kNames[i], {0.0f, 45.0f}, {200.0f, 34.0f}, pal::kSmall,
                        TextAnchor::middle_center, pal::kTextSecondary),
                kNames[i]);
    b.Label(bo, kLevels[i], {0.0f, 5.0f}, {200.0f, 44.0f}, pal::kTitle, TextAnchor::middle_center, pal::kText, "1");
    b.Picture(bo, "dust", {-60.0f, -42.0f}, {30.0f, 30.0f}, "icon_dust");
    b.Label(bo, "L_price_pr_" + std::to_string(i + 1), {15.0f, -42.0f}, {130.0f, 32.0f}, pal::kSmall, TextAnchor::middle_left,
            pal::kShock, "0");
  }
  parts.buy = buy;

  // Full panels 1..5, stretched over the canvas.
  const char* kPanels[6] = {"", "MiraclePanel", "SignPanel", "AdventurePanel", "CardsPanel", "SeedPanel"};
  const char* kTitles[6] = {"", "miracle", "sign", "adventure", "cards", "seed"};
  for (int id = 1; id <= 5; ++id) {
    Object* p = b.Full(root, kPanels[id]);
    contents.push_back(b.Group(p, 0.0f, false));
    b.Translate(b.Label(p, "title", L::kPanelTitlePos, L::kPanelTitleSize, pal::kTitle), std::string("title_") + kTitles[id]);
    b.Btn(p, "close", L::kCloseButtonPos, L::kCloseButtonSize, "close", "", [] { Nav()->CloseFullPanel(); });
    auto currency = [&](const std::string& prefix) {
      b.Label(p, "L_" + prefix + "_dust", L::kCurrencyDustPos, L::kCurrencySize, pal::kBody, TextAnchor::middle_center, pal::kText);
      b.Label(p, "L_" + prefix + "_essence", L::kCurrencyEssencePos, L::kCurrencySize, pal::kBody, TextAnchor::middle_center,
              pal::kText);
    };
    switch (id) {
      case 1: currency("smir"); break;
      case 3: currency("adv"); break;
      case 4:
        currency("lib");
        b.Label(p, "L_lib_all_cards", {0.0f, 480.0f}, L::kCurrencySize, pal::kBody);
        b.Label(p, "L_deck_timer", {0.0f, 440.0f}, L::kCurrencySize, pal::kSmall, TextAnchor::middle_center, pal::kTextSecondary);
        b.Label(p, "L_cur_cards_count", {0.0f, 400.0f}, L::kCurrencySize, pal::kSmall);
        parts.cards = p->add_component<CardCoverFlow>();
        break;
      case 5: currency("seed"); break;
      case 2: {
        auto* cf = p->add_component<SignCoverFlow>();
        const char* kSigns[3] = {"sign_attack", "sign_defend", "sign_magic"};
        std::array<Object*, 3> sign_views{};
        for (int i = 0; i < 3; ++i) {
          // Left, centre, right show the signs before, at and after sign 0.
          const char* sign = kSigns[(i + 2) % 3];
          Object* v = b.Ui(p, std::string("view_") + sign, {400.0f * static_cast<float>(i - 1), 220.0f}, L::kSignViewSize);
          b.Img(v, sign);
          auto* view = v->add_component<UISignView>();
          view->rect = &engine::rect_of(*v);
          view->alpha_control = b.Group(v, i == 1 ? 1.0f : 0.0f, i == 1);
          cf->slots[static_cast<size_t>(i)] = view;
          sign_views[static_cast<size_t>((i + 2) % 3)] = v;
        }
        build_sign_sockets(sign_views);
        b.Label(p, "L_signname", L::kSignNamePos, L::kSignNameSize, pal::kTitle);
        b.Btn(p, "prev", L::kCarouselPrevPos, L::kCarouselButtonSize, "button", "<", [cf = engine::Ref<SignCoverFlow>(cf)] {
          if (cf) cf->Preview();
        });
        b.Btn(p, "next", L::kCarouselNextPos, L::kCarouselButtonSize, "button", ">", [cf = engine::Ref<SignCoverFlow>(cf)] {
          if (cf) cf->Next();
        });
        Object* params = b.Ui(p, "params", L::kParamsPos, L::kParamsSize);
        cf->params_conteiner = &engine::rect_of(*params);
        cf->param_row_prefab = SignParamRowTemplate;
        parts.coverflow = cf;
        break;
      }
      default: break;
    }
  }
  nav->content = contents;

  // The tab strip, in front of the full panels.
  Object* tabs = b.Ui(root, "Tabs", {}, L::kTabsSize);
  bottom(tabs, {0.5f, 0.0f}, false);
  engine::rect_of(*tabs).set_anchored_position({0.0f, L::kTabsHiddenY});
  nav->pos_tabs = &engine::rect_of(*tabs);
  auto* tc = tabs->add_component<TabControl>();
  const char* kTabIcons[6] = {"tab_info", "tab_miracle", "tab_sign", "tab_adventure", "tab_cards", "tab_seed"};
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 6; ++i) tc->tab_sprites.push_back(b.Sprite(std::string(kTabIcons[i]) + (row == 0 ? "" : row == 1 ? "_marked" : "_green")));
  tc->marker_sprites = {b.Sprite("marker"), b.Sprite("marker_green")};
  for (int i = 0; i < 6; ++i) {
    engine::Button* t = b.Btn(tabs, std::string("tab_") + std::to_string(i), {L::kTabStep * (static_cast<float>(i) - 2.5f), 0.0f},
                              L::kTabSize, "button", "", [id = i] {
                                if (TabControl* c = Nav()->tab_control.get()) c->Activate(id);
                              });
    engine::Image* glow = b.Picture(&t->object(), "highlight", {0, 0}, L::kTabSize, "tab_highlight");
    tc->tabs.push_back(glow);
    engine::Image* icon = b.Picture(&t->object(), "icon", {0, 0}, L::kTabIconSize, kTabIcons[i]);
    tc->tabs_icons.push_back(icon);
    engine::Image* marker = b.Picture(&t->object(), "marker", L::kMarkerPos, L::kMarkerSize, "marker");
    marker->object().set_active(false);
    tc->markers.push_back(&marker->object());
  }
  nav->tab_control = tc;
  return parts;
}

// ----- side panels -----

void StatsRows(Builder& b, Object* content) {
  namespace O = layout::overlays;
  const char* kLeft[] = {"L_st_lvl", "L_st_regen_hp", "L_st_regen_stamina", "L_st_vigor", "L_st_dexterity", "L_st_willpower",
                         "L_st_phys_dmg", "L_st_fire_dmg", "L_st_ice_dmg", "L_st_poison_dmg", "L_st_lightning_dmg",
                         "L_st_crit_chanse", "L_st_crit_power", "L_st_durability", "L_st_concentration", "L_st_agility",
                         "L_st_accuracy", "L_st_max_combo", "L_st_fury", "L_st_precision", "L_st_resist_fire",
                         "L_st_resist_ice", "L_st_resist_poison", "L_st_resist_shock", "L_st_resist_phys", "L_st_resist_stun"};
  const char* kRight[] = {"L_st_dust", "L_st_essence", "L_st_deck_cards_count", "L_st_talents_count", "L_st_kill_weak",
                          "L_st_kill_standart", "L_st_kill_strong", "L_st_kill_champion", "L_st_kill_leader", "L_st_kill_fire",
                          "L_st_kill_ice", "L_st_kill_poison", "L_st_kill_lightning", "L_st_kill_all", "L_st_all_dust",
                          "L_st_taps_count", "L_st_crit_count", "L_st_max_dmg"};
  const float top = O::kStatsTopY - 130.0f;
  int row = 0;
  for (const char* id : kLeft) {
    const float y = top - O::kStatsRowStep * static_cast<float>(row++);
    // The first six lines carry their own words; the others get a caption.
    if (row > 6) {
      const std::string key = std::string(id).substr(5);
      b.Translate(b.Label(content, std::string("name_") + key, {O::kStatsColumnX[0], y}, O::kStatsRowSize, pal::kSmall,
                          TextAnchor::middle_left, pal::kTextSecondary),
                  "st_" + key);
      b.Label(content, id, {O::kStatsColumnX[0], y}, O::kStatsRowSize, pal::kSmall, TextAnchor::middle_right, pal::kText);
    } else {
      b.Label(content, id, {O::kStatsColumnX[0], y}, O::kStatsRowSize, pal::kSmall, TextAnchor::middle_left, pal::kText);
    }
  }
  row = 0;
  for (const char* id : kRight) {
    const std::string key = std::string(id).substr(5);
    // Dust and essence carry their own words.
    if (row < 2) {
      b.Label(content, id, {O::kStatsColumnX[1], top - O::kStatsRowStep * static_cast<float>(row++)}, O::kStatsRowSize,
              pal::kSmall, TextAnchor::middle_left, pal::kText);
      continue;
    }
    b.Translate(b.Label(content, std::string("name_") + key, {O::kStatsColumnX[1], top - O::kStatsRowStep * static_cast<float>(row)},
                        O::kStatsRowSize, pal::kSmall, TextAnchor::middle_left, pal::kTextSecondary),
                "st_" + key);
    b.Label(content, id, {O::kStatsColumnX[1], top - O::kStatsRowStep * static_cast<float>(row++)}, O::kStatsRowSize, pal::kSmall,
            TextAnchor::middle_right, pal::kText);
  }
  b.Bar(content, "PB_st_hp", {0.0f, O::kStatsTopY - 10.0f}, O::kStatsBarSize, pal::kHp);
  b.Bar(content, "PB_st_stamina", {0.0f, O::kStatsTopY - 45.0f}, O::kStatsBarSize, pal::kStamina);
  b.Bar(content, "PB_st_exp", {0.0f, O::kStatsTopY - 80.0f}, O::kStatsBarSize, pal::kExp);
}

void BuildSidePanels(Builder& b, Object* root, NavigationManager* nav) {
  namespace O = layout::overlays;
  const char* kNames[5] = {"UserPanel", "SettingsPanel", "TalentListPanel", "TalentDetailsPanel", "AchivementsPanel"};
  const char* kTitleKeys[5] = {"title_user", "title_settings", "title_talents", "title_talent_details", "title_achievements"};
  const int kContent[5] = {1, -1, 6, 7, 5};
  using Op = void (NavigationManager::*)();
  const Op kBack[5] = {&NavigationManager::BackUserPanel, &NavigationManager::BackSettingsPanel, &NavigationManager::BackTalentList,
                       &NavigationManager::BackTalentDetails, &NavigationManager::BackAchivements};
  const Op kClose[5] = {&NavigationManager::CloseUserPanel, nullptr, &NavigationManager::CloseTalentList, nullptr, nullptr};
  for (int i = 0; i < 5; ++i) {
    Object* p = b.Full(root, kNames[i]);
    b.Img(p, "panel", {1, 1, 1, 1}, true);
    auto* helper = p->add_component<UIPanelHelper>();
    helper->id = kContent[i];
    helper->rect = &engine::rect_of(*p);
    b.Translate(b.Label(p, "title", O::kSideTitlePos, O::kSideTitleSize, pal::kTitle), kTitleKeys[i]);
    b.Btn(p, "back", O::kSideBackPos, O::kSideButtonSize, "button", "<", [op = kBack[i]] { (Nav()->*op)(); });
    if (kClose[i]) b.Btn(p, "close", O::kSideClosePos, O::kSideButtonSize, "close", "", [op = kClose[i]] { (Nav()->*op)(); });
    Object* content = b.Full(p, "content");
    helper->content = content;
    helper->content_alpha = b.Group(content, 0.0f, true);
    switch (i) {
      case 0: {
        StatsRows(b, content);
        // The name and its editor.
        Object* shown = b.Ui(content, "name_shown", O::kNameEditPos, O::kNameEditSize);
        b.Label(shown, "L_st_username", {-40.0f, 0.0f}, {260.0f, 40.0f}, pal::kBody, TextAnchor::middle_right, pal::kText);
        Object* editor = b.Ui(content, "name_editor", O::kNameEditPos, O::kNameEditSize);
        b.Img(editor, "button", {1, 1, 1, 1}, true);
        auto* field = editor->add_component<engine::InputField>();
        engine::Text* typed = b.Label(editor, "typed", {0, 0}, O::kNameEditSize, pal::kBody, TextAnchor::middle_left);
        field->text_component = typed;
        field->character_limit = static_cast<int>(UserNameController::kMaxNameLength);
        editor->set_active(false);
        auto* names = content->add_component<UserNameController>();
        names->state_objs = {shown, editor};
        names->label_username = typed;
        b.Btn(shown, "edit", {120.0f, 0.0f}, {50.0f, 40.0f}, "button", "✎",
              [n = engine::Ref<UserNameController>(names)] {
                if (n) n->SwitchState();
              });
        b.Btn(editor, "ok", {120.0f, 0.0f}, {50.0f, 40.0f}, "button_accent", "✓",
              [n = engine::Ref<UserNameController>(names), f = engine::Ref<engine::InputField>(field)] {
                if (n && f) {
                  n->label_username->text = f->text();
                  n->ChangeName();
                }
              });
        break;
      }
      case 1: {
        b.Label(content, "support_caption", {0.0f, 200.0f}, {600.0f, 40.0f}, pal::kBody, TextAnchor::middle_center,
                pal::kTextSecondary, "support");
        b.Label(content, "L_support_email", {0.0f, 150.0f}, {600.0f, 40.0f}, pal::kBody, TextAnchor::middle_left);
        b.Label(content, "L_support_title", {0.0f, 100.0f}, {600.0f, 40.0f}, pal::kBody, TextAnchor::middle_left);
        b.Label(content, "L_support_descr", {0.0f, 0.0f}, {600.0f, 140.0f}, pal::kBody, TextAnchor::upper_left);
        break;
      }
      default: break;
    }
    content->set_active(false);
    nav->side_panels.push_back(helper);
  }
}

// ----- windows -----

void BuildWindows(Builder& b, Object* root, PopupManager* popups) {
  namespace O = layout::overlays;
  Object* layer = b.Full(root, "Popups");
  popups->conteiner = b.Group(layer, 0.0f, false);
  b.Img(layer, "white", pal::kDim)->raycast_target = true;
  auto window = [&](const std::string& name, const std::string& title, Vec2 size = O::kWindowSize) {
    Object* w = b.Ui(layer, name, {0, 0}, size);
    b.Img(w, "panel", {1, 1, 1, 1}, true);
    b.Translate(b.Label(w, "title", {0.0f, size.y / 2.0f - 60.0f}, O::kWindowTitleSize, pal::kTitle), std::string("win_") + title);
    b.Btn(w, "close", {size.x / 2.0f - 45.0f, size.y / 2.0f - 45.0f}, {60.0f, 60.0f}, "close", "", [] { Popups()->CloseWindow(); });
    popups->popups_obj.push_back(w);
    return w;
  };
  Object* alert = window("Alert", "alert");
  popups->alert_msg = b.Label(alert, "msg", O::kWindowTextPos, O::kWindowTextSize, pal::kBody);
  b.Translate(b.Caption(b.Btn(alert, "ok", O::kWindowButtonPos, O::kWindowButtonSize, "button_accent", " ",
                              [] { Popups()->CloseWindow(); })),
              "btn_ok");

  Object* wisps = window("GetWisps", "wisps");
  b.Label(wisps, "L_passive_wisp_count", O::kWindowTextPos, O::kWindowTextSize, pal::kTitle);

  Object* shards = window("Shards", "shards", O::kRebirthWindowSize);
  b.Label(shards, "L_count_shards_01", {0.0f, 270.0f}, {600.0f, 40.0f}, pal::kBody);
  b.Label(shards, "L_count_shards_02", {0.0f, 230.0f}, {600.0f, 40.0f}, pal::kBody);
  auto* rebirth = shards->add_component<RebirthDialogView>();
  for (int i = 0; i < 3; ++i) {
    const float y = O::kRebirthRowY[i];
    rebirth->before_labels[static_cast<size_t>(i)] = b.Label(shards, "before", {-220.0f, y}, {150.0f, 40.0f}, pal::kBody);
    rebirth->after_labels[static_cast<size_t>(i)] = b.Label(shards, "after", {-60.0f, y}, {150.0f, 40.0f}, pal::kBody,
                                                            TextAnchor::middle_center, pal::kStamina);
    engine::Button* buy = b.Btn(shards, "buy", {180.0f, y}, {200.0f, 80.0f}, "button", "",
                                [r = engine::Ref<RebirthDialogView>(rebirth), key = std::string(RebirthDialogView::kRowKeys[i])] {
                                  if (r) r->AddCharacteristic(key);
                                });
    rebirth->btn_images[static_cast<size_t>(i)] = buy->object().get_component<engine::Image>();
    rebirth->cost_labels[static_cast<size_t>(i)] = b.Label(&buy->object(), "cost", {0, 0}, {180.0f, 60.0f}, pal::kBody);
  }
  rebirth->all_shards_label = b.Label(shards, "all_shards", {0.0f, -220.0f}, {600.0f, 50.0f}, pal::kBody);
  rebirth->btn_pictures = {b.Sprite("button"), b.Sprite("button_accent")};

  const std::pair<const char*, const char*> kPlain[] = {
      {"EndChoose", "end_choose"},         {"DropUrnDialog", "urn"},
      {"NeedUpgrade", "need_upgrade"},      {"ExtractGiftstonePrompt", "extract"},
      {"NotEnoughEssence", "not_enough"},   {"AncientFuryNowActive", "ancient_fury"},
      {"SuccessSendEmail", "email_ok"},     {"FailureSendEmail", "email_fail"}};
  for (const auto& [name, title] : kPlain) {
    Object* w = window(name, title);
    if (std::string_view(name) == "ExtractGiftstonePrompt") {
      build_extract_prompt(w);
      continue;
    }
    if (std::string_view(name) == "DropUrnDialog") {
      build_urn_dialog(w);
      continue;
    }
    if (std::string_view(name) == "NotEnoughEssence") build_not_enough_essence(w);
    b.Translate(b.Caption(b.Btn(w, "ok", O::kWindowButtonPos, O::kWindowButtonSize, "button_accent", " ",
                                [] { Popups()->CloseWindow(); })),
                "btn_ok");
  }
  Object* effect = b.Ui(layer, "urn_effect", {0.0f, 0.0f}, O::kGlowSize);
  b.Img(effect, "glow")->raycast_target = false;
  effect->add_component<UIRotate>();
  popups->effect = effect;
  effect->set_active(false);
  for (auto& w : popups->popups_obj)
    if (Object* o = w.get()) o->set_active(false);
}

// ----- drop presentation and screen effects -----

void BuildEffects(Builder& b, Object* root, Object* menus, VFXManager* vfx, const GameScreenParts& screen) {
  namespace O = layout::overlays;
  Object* frost = b.Full(root, "Frost");
  engine::Image* frost_img = b.Img(frost, "frost", {1, 1, 1, 0});
  frost_img->raycast_target = false;
  vfx->m_UserIceEffect = frost_img;
  frost->set_active(false);

  Object* claws = b.Full(root, "ClawsEffect");
  auto* ce = claws->add_component<ClawsEffect>();
  ce->m_Claws = screen.claws[0];
  ce->m_Claws2 = screen.claws[1];
  vfx->m_ClawsAttack = ce;

  Object* layer = b.Full(menus, "FullScreenEffect");
  vfx->full_screen_eff_conteiner = b.Group(layer, 0.0f, false);
  b.Img(layer, "white", pal::kDim);
  Object* glow = b.Ui(layer, "glow", {0.0f, 40.0f}, O::kGlowSize);
  b.Img(glow, "glow")->raycast_target = false;
  glow->add_component<UIRotate>();
  Object* fly = b.Ui(layer, "item", {0.0f, 40.0f}, O::kGlowSize);
  vfx->item_bg = b.Picture(fly, "item_bg", {0, 0}, {300.0f, 300.0f}, "item_bg");
  vfx->item_icon = b.Picture(fly, "item_icon", {0, 0}, {180.0f, 180.0f}, "icon_dust");
  vfx->effect_objs = {glow, fly};
  vfx->effect_title = b.Label(layer, "effect_title", O::kTitlePos, O::kTitleSize, pal::kTitle, TextAnchor::middle_center, pal::kShock);
  vfx->effect_text = b.Label(layer, "effect_text", O::kAmountPos, O::kAmountSize, 50);
  vfx->effect_death_title =
      b.Label(layer, "effect_death_title", O::kTitlePos, O::kTitleSize, pal::kTitle, TextAnchor::middle_center, pal::kHp);
  b.Translate(vfx->effect_death_title.get(), "death_mark_title");
  vfx->effect_death_title->object().set_active(false);
  Object* card = b.Ui(layer, "death_card", {0.0f, 40.0f}, O::kDeathCardSize);
  b.Img(card, "death_card");
  auto* view = card->add_component<UICardView>();
  view->alpha_group = b.Group(card, 1.0f, false);
  vfx->effect_obj_c = view;
  card->set_active(false);
  Object* booster = b.Ui(layer, "booster", {0.0f, 40.0f}, O::kDeathCardSize);
  auto* be = booster->add_component<BoosterEffect>();
  Object* bc = b.Ui(booster, "booster_conteiner", {0, 0}, O::kDeathCardSize);
  b.Img(bc, "panel", {1, 1, 1, 1}, true);
  be->booster_conteiner = bc;
  vfx->booster_effect = be;
  booster->set_active(false);
  engine::Button* drop_close = b.Btn(layer, "close", O::kDropClosePos, O::kDropCloseSize, "button_accent", " ", [] {
    VFXManager* v = VFXManager::Instance();
    if (!v) return;
    if (v->cur_full_effect_id == 1)
      v->StopFullScreenEffect(1);
    else
      v->StopFullScreenEffect();
  });
  b.Translate(b.Caption(drop_close), "btn_ok");
  layer->set_active(false);
}

}  // namespace

void build_game_interface(engine::Engine& e, engine::Scene&) {
  GUIManager::Instance();
  Builder b(e);
  // Two canvases: the game screen under the pause overlay (which dims the
  // fight and its display), and the menus above it, below the boot overlay.
  engine::Canvas* canvas = engine::create_canvas(e, "GameUI");
  canvas->sorting_order = kScreenSortingOrder;
  Object* root = &canvas->object();
  engine::Canvas* menus_canvas = engine::create_canvas(e, "GameMenus");
  menus_canvas->sorting_order = kMenuSortingOrder;
  Object* menus = &menus_canvas->object();
  Object* managers = engine::create_ui_object(e, "UIManagers", root);
  auto* nav = managers->add_component<NavigationManager>();
  nav->ui_canvas = menus_canvas;
  auto* popups = managers->add_component<PopupManager>();
  auto* vfx = managers->add_component<VFXManager>();

  const GameScreenParts screen = BuildGameScreen(b, root);
  const PanelParts panel = BuildGamePanel(b, menus, nav);
  BuildSidePanels(b, menus, nav);
  GiftstoneUiParts gifts;
  build_giftstone_list(nav->side_panels[2]->content.get(), gifts);
  build_giftstone_details(nav->side_panels[3]->content.get(), gifts);
  BuildWindows(b, menus, popups);
  BuildEffects(b, root, menus, vfx, screen);
  build_miracle_panel(menus->find_descendant("MiraclePanel"), vfx);
  build_offer_column(root->find_descendant("GameScreen"));

  auto* tuner = managers->add_component<UITuner>();
  tuner->first_register_objs = b.registered;
  hand_giftstone_parts(gifts, *tuner);
  auto* binder = managers->add_component<GameUIBinder>();
  binder->sign_switcher = screen.switcher;
  binder->sign_coverflow = panel.coverflow;
  binder->buy_btn_control = panel.buy;
  binder->card_coverflow = panel.cards;
  binder->toogle_arrow = panel.toggle;
  binder->arrow_highlights = {panel.highlights[0], panel.highlights[1]};
}

}  // namespace scenes
