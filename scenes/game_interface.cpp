// The interface of the scene "Game": the game screen, the bottom game panel
// with its tabs and full panels, the side panels, the windows, the drop
// presentation and the screen effects, layered in that order (later siblings
// draw on top). Places and sizes come from scenes/layout/.
//
// Every label and bar carries its id as its object name and a UIRegistrator;
// all of them are also listed in the UITuner, so those inside panels and
// windows that start hidden are registered before they are first shown.
// Buttons reach the managers when pressed; the purchases of the buy strip
// are bound by the fight once the battle manager stands.
#include <functional>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/particles.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "game/cards/CardManager.h"
#include "game/combat/DeadController.h"
#include "game/character/RebirthDialogView.h"
#include "game/character/SignCoverFlow.h"
#include "game/character/SignSwitcher.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/core/AudioManager.h"
#include "game/core/FPS.h"
#include "game/core/GameSignals.h"
#include "game/core/HardwareManager.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "game/ui/BuyBtnController.h"
#include "game/ui/EffectScripts.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/ProgressBarControl.h"
#include "game/ui/SmallControls.h"
#include "game/ui/TabControl.h"
#include "game/ui/UISwitchControl.h"
#include "game/ui/VFXManager.h"
#include "platform/preferences.h"
#include "scenes/card_screens.h"
#include "scenes/developer_row.h"
#include "scenes/giftstone_screens.h"
#include "scenes/language_buttons.h"
#include "scenes/layout/effects.h"
#include "scenes/layout/game_panel.h"
#include "scenes/layout/game_screen.h"
#include "scenes/layout/miracle.h"
#include "scenes/layout/overlays.h"
#include "scenes/layout/palette.h"
#include "scenes/reward_screens.h"
#include "scenes/scene_parts.h"
#include "scenes/tutorial_scene.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Object;
using engine::TextAnchor;
using engine::Vec2;
namespace pal = layout::palette;

// The pause overlay of the frame's managers draws at 500, the boot overlay at 1000.
constexpr int kScreenSortingOrder = 0;
// The value has to stay strictly between 500 and 1000. At 400, for example, the pause overlay
// would cover the panels and windows; at 1100 the menus would draw over the boot overlay.
constexpr int kMenuSortingOrder = 600;

// The frame-rate read-out is a developer setting, kept in the preferences.
constexpr const char* kFpsPreference = "fps_counter";

// The preference is read again on each call, so nothing here keeps a second copy of the setting. A
// preference that was never written reads as 0, which means off.
bool FpsCounterOn() { return platform::Preferences::instance().get_int(kFpsPreference, 0) != 0; }

// The settings' switch of the frame-rate read-out: shows or hides it and
// names its state in the language in use.
class FpsToggle : public engine::Behaviour {
 public:
  // Set by BuildSettings to the FpsCounter label of the game screen, an object on the other
  // canvas. Flip checks it for null before use.
  engine::Ref<Object> readout;
  engine::Ref<engine::Text> caption;

  // The listener covers later language switches only. The direct Refresh puts the first words on
  // the button, which BuildSettings creates with a single space for a caption.
  void start() override {
    GameSignals::Of().language_switched.add_listener(this, [this] { Refresh(); });
    Refresh();
  }
  // The preference is written before Refresh, because Refresh reads the state back through
  // FpsCounterOn. In the opposite order the caption would name the state just left.
  void Flip() {
    const bool on = !FpsCounterOn();
    platform::Preferences::instance().set_int(kFpsPreference, on ? 1 : 0);
    if (Object* o = readout.get()) o->set_active(on);
    Refresh();
  }
  void Refresh() {
    // The caption names the present state, not what a press would do: "set_on" while the read-out
    // is shown, "set_off" while it is hidden.
    if (engine::Text* t = caption.get()) t->set_text(FrameServices::Current().GetLocalText(FpsCounterOn() ? "set_on" : "set_off"));
  }
};

// A flash that shows for a moment and hides itself; real time, so it also
// plays over a paused game.
class FlashOut : public engine::Behaviour {
 public:
  engine::Ref<engine::CanvasGroup> group;
  // Seconds at full strength before the fade begins. With the default fade the whole flash lasts
  // 1.2 seconds.
  double hold = 0.6;
  double fade = 0.6;

  // Activating the object is the way to play the flash. A routine still running under the same
  // name is stopped first, otherwise two of them would write the same alpha and the older one
  // would hide the object too early.
  void on_enable() override {
    stop_routines("Flash");
    start_routine("Flash", Flash());
  }

 private:
  engine::Routine Flash() {
    // The previous run ended with alpha 0, so the group has to be made opaque again before the
    // hold.
    if (engine::CanvasGroup* g = group.get()) g->alpha = 1.0f;
    co_await engine::realtime(hold);
    constexpr int kSteps = 12;
    // With the default fade of 0.6, each of the twelve steps waits 0.05 seconds. Alpha is 0.75
    // after step 3, 0.5 after step 6 and exactly 0 after step 12.
    for (int i = 1; i <= kSteps; ++i) {
      co_await engine::realtime(fade / kSteps);
      // The group is fetched through its reference again after each wait, since it may have gone
      // while the routine was suspended.
      if (engine::CanvasGroup* g = group.get()) g->alpha = 1.0f - static_cast<float>(i) / static_cast<float>(kSteps);
    }
    // The object switches itself off so that the next set_active(true) is a real change and brings
    // on_enable, and with it the flash, again.
    object().set_active(false);
  }
};

// Hands the battle manager the interface objects it holds, once the whole
// scene (the fight included) is built.
class GameUIBinder : public engine::Behaviour {
 public:
  // build_game_interface fills these fields after adding the component. Bind copies what they hold
  // at that moment and then never runs again, so they must be complete by the time GameManager can
  // be found.
  engine::Ref<SignSwitcher> sign_switcher;
  engine::Ref<SignCoverFlow> sign_coverflow;
  engine::Ref<BuyBtnController> buy_btn_control;
  engine::Ref<CardCoverFlow> card_coverflow;
  engine::Ref<engine::Image> toogle_arrow;
  // Index 0 is the plain marker on the toggle arrow, index 1 the green one, in the order
  // BuildGamePanel creates them.
  std::array<engine::Ref<Object>, 2> arrow_highlights;
  engine::Ref<LevelSelector> lvl_selector;
  // Ordered vigor, dexterity, willpower. The "?" buttons pass the same index to ShowHint and
  // HideHint, so the order here and the order of the buttons must change together.
  std::vector<engine::Ref<Object>> stat_hints;
  engine::Ref<Object> ancient_fury_icon;
  // The death marks' views: the card, its picture, text and count, and the
  // hit-point bar's grey part and divider.
  engine::Ref<UICardView> death_card;
  // The count label, the divider and the grey part go to DeadController, not to GameManager. They
  // come from two builders: the count from BuildEffects, the other two from BuildHpCap.
  engine::Ref<engine::Text> death_count;
  engine::Ref<engine::RectTransform> hp_splitter;
  engine::Ref<engine::Image> hp_disable;
  std::vector<engine::SpritePtr> dead_mark_sprites;

  // The battle manager is the fight's; it is never created from here.
  void awake() override { Bind(); }
  // Retries once a frame until the battle manager is found. After that only the flag is tested.
  void update() override {
    if (!bound_) Bind();
  }

 private:
  bool bound_ = false;
  // When GameManager is not found, the method leaves before setting the flag, so update tries
  // again on the next frame. DeadController is looked up only in the pass that succeeds, so it has
  // to exist by the time GameManager does.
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
    gm->lvl_selector = lvl_selector;
    gm->stat_hints = stat_hints;
    gm->ancient_fury_icon = ancient_fury_icon;
    // This is the object the binder sits on, the UIManagers object that also carries the
    // navigation, popup and effect managers. It is not the canvas.
    gm->game_ui = &object();
    if (DeadController* dead = Find<DeadController>()) {
      dead->card_view = death_card;
      dead->death_count_text = death_count;
      dead->hp_splitter = hp_splitter;
      dead->hp_disable_texture = hp_disable;
      dead->dead_mark_sprites = dead_mark_sprites;
    }
  }
};

// A small factory used by the functions below. Its helpers create a child under a given parent,
// set it up and return the part the caller goes on with. Besides the engine reference it keeps one
// piece of state, the list of registered objects, which build_game_interface passes to UITuner at
// the end.
class Builder {
 public:
  explicit Builder(engine::Engine& e) : e_(e) {}

  // Callers give the bare picture name: "panel" is loaded from "Bundles/UI/panel".
  engine::SpritePtr Sprite(const std::string& name) { return e_.resources().load_sprite("Bundles/UI/" + name); }

  // Creates a child of fixed size. Anchors and pivot stay as create_ui_object sets them, so a
  // caller that needs others, such as the bottom strip, changes them afterwards and then sets the
  // position again.
  Object* Ui(Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Object* o = engine::create_ui_object(e_, name, parent);
    auto& r = engine::rect_of(*o);
    r.set_size_delta(size);
    r.set_anchored_position(pos);
    return o;
  }

  // Creates a child that follows its parent's size. It serves whole screens as well as layers
  // inside a bar and captions inside a button.
  Object* Full(Object* parent, const std::string& name) {
    Object* o = engine::create_ui_object(e_, name, parent);
    engine::rect_of(*o).stretch_to_parent();
    return o;
  }

  // An empty sprite name leaves the image without a sprite. The raycast flag is not touched here,
  // so a caller whose image is mere decoration turns it off itself.
  engine::Image* Img(Object* o, const std::string& sprite, Color color = {1, 1, 1, 1}, bool sliced = false) {
    auto* img = o->add_component<engine::Image>();
    if (!sprite.empty()) img->sprite = Sprite(sprite);
    img->color = color;
    if (sliced) img->type = engine::ImageType::sliced;
    return img;
  }

  // A decorative image that takes no presses. Icons, markers and glows laid on a button are made
  // this way, so the press reaches the button below them.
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
    t->vertical_overflow = engine::VerticalOverflow::overflow;
    // One line that shrinks rather than leave its rect; sentences wrap
    // instead (set by the caller), and still shrink to keep within it.
    kit::Shrink(t, kit::MinSize(font));
    // A name that begins with "L_" makes the label a registered one: "L_dust" is registered,
    // "lvl_0" and "title" are not. Renaming a label can therefore add it to the registered list or
    // drop it from there.
    if (name.rfind("L_", 0) == 0) Register(o);
    return t;
  }

  // Stacks the back, the trailing layer, the leading layer and the optional label, in that order,
  // as later children draw on top. Unlike labels, bars are registered whatever their name is.
  ProgressBarControl* Bar(Object* parent, const std::string& name, Vec2 pos, Vec2 size, Color color, bool with_label = true) {
    Object* o = Ui(parent, name, pos, size);
    Img(o, "bar_back", {1, 1, 1, 1}, true)->raycast_target = false;
    // Builds one fill layer: an image stretched over the whole bar and cut horizontally by its
    // fill amount, with a PBControl that holds it. The size of the rect stays the same at each
    // fill.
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
    // The leading layer is foreground_1 and the trailing one foreground_2, though they are created
    // the other way round for the drawing order.
    bar->foreground_1 = lead;
    bar->foreground_2 = trail;
    if (with_label) {
      // BuildHpCap looks this child up by the name "label" to place the grey part beneath it, so
      // the name is part of the contract. Bars made with with_label false have no such child.
      Object* lo = Full(o, "label");
      auto* t = lo->add_component<engine::Text>();
      // Bars at least 26 units high use the small palette font; thinner ones drop to size 16.
      t->font_size = size.y >= 26.0f ? pal::kSmall : 16;
      t->alignment = TextAnchor::middle_center;
      t->color = pal::kText;
      t->effect = engine::TextEffect::outline;
      kit::Shrink(t, kit::MinSize(t->font_size));
      bar->label = t;
    }
    Register(o);
    return bar;
  }

  // An empty caption creates no caption child, so Caption returns null for that button. A button
  // whose text is set later passes a single space instead: the child then exists and can be
  // translated or rewritten.
  engine::Button* Btn(Object* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite,
                      const std::string& caption, std::function<void()> click) {
    Object* o = Ui(parent, name, pos, size);
    // Only the two plain button faces are sliced. Other sprites, such as the close cross, are
    // drawn as plain images.
    Img(o, sprite, {1, 1, 1, 1}, sprite == "button" || sprite == "button_accent");
    auto* b = o->add_component<engine::Button>();
    // An empty function adds no listener. The buy buttons, the "?" buttons and the frame-rate
    // switch are created like this and get their actions elsewhere.
    if (click) b->on_click.add_listener(std::move(click));
    if (!caption.empty()) {
      Object* lo = Full(o, "caption");
      auto* t = lo->add_component<engine::Text>();
      t->text = caption;
      t->font_size = pal::kBody;
      t->alignment = TextAnchor::middle_center;
      t->color = pal::kText;
      kit::Shrink(t, kit::MinSize(t->font_size));
    }
    return b;
  }

  // The label shows the text of `key` in the language in use.
  engine::Text* Translate(engine::Text* t, const std::string& key) {
    // The item is added to the label's own object, which means t must not be null. A caption
    // passed here has to come from a button built with a non-empty caption.
    auto* item = t->object().add_component<TranslateItem>();
    item->obj_to_translate = t;
    item->key_name = key;
    return t;
  }

  // Finds the text by the child name Btn gives it. Null means the button was created with an empty
  // caption.
  engine::Text* Caption(engine::Button* b) {
    Object* o = b->object().find("caption");
    return o ? o->get_component<engine::Text>() : nullptr;
  }

  // The group governs how its whole subtree looks and whether it takes presses. Alpha 0 with
  // blocks false hides a panel while its object stays active, which is how the full panels start.
  engine::CanvasGroup* Group(Object* o, float alpha, bool blocks) {
    auto* g = o->add_component<engine::CanvasGroup>();
    g->alpha = alpha;
    g->blocks_raycasts = blocks;
    return g;
  }

  // Adds the registrator and also remembers the object, because a registrator inside an inactive
  // panel has not woken yet when the scene starts.
  void Register(Object* o) {
    o->add_component<UIRegistrator>();
    registered.push_back(o);
  }

  // build_game_interface copies this list once, after the builders that use it have run. An object
  // registered after that copy would not be in the tuner's list.
  std::vector<engine::Ref<Object>> registered;
  engine::Engine& engine() { return e_; }

 private:
  engine::Engine& e_;
};

// The button callbacks call these when pressed and do not capture a manager while the scene is
// being built.
NavigationManager* Nav() { return NavigationManager::Instance(); }
PopupManager* Popups() { return PopupManager::Instance(); }

// ----- the game screen -----

struct GameScreenParts {
  // Pointers BuildGameScreen leaves for later steps: the claws go to ClawsEffect, the frame-rate
  // label to the settings, the rest to GameUIBinder. They are plain pointers meant for use during
  // the build, and the lasting holders take them into references.
  SignSwitcher* switcher = nullptr;
  engine::Image* claws[2] = {nullptr, nullptr};
  LevelSelector* strip = nullptr;
  Object* fps = nullptr;
  Object* ancient_fury_icon = nullptr;
  engine::Image* hp_disable = nullptr;
  engine::RectTransform* hp_splitter = nullptr;
};

// The level strip: four numbers 78 apart seen through a mask of three
// places, the marker of the current level behind the middle one, and the way
// out of the back-level mode beside it (shown only in that mode).
void BuildLevelStrip(Builder& b, Object* screen, GameScreenParts& parts) {
  namespace L = layout::game_screen;
  Object* strip = b.Ui(screen, "LevelStrip", L::kLevelStripPos, L::kLevelMaskSize);
  // The mask clips the numbers outside the strip, so the fourth label is out of sight until the
  // strip moves.
  strip->add_component<engine::RectMask>();
  auto* selector = strip->add_component<LevelSelector>();
  // The marker is created before the numbers, which puts it behind them.
  engine::Image* marker = b.Picture(strip, "label_cur_lvl", {0.0f, 0.0f}, L::kLevelMarkerSize, "lvl_marker");
  selector->label_cur_lvl = &marker->object();
  // With a step of 78 the labels start at x = 0, 78, 156 and 234 and read 1 to 4. The first one
  // sits on the marker, which is also at 0.
  for (int j = 0; j < L::kLevelLabels; ++j) {
    engine::Text* t = b.Label(strip, "lvl_" + std::to_string(j), {L::kLevelStep * static_cast<float>(j), 0.0f}, L::kLevelLabelSize,
                              pal::kTitle, TextAnchor::middle_center, pal::kText, std::to_string(j + 1));
    selector->labels.emplace_back(&t->rect_transform());
  }
  // The button is a child of the screen and not of the strip, since the strip's mask would cut it
  // off.
  engine::Button* next = b.Btn(screen, "btn_next_lvl", L::kNextLevelPos, L::kNextLevelSize, "button_accent", "", [] {
    if (GameManager* gm = Find<GameManager>()) gm->NextLevel();
  });
  b.Picture(&next->object(), "icon", {0.0f, 0.0f}, L::kNextLevelIconSize, "arrow_next");
  next->object().set_active(false);
  selector->btn_next = &next->object();
  parts.strip = selector;
}

// The part of the hit-point bar the death marks take: grey from the right
// end, behind the label, and its divider on a span of kHpCapSpan units along
// the bar.
void BuildHpCap(Builder& b, Object* bar, GameScreenParts& parts) {
  namespace L = layout::game_screen;
  Object* grey = b.Full(bar, "hp_disable");
  engine::Image* g = b.Img(grey, "bar_fill", pal::kHpDisabled);
  g->type = engine::ImageType::filled;
  // Filling starts at origin 1, the right end, so a growing amount eats into the bar from the
  // right while the hit points themselves fill from the left. It starts at 0, which shows nothing.
  g->fill_method = engine::FillMethod::horizontal;
  g->fill_origin = 1;
  g->set_fill_amount(0.0f);
  g->raycast_target = false;
  // The grey layer is created last and would cover the label. The bar's children are trail 0, lead
  // 1 and label 2; giving the grey part index 2 moves the label to 3, so grey covers the fill and
  // the text stays on top.
  if (Object* label = bar->find("label")) grey->set_sibling_index(label->sibling_index());
  Object* span = b.Ui(bar, "hp_cap", {0.0f, 0.0f}, {L::kHpCapSpan, L::kVitalBarSize.y});
  // Anchor and pivot both sit at the left end, so the scale set below stretches the span to the
  // right from the bar's left edge. With a central pivot it would grow to both sides and the
  // divider's positions would be off.
  engine::rect_of(*span).set_anchors({0.0f, 0.5f}, {0.0f, 0.5f});
  engine::rect_of(*span).set_pivot({0.0f, 0.5f});
  // The scale maps kHpCapSpan units onto the bar's real width. A divider at half of kHpCapSpan
  // therefore lands in the middle of the bar, whatever the layout makes that width. The divider is
  // a child of the span, so its own width is scaled too.
  span->transform().local_scale = {L::kVitalBarSize.x / L::kHpCapSpan, 1.0f, 1.0f};
  engine::rect_of(*span).set_anchored_position({0.0f, 0.0f});
  engine::Image* div = b.Picture(span, "hp_splitter", {0.0f, 0.0f}, L::kHpSplitterSize, "white", pal::kText);
  engine::rect_of(div->object()).set_anchors({0.0f, 0.5f}, {0.0f, 0.5f});
  // The divider starts at the far right, where no hit points are taken away, and is hidden.
  engine::rect_of(div->object()).set_anchored_position({L::kHpCapSpan, 0.0f});
  div->object().set_active(false);
  parts.hp_disable = g;
  parts.hp_splitter = &div->rect_transform();
}

GameScreenParts BuildGameScreen(Builder& b, Object* root) {
  namespace L = layout::game_screen;
  GameScreenParts parts;
  Object* screen = b.Full(root, "GameScreen");

  // Top bar.
  b.Picture(screen, "TopBar", L::kTopBarPos, L::kTopBarSize, "panel", {1, 1, 1, 0.9f}, true);
  // Called after the top bar's picture, so the strip draws on it.
  BuildLevelStrip(b, screen, parts);
  b.Label(screen, "L_stage", L::kStagePos, L::kStageSize, pal::kBody, TextAnchor::middle_center, pal::kTextSecondary, "1/10");
  b.Picture(screen, "icon_dust", L::kDustIconPos, {44.0f, 44.0f}, "icon_dust");
  b.Label(screen, "L_dust", L::kDustPos, L::kCounterSize, pal::kBody, TextAnchor::middle_left, pal::kText, "0");
  b.Picture(screen, "icon_essence", L::kEssenceIconPos, {44.0f, 44.0f}, "icon_essence");
  b.Label(screen, "L_essence", L::kEssencePos, L::kCounterSize, pal::kBody, TextAnchor::middle_left, pal::kText, "0");
  // The button needs an image to be pressed but shows nothing of its own: its colour is set to
  // alpha 0. What the player sees there is the spirit level and the name, drawn next.
  b.Btn(screen, "UserButton", L::kUserButtonPos, L::kUserButtonSize, "white", "", [] { Nav()->OpenUserPanel(); })
      ->object().get_component<engine::Image>()->color = {1, 1, 1, 0};
  b.Label(screen, "L_spirit_lvl", L::kSpiritLvlPos, L::kSpiritLvlSize, 50, TextAnchor::middle_center, pal::kShock, "1");
  b.Label(screen, "L_username", L::kUserNamePos, L::kUserNameSize, pal::kSmall, TextAnchor::middle_center, pal::kTextSecondary, "Player");
  b.Btn(screen, "SettingsButton", L::kSettingsButtonPos, L::kSmallButton, "button", "≡", [] { Nav()->OpenSettingsPanel(); });
  b.Btn(screen, "AchivButton", L::kAchivButtonPos, L::kSmallButton, "button", "★", [] { Nav()->OpenAchivements(); });
  // The frame-rate read-out: off unless the player turns it on in the settings.
  engine::Text* fps_label = b.Label(screen, "FpsCounter", L::kFpsPos, L::kFpsSize, pal::kSmall, TextAnchor::middle_left);
  fps_label->effect = engine::TextEffect::outline;
  fps_label->object().add_component<FPS>()->lbl = fps_label;
  // The starting state comes from the saved preference. FpsToggle later changes the same object
  // through the pointer kept in parts.
  fps_label->object().set_active(FpsCounterOn());
  parts.fps = &fps_label->object();

  // Enemy area: the card itself is a world object of the fight.
  b.Label(screen, "L_enemy_name", L::kEnemyNamePos, L::kEnemyNameSize, pal::kTitle, TextAnchor::middle_center, pal::kText, "");
  b.Bar(screen, "PB_enemy_hp", L::kEnemyHpPos, L::kEnemyBarSize, pal::kHp);
  b.Bar(screen, "PB_enemy_armor", L::kEnemyArmorPos, L::kEnemyArmorSize, pal::kArmor, false);
  // Bar registers the timer before it is hidden here, so it is in the tuner's list although it
  // starts inactive.
  b.Bar(screen, "PB_SelfExplosionTimer", L::kSelfExplosionPos, L::kSelfExplosionSize, pal::kFire, false)->object().set_active(false);
  // Both claw marks share one place and size and start with a fill of 0, which makes them
  // invisible though active. BuildEffects gives them to ClawsEffect.
  for (int i = 0; i < 2; ++i) {
    engine::Image* claw = b.Picture(screen, i == 0 ? "claws_1" : "claws_2", L::kClawsPos, L::kClawsSize, "claws", pal::kHp);
    claw->type = engine::ImageType::filled;
    claw->fill_method = engine::FillMethod::vertical;
    claw->fill_origin = 1;
    claw->set_fill_amount(0.0f);
    parts.claws[i] = claw;
  }
  // Ire of Ancients: its icon shows while it runs (the fight reads it).
  engine::Image* fury = b.Picture(screen, "AncientFuryIcon", L::kAncientFuryIconPos, L::kAncientFuryIconSize, "icon_ire");
  fury->object().add_component<UIRotate>();
  fury->object().set_active(false);
  parts.ancient_fury_icon = &fury->object();

  // Player area.
  b.Bar(screen, "PB_concentration", L::kConcentrationPos, L::kConcentrationSize, pal::kIce, false);
  b.Bar(screen, "PB_armor", L::kArmorPos, L::kArmorSize, pal::kArmor, false);
  ProgressBarControl* hp = b.Bar(screen, "PB_hp", L::kHpPos, L::kVitalBarSize, pal::kHp);
  // The grey part is placed by the bar's label, so PB_hp has to be built with one.
  BuildHpCap(b, &hp->object(), parts);
  b.Bar(screen, "PB_stamina", L::kStaminaPos, L::kVitalBarSize, pal::kStamina);
  b.Bar(screen, "PB_exp", L::kExpPos, L::kExpSize, pal::kExp, false);
  b.Bar(screen, "PB_death_marks", L::kDeathMarksPos, L::kDeathMarksSize, pal::kDeathMarks);
  // The icon's centre lies 28 units left of the bar's left edge. For a bar 300 wide centred at x =
  // 0 that would be 0 - 150 - 28 = -178.
  b.Picture(screen, "death_marks_icon", {L::kDeathMarksPos.x - L::kDeathMarksSize.x / 2.0f - 28.0f, L::kDeathMarksPos.y},
            L::kDeathMarksIconSize, "dead_mark_enemy");

  // The sign switcher: current sign, miniatures and the fading panel.
  Object* signs = b.Full(screen, "SignSwitcher");
  auto* sw = signs->add_component<SignSwitcher>();
  // This order, attack 0, defend 1, magic 2, is the sign index used by the sprites and the
  // miniatures. The carousel on the sign panel uses the same order.
  const char* kSigns[3] = {"sign_attack", "sign_defend", "sign_magic"};
  for (int i = 0; i < 3; ++i) {
    sw->sprites[static_cast<size_t>(i)] = b.Sprite(kSigns[i]);
    sw->min_miniatures[static_cast<size_t>(i)] = b.Sprite(kSigns[i]);
    // The three miniatures stand one step left, at and one step right of kMiniaturesPos. Sign 0 is
    // the current one at the start, so its miniature is opaque and the others are at 0.3.
    sw->miniatures[static_cast<size_t>(i)] =
        b.Picture(signs, std::string("mini_") + kSigns[i],
                  {L::kMiniaturesPos.x + L::kMiniatureStep * static_cast<float>(i - 1), L::kMiniaturesPos.y},
                  L::kMiniatureSize, kSigns[i], {1, 1, 1, i == 0 ? 1.0f : 0.3f});
  }
  sw->cur_sign_img = b.Picture(signs, "cur_sign", L::kSignImgPos, L::kSignImgSize, "sign_attack");
  // The texts array holds the two places that show the sign's name: index 0 is this label on the
  // game screen, index 1 the one inside the switcher panel.
  sw->texts[0] = b.Label(signs, "sign_name", L::kSignNamePos, L::kSignNameSize, pal::kBody, TextAnchor::middle_left);
  Object* panel = b.Full(signs, "switcher_panel");
  // The panel stays active and is hidden by alpha 0 alone, taking no presses while it is
  // invisible.
  sw->sign_switcher = b.Group(panel, 0.0f, false);
  b.Picture(panel, "dim", {0, 0}, {750.0f, 1334.0f}, "white", pal::kDim);
  for (int i = 0; i < 3; ++i) {
    // The slots stand at x = -400, 0 and 400 and show the previous, current and next sign around
    // sign 0: magic, attack, defend. Only the middle one is opaque at the start.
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
  // What BuildGamePanel leaves for GameUIBinder. The cards pointer is set while panel 4 is built
  // and the coverflow pointer while panel 2 is built.
  BuyBtnController* buy = nullptr;
  SignCoverFlow* coverflow = nullptr;
  CardCoverFlow* cards = nullptr;
  engine::Image* toggle = nullptr;
  Object* highlights[2] = {nullptr, nullptr};
  Object* hints[3] = {nullptr, nullptr, nullptr};
};

// One bonus row of the signs carousel. It stretches over its container: the
// carousel's SetPos moves its top edge down 30 units a row, so its texts sit
// at the top of the rect.
Object* SignParamRowTemplate(engine::Engine& e, Object* parent) {
  // SignCoverFlow receives this function as its row prefab and creates a row by calling it with a
  // container. The function therefore uses nothing from Builder, and its labels are not
  // registered.
  Object* o = engine::create_ui_object(e, "param_row", parent);
  auto& r = engine::rect_of(*o);
  r.set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
  auto* row = o->add_component<SignParamRow>();
  row->rect = &r;
  // Both texts cover the whole row rect and differ in alignment: the name runs from the left, the
  // value from the right.
  auto text = [&](const char* name, TextAnchor a, Color c) {
    Object* t = engine::create_ui_object(e, name, o);
    engine::rect_of(*t).stretch_to_parent();
    auto* label = t->add_component<engine::Text>();
    label->alignment = a;
    label->font_size = layout::palette::kSmall;
    label->color = c;
    label->vertical_overflow = engine::VerticalOverflow::overflow;
    return label;
  };
  row->name = text("name", TextAnchor::upper_left, layout::palette::kTextSecondary);
  row->val = text("val", TextAnchor::upper_right, layout::palette::kText);
  row->val_rect = &row->val->rect_transform();
  return o;
}

PanelParts BuildGamePanel(Builder& b, Object* root, NavigationManager* nav) {
  namespace L = layout::game_panel;
  PanelParts parts;
  auto bottom = [](Object* o, Vec2 pivot, bool stretch) {
    auto& r = engine::rect_of(*o);
    // Both cases anchor to the bottom edge of the parent. With stretch the anchors span the
    // parent's width, so a width of 0 in the size means full width; without it the object keeps
    // its own width and stays centred.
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
  // The panel starts in its lowered position, as does the strip of buy buttons below.
  // NavigationManager gets the rects of both.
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
  // The pivot is in the middle, so placing the border at kBgHeight centres it on the background's
  // top edge. As a child of the background it moves along with it.
  bottom(border, {0.5f, 0.5f}, true);
  engine::rect_of(*border).set_size_delta({0.0f, L::kBorderHeight});
  engine::rect_of(*border).set_anchored_position({0.0f, L::kBgHeight});
  b.Img(border, "white", pal::kBorder)->raycast_target = false;
  nav->pos_gp_bgborder = &engine::rect_of(*border);

  // Content 0: the game panel's own strip (buy buttons) and the toggle arrow.
  Object* strip = b.Ui(root, "gp_content", {}, L::kContentSize);
  // The pivot is on the top edge, so the strip's vertical position is that of its top. The toggle
  // arrow is anchored to the same edge.
  bottom(strip, {0.5f, 1.0f}, false);
  engine::rect_of(*strip).set_anchored_position({0.0f, L::kContentLoweredY});
  nav->pos_gp_content = &engine::rect_of(*strip);
  // The position in this list is the content id: 0 for the strip, then 1 to 5 for the full panels
  // in the order the loop below creates them. The groups must be pushed in that order.
  std::vector<engine::Ref<engine::CanvasGroup>> contents;
  contents.push_back(b.Group(strip, 1.0f, true));
  engine::Button* toggle = b.Btn(strip, "gp_toggle", {0.0f, 0.0f}, L::kArrowSize, "button", "", [] { Nav()->GamePanelToggle(); });
  auto& toggle_rect = toggle->object().transform();
  (void)toggle_rect;
  engine::rect_of(toggle->object()).set_anchors({0.5f, 1.0f}, {0.5f, 1.0f});
  parts.toggle = toggle->object().get_component<engine::Image>();
  engine::Image* arrow = b.Picture(&toggle->object(), "gp_arrow", {0, 0}, {48.0f, 32.0f}, "arrow_up");
  nav->btn_gp_arrow = &arrow->rect_transform();
  // The two markers lie on the same spot of the arrow and both start hidden.
  for (int i = 0; i < 2; ++i) {
    engine::Image* h = b.Picture(&toggle->object(), i == 0 ? "toggle_marker" : "toggle_marker_green", {46.0f, 16.0f},
                                 {20.0f, 20.0f}, i == 0 ? "marker" : "marker_green");
    h->object().set_active(false);
    parts.highlights[i] = &h->object();
  }
  auto* buy = strip->add_component<BuyBtnController>();
  // Index 0 and index 1 hold the same plain face, and index 2 the accented one. The list keeps
  // three entries because it is addressed by state.
  buy->sprites = {b.Sprite("button"), b.Sprite("button"), b.Sprite("button_accent")};
  const char* kLevels[3] = {"L_vigor_lvl", "L_dexterity_lvl", "L_willpower_lvl"};
  // These words serve as object name suffixes, as language keys for the caption and, with "hint_"
  // in front, as keys for the hint text.
  const char* kNames[3] = {"vigor", "dexterity", "willpower"};
  for (int i = 0; i < 3; ++i) {
    // The purchases (tap and held repeat) are the battle's: bound once it stands.
    engine::Button* btn = b.Btn(strip, std::string("buy_") + kNames[i], {L::kBuyButtonX[i], L::kBuyButtonY}, L::kBuyButtonSize,
                                "button", "", {});
    // The pictures are pushed in the order of the loop, so index 0 is vigor, 1 dexterity and 2
    // willpower.
    buy->gamescreen_btn.push_back(btn->object().get_component<engine::Image>());
    Object* bo = &btn->object();
    // The button turns gold when the purchase is affordable: its texts are
    // light with a dark outline, so they read on the dark and the gold face.
    auto on_both_faces = [](engine::Text* t) {
      t->effect = engine::TextEffect::outline;
      t->effect_color = L::kBuyTextOutline;
      t->effect_distance = {2.0f, -2.0f};
      return t;
    };
    on_both_faces(b.Translate(b.Label(bo, std::string("name_") + kNames[i], {0.0f, 45.0f}, {200.0f, 34.0f}, pal::kSmall,
                                      TextAnchor::middle_center, pal::kText),
                              kNames[i]));
    on_both_faces(b.Label(bo, kLevels[i], {0.0f, 5.0f}, {200.0f, 44.0f}, pal::kTitle, TextAnchor::middle_center, pal::kText, "1"));
    b.Picture(bo, "dust", {-60.0f, -42.0f}, {30.0f, 30.0f}, "icon_dust");
    // The price labels count from 1, not from 0: vigor is L_price_pr_1 and willpower L_price_pr_3.
    on_both_faces(b.Label(bo, "L_price_pr_" + std::to_string(i + 1), {15.0f, -42.0f}, {130.0f, 32.0f}, pal::kSmall,
                          TextAnchor::middle_left, pal::kText, "0"));

    // What the characteristic gives, held up while its "?" is pressed.
    Object* hint = b.Ui(strip, std::string("stat_hint_") + kNames[i], L::kHintPos, L::kHintSize);
    b.Img(hint, "panel", {1, 1, 1, 0.97f}, true)->raycast_target = false;
    engine::Text* hint_text = b.Label(hint, "text", {0.0f, 0.0f}, L::kHintTextSize, pal::kSmall, TextAnchor::middle_center);
    kit::Wrap(hint_text);
    b.Translate(hint_text, std::string("hint_") + kNames[i]);
    // Hidden until ShowHint is called with this index. GameManager gets the object through the
    // binder's stat_hints.
    hint->set_active(false);
    parts.hints[i] = hint;
    engine::Button* ask = b.Btn(bo, "hint", L::kHintButtonPos, L::kHintButtonSize, "button_accent", "?", {});
    if (engine::Text* q = b.Caption(ask)) q->font_size = pal::kSmall;
    // The index is captured by value, as the loop variable is gone when the button is pressed.
    ask->on_press.add_listener([i] {
      if (GameManager* gm = Find<GameManager>()) gm->ShowHint(i);
    });
    const auto hide = [i] {
      if (GameManager* gm = Find<GameManager>()) gm->HideHint(i);
    };
    // The hint goes away both on release and on cancel. Without the second listener, a press that
    // ends in some other way than a release would leave the hint standing.
    ask->on_release.add_listener(hide);
    ask->on_cancel.add_listener(hide);
  }
  parts.buy = buy;

  // Full panels 1..5, stretched over the canvas.
  const char* kPanels[6] = {"", "MiraclePanel", "SignPanel", "AdventurePanel", "CardsPanel", "SeedPanel"};
  // Index 0 is left blank in both tables because content 0 is the strip built above, so the panel
  // id can be used as the index directly.
  const char* kTitles[6] = {"", "miracle", "sign", "adventure", "cards", "seed"};
  for (int id = 1; id <= 5; ++id) {
    Object* p = b.Full(root, kPanels[id]);
    // The panels start transparent and without raycasts but remain active. If they blocked presses
    // while unseen, they would cover the game screen.
    contents.push_back(b.Group(p, 0.0f, false));
    b.Translate(b.Label(p, "title", L::kPanelTitlePos, L::kPanelTitleSize, pal::kTitle), std::string("title_") + kTitles[id]);
    b.Btn(p, "close", L::kCloseButtonPos, L::kCloseButtonSize, "close", "", [] { Nav()->CloseFullPanel(); });
    // The prefix keeps the label ids of the panels apart, for example L_smir_dust and L_adv_dust.
    // The sign panel, id 2, does not call it and shows no currencies.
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
        parts.cards = build_cards_panel(engine::Engine::current(), p);
        break;
      case 5: {
        currency("seed");
        // What the player gathers and what each is for: a card per currency.
        const char* kIcons[3] = {"item_dust", "item_essence", "item_shards"};
        for (int row = 0; row < 3; ++row) {
          // The keys start at 02: rows 0, 1 and 2 read seed_row_02, seed_row_03 and seed_row_04,
          // each with a _descr text for the name and an _info text beneath it.
          const std::string key = "seed_row_0" + std::to_string(row + 2);
          Object* card = b.Ui(p, "seed_row_" + std::to_string(row), {0.0f, L::kSeedRowTop - L::kSeedRowStep * static_cast<float>(row)},
                              L::kSeedRowSize);
          b.Img(card, "panel", {1, 1, 1, 1}, true)->raycast_target = false;
          b.Picture(card, "icon", L::kSeedIconPos, L::kSeedIconSize, kIcons[row]);
          b.Translate(b.Label(card, "name", L::kSeedNamePos, L::kSeedNameSize, pal::kBody, TextAnchor::middle_left, pal::kShock),
                      key + "_descr");
          kit::Wrap(b.Translate(b.Label(card, "info", L::kSeedInfoPos, L::kSeedInfoSize, pal::kSmall, TextAnchor::upper_left,
                                        pal::kTextSecondary),
                                key + "_info"));
        }
        break;
      }
      case 2: {
        auto* cf = p->add_component<SignCoverFlow>();
        const char* kSigns[3] = {"sign_attack", "sign_defend", "sign_magic"};
        std::array<Object*, 3> sign_views{};
        // For i = 0, 1, 2 the formula (i + 2) % 3 gives signs 2, 0 and 1: magic on the left,
        // attack in the centre, defend on the right.
        for (int i = 0; i < 3; ++i) {
          // Left, centre, right show the signs before, at and after sign 0.
          const char* sign = kSigns[(i + 2) % 3];
          Object* v = b.Ui(p, std::string("view_") + sign, {400.0f * static_cast<float>(i - 1), 220.0f}, L::kSignViewSize);
          b.Img(v, sign);
          auto* view = v->add_component<UISignView>();
          view->rect = &engine::rect_of(*v);
          // Only the centre view is visible and takes presses. The side views are transparent, and
          // taking presses there would catch touches meant for the arrows.
          view->alpha_control = b.Group(v, i == 1 ? 1.0f : 0.0f, i == 1);
          cf->slots[static_cast<size_t>(i)] = view;
          // The slots are stored by place, while this array is stored by sign: sign_views[0] is
          // the attack view, which stands in the centre. The socket builder gets the array by
          // sign.
          sign_views[static_cast<size_t>((i + 2) % 3)] = v;
        }
        build_sign_sockets(sign_views);
        b.Label(p, "L_signname", L::kSignNamePos, L::kSignNameSize, pal::kTitle);
        // The carousel is captured as a reference that can be tested, so a press after it has gone
        // does nothing.
        b.Btn(p, "prev", L::kCarouselPrevPos, L::kCarouselButtonSize, "button", "<", [cf = engine::Ref<SignCoverFlow>(cf)] {
          if (cf) cf->Preview();
        });
        b.Btn(p, "next", L::kCarouselNextPos, L::kCarouselButtonSize, "button", ">", [cf = engine::Ref<SignCoverFlow>(cf)] {
          if (cf) cf->Next();
        });
        Object* params = b.Ui(p, "params", L::kParamsPos, L::kParamsSize);
        cf->params_conteiner = &engine::rect_of(*params);
        // The carousel is given a function here, not an object; rows come into being when that
        // function is called.
        cf->param_row_prefab = SignParamRowTemplate;
        parts.coverflow = cf;
        break;
      }
      default: break;
    }
  }
  // Assigned only now, when the strip and the five panels are in the list.
  nav->content = contents;

  // The tab strip, in front of the full panels.
  Object* tabs = b.Ui(root, "Tabs", {}, L::kTabsSize);
  // The tabs are created after the panels and so stay on top of them. They start at the hidden
  // position, and NavigationManager gets their rect.
  bottom(tabs, {0.5f, 0.0f}, false);
  engine::rect_of(*tabs).set_anchored_position({0.0f, L::kTabsHiddenY});
  nav->pos_tabs = &engine::rect_of(*tabs);
  auto* tc = tabs->add_component<TabControl>();
  const char* kTabIcons[6] = {"tab_info", "tab_miracle", "tab_sign", "tab_adventure", "tab_cards", "tab_seed"};
  // The list is filled by state first and tab second, so the index is state * 6 + tab. The green
  // icon of tab 4 is at 2 * 6 + 4 = 16; the list ends at 17.
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 6; ++i) tc->tab_sprites.push_back(b.Sprite(std::string(kTabIcons[i]) + (row == 0 ? "" : row == 1 ? "_marked" : "_green")));
  tc->marker_sprites = {b.Sprite("marker"), b.Sprite("marker_green")};
  for (int i = 0; i < 6; ++i) {
    // Six tabs centred on the strip: the offsets run from -2.5 to +2.5 steps, so no tab stands
    // exactly in the middle.
    engine::Button* t = b.Btn(tabs, std::string("tab_") + std::to_string(i), {L::kTabStep * (static_cast<float>(i) - 2.5f), 0.0f},
                              L::kTabSize, "button", "", [id = i] {
                                if (TabControl* c = Nav()->tab_control.get()) c->Activate(id);
                              });
    engine::Image* glow = b.Picture(&t->object(), "highlight", {0, 0}, L::kTabSize, "tab_highlight");
    // The highlights, icons and markers are each pushed once per tab, which keeps the same index
    // for one tab in the three lists.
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
  // The order is the order on the screen, from top to bottom. The first six ids are treated
  // differently below, so a new line must not be slipped in among them without changing that test.
  const char* kLeft[] = {"L_st_lvl", "L_st_regen_hp", "L_st_regen_stamina", "L_st_vigor", "L_st_dexterity", "L_st_willpower",
                         "L_st_phys_dmg", "L_st_fire_dmg", "L_st_ice_dmg", "L_st_poison_dmg", "L_st_lightning_dmg",
                         "L_st_crit_chanse", "L_st_crit_power", "L_st_durability", "L_st_concentration", "L_st_agility",
                         "L_st_accuracy", "L_st_max_combo", "L_st_fury", "L_st_precision", "L_st_resist_fire",
                         "L_st_resist_ice", "L_st_resist_poison", "L_st_resist_shock", "L_st_resist_phys", "L_st_resist_stun"};
  const char* kRight[] = {"L_st_dust", "L_st_essence", "L_st_deck_cards_count", "L_st_talents_count", "L_st_kill_weak",
                          "L_st_kill_standart", "L_st_kill_strong", "L_st_kill_champion", "L_st_kill_leader", "L_st_kill_fire",
                          "L_st_kill_ice", "L_st_kill_poison", "L_st_kill_lightning", "L_st_kill_all", "L_st_all_dust",
                          "L_st_taps_count", "L_st_crit_count", "L_st_max_dmg"};
  // The three bars below take offsets 10, 45 and 80 from the top, and the rows of text start at
  // 130, which leaves 50 units between the last bar and the first row.
  const float top = O::kStatsTopY - 130.0f;
  // A captioned line: the caption in the row's left part, the value in the
  // rest, a gap between; each shrinks within its own part, so the two never
  // run into each other.
  auto captioned = [&](const char* id, float x, float y) {
    // Drops the five characters of "L_st_": "L_st_regen_hp" becomes "regen_hp", whose caption is
    // then looked up as "st_regen_hp".
    const std::string key = std::string(id).substr(5);
    // The physical damage line has a caption width of its own, so the split between caption and
    // value differs there.
    const float caption_w = key == "phys_dmg" ? O::kStatsRangeCaptionWidth : O::kStatsCaptionWidth;
    // The value takes what is left of the row. With a row of 300, a caption of 180 and a gap of
    // 10, it would get 110.
    const float value_w = O::kStatsRowSize.x - caption_w - O::kStatsGap;
    const float left = x - O::kStatsRowSize.x / 2.0f;
    b.Translate(b.Label(content, std::string("name_") + key, {left + caption_w / 2.0f, y}, {caption_w, O::kStatsRowSize.y},
                        pal::kSmall, TextAnchor::middle_left, pal::kTextSecondary),
                "st_" + key);
    // Positions are those of centres, so half of the value's width is taken off the row's right
    // edge. The text is aligned right and ends exactly on that edge.
    b.Label(content, id, {left + O::kStatsRowSize.x - value_w / 2.0f, y}, {value_w, O::kStatsRowSize.y}, pal::kSmall,
            TextAnchor::middle_right, pal::kText);
  };
  int row = 0;
  for (const char* id : kLeft) {
    // The counter is raised here, before it is tested, so the test below sees a count that starts
    // at 1. The sixth line, willpower, gives 6 and keeps its own words; physical damage gives 7
    // and is the first with a caption.
    const float y = top - O::kStatsRowStep * static_cast<float>(row++);
    // The first six lines carry their own words; the others get a caption.
    if (row > 6)
      captioned(id, O::kStatsColumnX[0], y);
    else
      b.Label(content, id, {O::kStatsColumnX[0], y}, O::kStatsRowSize, pal::kSmall, TextAnchor::middle_left, pal::kText);
  }
  row = 0;
  for (const char* id : kRight) {
    // Same counting as in the left column: dust sees 1 and essence 2, and the deck count sees 3
    // and gets a caption.
    const float y = top - O::kStatsRowStep * static_cast<float>(row++);
    // Dust and essence carry their own words.
    if (row <= 2)
      b.Label(content, id, {O::kStatsColumnX[1], y}, O::kStatsRowSize, pal::kSmall, TextAnchor::middle_left, pal::kText);
    else
      captioned(id, O::kStatsColumnX[1], y);
  }
  b.Bar(content, "PB_st_hp", {0.0f, O::kStatsTopY - 10.0f}, O::kStatsBarSize, pal::kHp);
  b.Bar(content, "PB_st_stamina", {0.0f, O::kStatsTopY - 45.0f}, O::kStatsBarSize, pal::kStamina);
  b.Bar(content, "PB_st_exp", {0.0f, O::kStatsTopY - 80.0f}, O::kStatsBarSize, pal::kExp);
}

// A volume slider of the settings: its bar, fill and handle.
engine::Slider* VolumeSlider(Builder& b, Object* parent, const std::string& name, Vec2 pos) {
  namespace O = layout::overlays;
  // The bar itself is the slider's press area. Fill and handle take no presses, so a touch on the
  // handle also reaches the object that carries the Slider.
  Object* o = b.Ui(parent, name, pos, O::kSliderSize);
  b.Img(o, "bar_back", {1, 1, 1, 1}, true)->raycast_target = true;
  Object* fill = b.Full(o, "fill");
  b.Img(fill, "bar_fill", pal::kIce)->raycast_target = false;
  Object* handle = b.Ui(o, "handle", {0.0f, 0.0f}, O::kSliderHandleSize);
  b.Img(handle, "slider_handle")->raycast_target = false;
  auto* slider = o->add_component<engine::Slider>();
  slider->fill_rect = &engine::rect_of(*fill);
  slider->handle_rect = &engine::rect_of(*handle);
  return slider;
}

// The settings: the music and sound volumes, the frame-rate read-out and the
// language.
void BuildSettings(Builder& b, Object* content, Object* fps) {
  namespace O = layout::overlays;
  // Captions share one column and differ only in height. The controls beside them use the same
  // kSettingsRowY entry, which keeps a row level.
  auto caption = [&](const std::string& name, const std::string& key, float y) {
    b.Translate(b.Label(content, name, {O::kSettingsCaptionX, y}, O::kSettingsCaptionSize, pal::kBody, TextAnchor::middle_left), key);
  };
  caption("music_caption", "set_music", O::kSettingsRowY[0]);
  engine::Slider* music = VolumeSlider(b, content, "slider_music", {O::kSettingsControlX, O::kSettingsRowY[0]});
  // AudioManager is looked up at each change of the value and nothing is done if there is none.
  music->on_value_changed.add_listener([](float v) {
    if (AudioManager* audio = Find<AudioManager>()) audio->SetMusicVolume(v);
  });
  caption("sound_caption", "set_sound", O::kSettingsRowY[1]);
  engine::Slider* sound = VolumeSlider(b, content, "slider_sound", {O::kSettingsControlX, O::kSettingsRowY[1]});
  sound->on_value_changed.add_listener([](float v) {
    if (AudioManager* audio = Find<AudioManager>()) audio->SetSoundVolume(v);
  });
  // The sound's Init sets them to the saved volumes.
  if (AudioManager* audio = Find<AudioManager>()) {
    audio->slider_music = music;
    audio->slider_sound = sound;
  }
  caption("fps_caption", "set_fps", O::kSettingsRowY[2]);
  // The caption is a space on purpose. It makes Btn create the caption child, which FpsToggle then
  // writes into.
  engine::Button* toggle = b.Btn(content, "fps_toggle", {O::kSettingsToggleX, O::kSettingsRowY[2]}, O::kSettingsToggleSize, "button",
                                 " ", {});
  auto* fps_toggle = toggle->object().add_component<FpsToggle>();
  fps_toggle->readout = fps;
  fps_toggle->caption = b.Caption(toggle);
  // Added after the button exists, because the listener needs the FpsToggle that sits on the
  // button's own object.
  toggle->on_click.add_listener([t = engine::Ref<FpsToggle>(fps_toggle)] {
    if (FpsToggle* f = t.get()) f->Flip();
  });
  b.Translate(b.Label(content, "language_caption", {0.0f, O::kSettingsRowY[3]}, O::kSettingsCaptionSize, pal::kBody,
                      TextAnchor::middle_center, pal::kTextSecondary),
              "set_language");
  Object* langs = build_language_buttons(b.engine(), content);
  engine::rect_of(*langs).set_anchored_position({0.0f, O::kSettingsLanguagesY});
  // The language manager's row: its start-up marks the language in use (the
  // row itself wakes only when the panel first opens).
  if (LanguageSystem* ls = Find<LanguageSystem>())
    if (!ls->ui_control) ls->ui_control = langs->get_component<UISwitchControl>();
  build_developer_row(content);
}

void BuildSidePanels(Builder& b, Object* root, NavigationManager* nav, Object* fps) {
  namespace O = layout::overlays;
  // The tables here are parallel: one index gives a panel's name, title, content id and actions.
  // The order also fixes its place in nav->side_panels, where build_game_interface takes 2 and 3
  // for the giftstone screens.
  const char* kNames[5] = {"UserPanel", "SettingsPanel", "TalentListPanel", "TalentDetailsPanel", "AchivementsPanel"};
  const char* kTitleKeys[5] = {"title_user", "title_settings", "title_talents", "title_talent_details", "title_achievements"};
  // These ids go into UIPanelHelper and do not match the position in the tables. The talent list,
  // for instance, is entry 2 with id 6.
  const int kContent[5] = {1, -1, 6, 7, 5};
  using Op = void (NavigationManager::*)();
  const Op kBack[5] = {&NavigationManager::BackUserPanel, &NavigationManager::BackSettingsPanel, &NavigationManager::BackTalentList,
                       &NavigationManager::BackTalentDetails, &NavigationManager::BackAchivements};
  // A null entry means the panel gets no close button and is left by its back button.
  const Op kClose[5] = {&NavigationManager::CloseUserPanel, nullptr, &NavigationManager::CloseTalentList, nullptr, nullptr};
  for (int i = 0; i < 5; ++i) {
    Object* p = b.Full(root, kNames[i]);
    b.Img(p, "panel", {1, 1, 1, 1}, true);
    auto* helper = p->add_component<UIPanelHelper>();
    helper->id = kContent[i];
    helper->rect = &engine::rect_of(*p);
    b.Translate(b.Label(p, "title", O::kSideTitlePos, O::kSideTitleSize, pal::kTitle), kTitleKeys[i]);
    // The member pointer is copied into the callback and called on the manager found at the time
    // of the press.
    b.Btn(p, "back", O::kSideBackPos, O::kSideButtonSize, "button", "<", [op = kBack[i]] { (Nav()->*op)(); });
    if (kClose[i]) b.Btn(p, "close", O::kSideClosePos, O::kSideButtonSize, "close", "", [op = kClose[i]] { (Nav()->*op)(); });
    // Title and buttons belong to the panel, the rest to this child. It can thus be switched off
    // and faded without them.
    Object* content = b.Full(p, "content");
    helper->content = content;
    helper->content_alpha = b.Group(content, 0.0f, true);
    switch (i) {
      case 0: {
        StatsRows(b, content);
        // The name and its editor.
        Object* shown = b.Ui(content, "name_shown", O::kNameEditPos, O::kNameEditSize);
        // The name ends at its edit button and may take the row's width to the
        // left: sixteen of the widest letters still read.
        kit::Shrink(b.Label(shown, "L_st_username", O::kUserNamePos, O::kUserNameSize, pal::kBody, TextAnchor::middle_right,
                            pal::kText),
                    O::kUserNameMinFont);
        // The editor lies exactly over the shown name. The two are alternatives, and
        // UserNameController switches between them.
        Object* editor = b.Ui(content, "name_editor", O::kNameEditPos, O::kNameEditSize);
        b.Img(editor, "button", {1, 1, 1, 1}, true);
        auto* field = editor->add_component<engine::InputField>();
        engine::Text* typed = b.Label(editor, "typed", {0, 0}, O::kNameEditSize, pal::kBody, TextAnchor::middle_left);
        field->text_component = typed;
        // The limit of the field is taken from the controller, so the two cannot disagree about
        // the longest name.
        field->character_limit = static_cast<int>(UserNameController::kMaxNameLength);
        editor->set_active(false);
        auto* names = content->add_component<UserNameController>();
        // Index 0 is the shown name and index 1 the editor. Only the editor is hidden at the
        // start, so the first state is 0.
        names->state_objs = {shown, editor};
        names->label_username = typed;
        b.Btn(shown, "edit", {120.0f, 0.0f}, {50.0f, 40.0f}, "button", "✎",
              [n = engine::Ref<UserNameController>(names)] {
                if (n) n->SwitchState();
              });
        b.Btn(editor, "ok", {120.0f, 0.0f}, {50.0f, 40.0f}, "button_accent", "✓",
              [n = engine::Ref<UserNameController>(names), f = engine::Ref<engine::InputField>(field)] {
                if (n && f) {
                  // ChangeName takes no argument; the entry travels through label_username, so it
                  // has to be copied there from the field first.
                  n->label_username->text = f->text();
                  n->ChangeName();
                }
              });
        break;
      }
      case 1: {
        // The support form beneath is the web client's (reward screens).
        BuildSettings(b, content, fps);
        break;
      }
      default: break;
    }
    // Switched off last, once the content is filled. What is inside does not start until the panel
    // opens, and this is why its labels depend on the tuner's list to be registered.
    content->set_active(false);
    nav->side_panels.push_back(helper);
  }
}

// ----- windows -----

// The windows' common parts: a window with its title, its text and its buttons.
struct WindowKit {
  // Holds what the window builders share. BuildWindows creates it with the layer already made, and
  // the builders add their windows to that one layer.
  Builder& b;
  Object* layer;
  PopupManager* popups;

  // `closable` adds the corner's close button. The windows of the end of a
  // run and of the income earned away have none: their own buttons are the
  // only ways on.
  Object* Window(const std::string& name, const std::string& title, Vec2 size, bool closable) {
    namespace O = layout::overlays;
    Object* w = b.Ui(layer, name, {0, 0}, size);
    b.Img(w, "panel", {1, 1, 1, 1}, true);
    // The title's centre is 60 units below the top edge at whatever size the window has. Its key
    // gets the prefix "win_", so "shards" is looked up as "win_shards".
    b.Translate(b.Label(w, "title", {0.0f, size.y / 2.0f - 60.0f}, O::kWindowTitleSize, pal::kTitle), "win_" + title);
    // The cross sits 45 units in from the right and the top. In a window of 600 by 400 that is the
    // point (255, 155).
    if (closable) b.Btn(w, "close", {size.x / 2.0f - 45.0f, size.y / 2.0f - 45.0f}, {60.0f, 60.0f}, "close", "", Close);
    // BuildWindows hides the windows by walking this list at the end. A window that is not added
    // here would stay open from the start.
    popups->popups_obj.push_back(w);
    return w;
  }
  engine::Text* Body(Object* w, const std::string& key, Vec2 pos = layout::overlays::kWindowTextPos,
                     Vec2 size = layout::overlays::kWindowTextSize) {
    engine::Text* t = b.Label(w, "descr", pos, size, pal::kBody, TextAnchor::middle_center, pal::kText);
    kit::Wrap(t);
    return b.Translate(t, key);
  }
  engine::Button* Button(Object* w, const std::string& name, Vec2 pos, Vec2 size, const char* sprite, const std::string& key,
                         std::function<void()> click) {
    // The caption has to be a space and not empty: Translate below uses the caption's object, and
    // with an empty caption Caption would return null.
    engine::Button* btn = b.Btn(w, name, pos, size, sprite, " ", std::move(click));
    b.Translate(b.Caption(btn), key);
    return btn;
  }
  // Static and without arguments, so it can be given to a button directly as its action.
  static void Close() { Popups()->CloseWindow(); }
};

// The dust earned while away: taken as it is, or doubled for a video.
void BuildIncomeWindow(WindowKit& k) {
  namespace O = layout::overlays;
  Builder& b = k.b;
  // Built without the corner cross, so the two buttons are the only ways to answer. Both lead to
  // GameManager.
  Object* w = k.Window("GetWisps", "wisps", O::kWispsWindowSize, false);
  b.Picture(w, "icon", O::kWispsIconPos, O::kWispsIconSize, "item_dust");
  // The label starts empty and is a registered one, so its text can be set by its id.
  engine::Text* earned = b.Label(w, "L_passive_wisp_count", O::kWispsTextPos, O::kWindowTextSize, pal::kBody);
  kit::Wrap(earned);
  k.Button(w, "take", {O::kWindowButtonsX[0], O::kWispsButtonY}, O::kWindowButtonSize, "button", "btn_take", [] {
    if (GameManager* gm = Find<GameManager>()) gm->GetPassiveWisps();
  });
  k.Button(w, "double", {O::kWindowButtonsX[1], O::kWispsButtonY}, O::kWindowButtonSize, "button_accent", "btn_double", [] {
    if (GameManager* gm = Find<GameManager>()) gm->DoublePassiveWisps();
  });
}

// The end of a run: the shards it earned, and the choice that grants them
// and opens the soul upgrades; then the upgrades and the new run itself.
void BuildEndOfRunWindows(WindowKit& k) {
  namespace O = layout::overlays;
  Builder& b = k.b;
  Object* end = k.Window("EndChoose", "end_choose", O::kEndWindowSize, false);
  k.Body(end, "win_end_choose_descr", O::kEndTextPos, O::kEndTextSize);
  // Each pair is a language key for the caption and the id of the value label. The caption's
  // object name starts with "name_", so only the value is registered.
  const char* kShardRows[2][2] = {{"shards_for_level", "L_count_shards_01"}, {"shards_for_characteristics", "L_count_shards_02"}};
  for (int i = 0; i < 2; ++i) {
    const float y = O::kEndRowY[i];
    engine::Text* name = b.Label(end, std::string("name_") + kShardRows[i][1], {O::kEndRowNameX, y}, O::kEndRowNameSize, pal::kSmall,
                                 TextAnchor::middle_left, pal::kTextSecondary);
    kit::Wrap(name);
    b.Translate(name, kShardRows[i][0]);
    b.Picture(end, "shard", {O::kEndRowIconX, y}, O::kEndRowIconSize, "icon_shards");
    b.Label(end, kShardRows[i][1], {O::kEndRowValueX, y}, O::kEndRowValueSize, pal::kTitle, TextAnchor::middle_left, pal::kText, "0");
  }
  // This window's button does not start the new run. It calls PrepareToNewGame; StartNewGame
  // belongs to the button of the Shards window built next.
  k.Button(end, "choose", {0.0f, O::kEndButtonY}, O::kWideButtonSize, "button_accent", "btn_take_shards", [] {
    if (GameManager* gm = Find<GameManager>()) gm->PrepareToNewGame();
  });

  Object* shards = k.Window("Shards", "shards", O::kRebirthWindowSize, false);
  k.Body(shards, "win_shards_descr", O::kRebirthTextPos, O::kRebirthTextSize);
  auto* rebirth = shards->add_component<RebirthDialogView>();
  // The row index follows RebirthDialogView::kRowKeys and is the same in before_labels,
  // after_labels, btn_images and cost_labels. Filling one of them in another order would show a
  // price beside the wrong upgrade.
  for (int i = 0; i < 3; ++i) {
    const float y = O::kRebirthRowY[i];
    const size_t row = static_cast<size_t>(i);
    const std::string key = RebirthDialogView::kRowKeys[row];
    b.Translate(b.Label(shards, "name_" + key, {O::kRebirthNameX, y + O::kRebirthNameDY}, O::kRebirthNameSize, pal::kSmall,
                        TextAnchor::middle_left, pal::kTextSecondary),
                "soul_" + key);
    rebirth->before_labels[row] = b.Label(shards, "before", {O::kRebirthBeforeX, y}, O::kRebirthValueSize, pal::kBody, TextAnchor::middle_left);
    b.Label(shards, "arrow", {O::kRebirthArrowX, y}, {40.0f, 40.0f}, pal::kBody, TextAnchor::middle_center, pal::kTextSecondary, "→");
    rebirth->after_labels[row] =
        b.Label(shards, "after", {O::kRebirthAfterX, y}, O::kRebirthValueSize, pal::kBody, TextAnchor::middle_left, pal::kStamina);
    // The key is copied into the callback as a string, since the local one ends with the loop
    // pass.
    engine::Button* buy = b.Btn(shards, "buy_" + key, {O::kRebirthBuyX, y}, O::kRebirthBuySize, "button", "",
                                [r = engine::Ref<RebirthDialogView>(rebirth), key] {
                                  if (r) r->AddCharacteristic(key);
                                });
    rebirth->btn_images[row] = buy->object().get_component<engine::Image>();
    b.Picture(&buy->object(), "shard", {-40.0f, 0.0f}, {36.0f, 36.0f}, "icon_shards");
    rebirth->cost_labels[row] = b.Label(&buy->object(), "cost", {30.0f, 0.0f}, {100.0f, 50.0f}, pal::kBody, TextAnchor::middle_center);
  }
  rebirth->all_shards_label = b.Label(shards, "all_shards", {0.0f, O::kRebirthLeftY}, {600.0f, 50.0f}, pal::kBody);
  // Index 0 is the plain face and index 1 the accented one.
  rebirth->btn_pictures = {b.Sprite("button"), b.Sprite("button_accent")};
  k.Button(shards, "new_game", {0.0f, O::kRebirthButtonY}, O::kWideButtonSize, "button_accent", "btn_new_game", [] {
    if (GameManager* gm = Find<GameManager>()) gm->StartNewGame();
  });
}

// The windows that tell one thing and close: the alert, the urn, the new
// version (to the store or later), taking a giftstone out, the essence shop's
// refusals and the support message's outcome.
void BuildNoticeWindows(WindowKit& k, PopupManager* popups) {
  namespace O = layout::overlays;
  Builder& b = k.b;
  Object* alert = k.Window("Alert", "alert", O::kWindowSize, true);
  // The message has no language key, because the text differs from one alert to the next.
  // PopupManager holds the label itself.
  popups->alert_msg = b.Label(alert, "msg", O::kWindowTextPos, O::kWindowTextSize, pal::kBody);
  kit::Wrap(popups->alert_msg.get());
  k.Button(alert, "ok", O::kWindowButtonPos, O::kWindowButtonSize, "button_accent", "btn_ok", WindowKit::Close);

  // The urn slots are the rewards'; the window tells where the urn waits.
  build_urn_dialog(k.Window("DropUrnDialog", "urn", O::kWindowSize, true));

  // "NeedUpgrade", "SuccessSendEmail" and "FailureSendEmail" are the web
  // client's (reward screens).

  // Its body, confirm and cancel are the giftstone screens' own.
  build_extract_prompt(k.Window("ExtractGiftstonePrompt", "extract", O::kWindowSize, true));

  // The second word is used twice: "ancient_fury" gives the title win_ancient_fury and the text
  // win_ancient_fury_descr. The essence window takes only its title this way, as its body is built
  // separately.
  const std::pair<const char*, const char*> kPlain[] = {{"NotEnoughEssence", "not_enough"},
                                                        {"AncientFuryNowActive", "ancient_fury"}};
  for (const auto& [name, title] : kPlain) {
    Object* w = k.Window(name, title, O::kWindowSize, true);
    // Compared as a string_view so that the characters count. A plain comparison of two const char
    // pointers would compare addresses.
    if (std::string_view(name) == "NotEnoughEssence")
      build_not_enough_essence(w);
    else
      k.Body(w, std::string("win_") + title + "_descr");
    k.Button(w, "ok", O::kWindowButtonPos, O::kWindowButtonSize, "button_accent", "btn_ok", WindowKit::Close);
  }
}

void BuildWindows(Builder& b, Object* root, PopupManager* popups) {
  namespace O = layout::overlays;
  Object* layer = b.Full(root, "Popups");
  // The whole layer starts transparent and lets presses through. PopupManager holds this group as
  // its container.
  popups->conteiner = b.Group(layer, 0.0f, false);
  // The dimmed background takes presses itself, so while the windows are up a touch beside them
  // does not reach the panels beneath.
  b.Img(layer, "white", pal::kDim)->raycast_target = true;
  // The urn window's decoration, behind the windows, risen above its top.
  Object* effect = b.Ui(layer, "urn_effect", O::kUrnGlowPos, O::kUrnGlowSize);
  b.Img(effect, "glow")->raycast_target = false;
  effect->add_component<UIRotate>();
  popups->effect = effect;
  // The glow is not in popups_obj, so the loop at the end would miss it and it is hidden here.
  effect->set_active(false);
  WindowKit kit{b, layer, popups};
  BuildNoticeWindows(kit, popups);
  BuildIncomeWindow(kit);
  BuildEndOfRunWindows(kit);
  // Done after the builders are finished, so that they can work on active objects and no window
  // needs to hide itself.
  for (auto& w : popups->popups_obj)
    if (Object* o = w.get()) o->set_active(false);
}

// ----- drop presentation and screen effects -----

engine::ParticleSystem* UiParticles(Builder& b, Object* parent, const std::string& name, Vec2 pos,
                                    const engine::ParticleSettings& settings) {
  // The emitter's object has no size. How far the particles spread comes from the settings alone.
  Object* o = b.Ui(parent, name, pos, {0.0f, 0.0f});
  auto* p = o->add_component<engine::ParticleSystem>();
  p->set_settings(settings);
  return p;
}

// Particle settings in canvas units.
engine::ParticleSettings UiBurst(Color color, int count, Vec2 size, Vec2 speed, Vec2 life, engine::Vec3 direction, float spread) {
  // One shot: no steady rate, a single burst of count particles at time 0. The three Vec2
  // arguments are ranges from minimum to maximum, not positions; a life of {0.35, 0.6} means
  // between 0.35 and 0.6 seconds.
  engine::ParticleSettings s;
  s.duration = 1.0f;
  s.looping = false;
  // Activating the object does not start the burst by default. Callers that want this set the flag
  // on the returned settings before using them.
  s.play_on_enable = false;
  s.start_lifetime = engine::MinMax::between(life.x, life.y);
  s.start_speed = engine::MinMax::between(speed.x, speed.y);
  s.start_size = engine::MinMax::between(size.x, size.y);
  s.start_color = engine::MinMaxColor::constant(color);
  s.rate_over_time = 0.0f;
  s.bursts = {{0.0f, count}};
  s.direction = direction;
  s.spread_angle = spread;
  return s;
}

engine::ParticleSettings UiStream(Color color, float rate, Vec2 size, Vec2 speed, Vec2 life, engine::Vec3 direction, float spread,
                                  float radius) {
  // The steady counterpart of UiBurst: it loops and emits by rate, and has a radius to spread the
  // origin. The number alive is about rate times life, so 40 a second with lives of 0.6 to 1
  // second keeps roughly 24 to 40 on the screen.
  engine::ParticleSettings s;
  s.duration = 1.0f;
  s.looping = true;
  s.play_on_enable = false;
  s.start_lifetime = engine::MinMax::between(life.x, life.y);
  s.start_speed = engine::MinMax::between(speed.x, speed.y);
  s.start_size = engine::MinMax::between(size.x, size.y);
  s.start_color = engine::MinMaxColor::constant(color);
  s.rate_over_time = rate;
  s.direction = direction;
  s.spread_angle = spread;
  s.radius = radius;
  return s;
}

// The fight's effects on the game screen: the enemy's strikes, the drain,
// Ire of Ancients, the player's statuses and the level-up flash.
void BuildFightEffects(Builder& b, Object* root, VFXManager* vfx) {
  namespace F = layout::effects;
  // The enemy's elemental strikes (fire, ice, poison, shock) burst from the
  // card towards the player.
  const Color kElements[4] = {pal::kFire, pal::kIce, pal::kPoison, pal::kShock};
  const char* kElementNames[4] = {"fire", "ice", "poison", "shock"};
  vfx->strikes.clear();
  // The index is the element: 0 fire, 1 ice, 2 poison, 3 shock. The list of the player's statuses
  // further down has no ice, so poison is 1 and shock 2 there.
  for (int i = 0; i < 4; ++i) {
    engine::ParticleSystem* p = UiParticles(b, root, std::string("strike_") + kElementNames[i], F::kStrikePos,
                                            UiBurst(kElements[i], 40, {16.0f, 34.0f}, {350.0f, 700.0f}, {0.35f, 0.6f},
                                                    {0.0f, -1.0f, 0.0f}, 50.0f));
    // The strike is both inactive and without play on enable, so it has to be activated and then
    // played.
    p->object().set_active(false);
    vfx->strikes.emplace_back(p);
  }
  // The life drain: red motes rising from the hit-point bar to the card.
  engine::ParticleSettings drain = UiStream(pal::kHp, 45.0f, {14.0f, 26.0f}, {480.0f, 640.0f}, {0.6f, 0.8f}, {0.0f, 1.0f, 0.0f}, 8.0f,
                                            F::kDrainRadius);
  // VFXManager keeps the drain as a plain object, not as a particle system. Playing on enable lets
  // set_active alone start it.
  drain.play_on_enable = true;
  // At 480 to 640 units a second for 0.6 to 0.8 seconds, a mote covers between 288 and 512 units.
  engine::ParticleSystem* drain_fx = UiParticles(b, root, "DrainEffect", F::kDrainPos, drain);
  drain_fx->object().set_active(false);
  vfx->drain_effect = &drain_fx->object();
  // Ire of Ancients: golden sparks round the card while it runs.
  vfx->ancient_fury = UiParticles(b, root, "AncientFuryEffect", F::kCardCentre,
                                  UiStream(pal::kShock, 40.0f, {16.0f, 34.0f}, {60.0f, 160.0f}, {0.6f, 1.0f}, {0.0f, 1.0f, 0.0f},
                                           180.0f, F::kFuryRadius));
  // The player's own statuses over the vital bars: fire, poison, shock (ice is the frost).
  vfx->m_UserElementEffects = {
      UiParticles(b, root, "UserFireEffect", F::kPlayerCentre,
                  UiStream(pal::kFire, 30.0f, {20.0f, 40.0f}, {80.0f, 160.0f}, {0.5f, 0.9f}, {0.0f, 1.0f, 0.0f}, 25.0f, F::kPlayerRadius)),
      UiParticles(b, root, "UserPoisonEffect", F::kPlayerCentre,
                  UiStream(pal::kPoison, 20.0f, {16.0f, 30.0f}, {40.0f, 90.0f}, {0.8f, 1.2f}, {0.0f, 1.0f, 0.0f}, 30.0f, F::kPlayerRadius)),
      UiParticles(b, root, "UserShockEffect", F::kPlayerCentre,
                  UiStream(pal::kShock, 30.0f, {8.0f, 16.0f}, {200.0f, 400.0f}, {0.15f, 0.3f}, {0.0f, 1.0f, 0.0f}, 180.0f, F::kPlayerRadius)),
  };
  // The spirit level's flash.
  Object* lvlup = b.Full(root, "LvlUpFlash");
  auto* flash = lvlup->add_component<FlashOut>();
  // The group starts opaque, and FlashOut lowers and restores it from then on. It takes no
  // presses, so the flash does not interrupt the player.
  flash->group = b.Group(lvlup, 1.0f, false);
  b.Picture(lvlup, "glow", F::kCardCentre, F::kLvlUpGlowSize, "glow");
  b.Translate(b.Label(lvlup, "text", F::kCardCentre, F::kLvlUpTextSize, F::kLvlUpFont, TextAnchor::middle_center, pal::kShock),
              "level_up")
      ->effect = engine::TextEffect::outline;
  lvlup->set_active(false);
  // VFXManager needs only the object: activating it plays the flash, and FlashOut switches it off
  // again.
  vfx->lvlup = lvlup;
}

struct EffectParts {
  // What GameUIBinder needs for the death marks. The picture and the text are also handed to the
  // card view inside BuildEffects.
  UICardView* death_card = nullptr;
  engine::Image* death_picture = nullptr;
  engine::Text* death_descr = nullptr;
  engine::Text* death_count = nullptr;
};

EffectParts BuildEffects(Builder& b, Object* root, Object* menus, VFXManager* vfx, const GameScreenParts& screen) {
  namespace O = layout::overlays;
  namespace F = layout::effects;
  EffectParts parts;
  Object* frost = b.Full(root, "Frost");
  // The frost is hidden twice, by alpha 0 here and by being inactive. Activating it is not enough
  // to see it; its alpha has to rise as well.
  engine::Image* frost_img = b.Img(frost, "frost", {1, 1, 1, 0});
  frost_img->raycast_target = false;
  vfx->m_UserIceEffect = frost_img;
  frost->set_active(false);

  Object* claws = b.Full(root, "ClawsEffect");
  // This object draws nothing itself. It drives the two claw images on the game screen, so
  // BuildGameScreen has to run before this function.
  auto* ce = claws->add_component<ClawsEffect>();
  ce->m_Claws = screen.claws[0];
  ce->m_Claws2 = screen.claws[1];
  vfx->m_ClawsAttack = ce;

  // These effects go on the root canvas with the game screen, under the pause overlay. The
  // full-screen presentation below goes on the menus canvas.
  BuildFightEffects(b, root, vfx);

  Object* layer = b.Full(menus, "FullScreenEffect");
  vfx->full_screen_eff_conteiner = b.Group(layer, 0.0f, false);
  b.Img(layer, "white", pal::kDim);
  Object* glow = b.Ui(layer, "glow", {0.0f, 40.0f}, O::kGlowSize);
  b.Img(glow, "glow")->raycast_target = false;
  glow->add_component<UIRotate>();
  // The background and the icon share this parent, so moving or scaling it takes both along.
  Object* fly = b.Ui(layer, "item", {0.0f, 40.0f}, O::kGlowSize);
  vfx->item_bg = b.Picture(fly, "item_bg", {0, 0}, {300.0f, 300.0f}, "item_bg");
  vfx->item_icon = b.Picture(fly, "item_icon", {0, 0}, {180.0f, 180.0f}, "item_dust");
  // Index 0 is the rotating glow and index 1 the item with its background.
  vfx->effect_objs = {glow, fly};
  // Icons by the presentation's index: dust, essence, the four marks, the
  // ancient scroll piece, soul shards, the resistance bonus, Ire of
  // Ancients, purification, summons of lums.
  vfx->item_sprites.clear();
  // The list runs from 0 for dust to 11 for lums: the marks take 2 to 5, the scroll piece 6, the
  // shards 7. A new icon belongs at the end, since inserting one would shift the indexes after it.
  for (const char* icon : {"item_dust", "item_essence", "mark_fire", "mark_ice", "mark_poison", "mark_lightning", "ancient_piece",
                           "item_shards", "resist_bonus", "icon_ire", "icon_purification", "icon_lums"})
    vfx->item_sprites.push_back(b.Sprite(icon));
  vfx->effect_title = b.Label(layer, "effect_title", O::kTitlePos, O::kTitleSize, pal::kTitle, TextAnchor::middle_center, pal::kShock);
  vfx->effect_text = b.Label(layer, "effect_text", O::kAmountPos, O::kAmountSize, 50);
  // A death mark has its own title at a place of its own, hidden until needed, so the general
  // title's text and colour need not be changed for it.
  vfx->effect_death_title =
      b.Label(layer, "effect_death_title", O::kDeathTitlePos, O::kTitleSize, pal::kTitle, TextAnchor::middle_center, pal::kHp);
  b.Translate(vfx->effect_death_title.get(), "death_mark_title");
  vfx->effect_death_title->object().set_active(false);
  // The card of a new death mark: its picture, what it does and the count.
  Object* card = b.Ui(layer, "death_card", {0.0f, 40.0f}, O::kDeathCardSize);
  b.Img(card, "death_card");
  parts.death_picture = b.Picture(card, "death_card_picture", O::kDeathPicturePos, O::kDeathPictureSize, "dead_mark_enemy");
  parts.death_descr = b.Label(card, "death_card_descr", O::kDeathDescrPos, O::kDeathDescrSize, pal::kBody);
  kit::Wrap(parts.death_descr);
  parts.death_count =
      b.Label(card, "death_count", O::kDeathCountPos, O::kDeathCountSize, pal::kTitle, TextAnchor::middle_right, pal::kHp, "x 1");
  parts.death_count->object().set_active(false);
  // The card's picture and text are the card view's own, set through it.
  auto* view = card->add_component<UICardView>();
  view->alpha_control = b.Group(card, 1.0f, false);
  view->illustration = parts.death_picture;
  view->descr = parts.death_descr;
  // VFXManager and, through the binder, DeadController hold this same view, so what one of them
  // sets on the card is seen by the other.
  vfx->effect_obj_c = view;
  parts.death_card = view;
  card->set_active(false);
  vfx->booster_effect = build_booster(engine::Engine::current(), layer);
  // The presentation with id 1 is closed with its id, the others through the call without an
  // argument. The id is read at the time of the press, because one button serves them all.
  engine::Button* drop_close = b.Btn(layer, "close", O::kDropClosePos, O::kDropCloseSize, "button_accent", " ", [] {
    VFXManager* v = Find<VFXManager>();
    if (!v) return;
    if (v->cur_full_effect_id == 1)
      v->StopFullScreenEffect(1);
    else
      v->StopFullScreenEffect();
  });
  b.Translate(b.Caption(drop_close), "btn_ok");
  // Hidden after the booster and the button have been added. The group's alpha is 0 too, so
  // showing the layer takes both activation and alpha.
  layer->set_active(false);

  // One-shot giftstone effects over the panels: 0 broken, 1 repaired.
  engine::ParticleSettings broke = UiBurst(pal::kTextSecondary, 50, {14.0f, 30.0f}, {250.0f, 600.0f}, {0.4f, 0.8f},
                                           {0.0f, 1.0f, 0.0f}, 180.0f);
  engine::ParticleSettings repaired = UiBurst(pal::kStamina, 50, {14.0f, 30.0f}, {150.0f, 400.0f}, {0.5f, 1.0f},
                                              {0.0f, 1.0f, 0.0f}, 180.0f);
  // This must come before the loop, which works on copies of the two settings. Changing the flag
  // later would not reach the particle systems.
  broke.play_on_enable = repaired.play_on_enable = true;
  vfx->effects.clear();
  for (const auto& [name, settings] : {std::pair{"GiftstoneBroke", broke}, std::pair{"GiftstoneRepaired", repaired}}) {
    // The parent is the menus object itself, where the panels and windows were added earlier, so
    // the sparks draw above them.
    engine::ParticleSystem* p = UiParticles(b, menus, name, F::kGiftstoneEffectPos, settings);
    p->object().set_active(false);
    vfx->effects.emplace_back(&p->object());
  }
  return parts;
}

}  // namespace

// The order of the calls carries the data: the game screen yields the claws and the read-out, the
// panels yield the places others fill by name or index, and the binder at the end collects the
// pointers. Moving a step ahead of its source would hand on a null pointer or fail a lookup.
void build_game_interface(engine::Engine& e, engine::Scene&) {
  // The result is not used. The call comes before the first label or bar with a registrator is
  // built.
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
  // The navigation works on the menus canvas, where its panels and tabs are, although the manager
  // object itself sits under the game screen's canvas.
  nav->ui_canvas = menus_canvas;
  auto* popups = managers->add_component<PopupManager>();
  auto* vfx = managers->add_component<VFXManager>();

  const GameScreenParts screen = BuildGameScreen(b, root);
  const PanelParts panel = BuildGamePanel(b, menus, nav);
  BuildSidePanels(b, menus, nav, screen.fps);
  GiftstoneUiParts gifts;
  // Indexes 2 and 3 are the talent list and the talent details in BuildSidePanels. Both builders
  // write into the same gifts, which is handed over after the tuner exists.
  build_giftstone_list(nav->side_panels[2]->content.get(), gifts);
  build_giftstone_details(nav->side_panels[3]->content.get(), gifts);
  BuildWindows(b, menus, popups);
  // Comes after the windows, so the full-screen presentation is a later sibling and covers an open
  // window.
  const EffectParts effects = BuildEffects(b, root, menus, vfx, screen);
  // The panel is found by its name, so BuildGamePanel has to be finished and the name there must
  // match. The effect manager is passed along as well.
  build_miracle_panel(menus->find_descendant("MiraclePanel"), vfx);
  build_offer_column(root->find_descendant("GameScreen"));
  build_card_hand(e, root->find_descendant("GameScreen"), canvas);

  auto* tuner = managers->add_component<UITuner>();
  // The tuner gets a copy of the list as it stands here. The giftstone and reward screens do not
  // use Builder, and therefore receive the tuner itself.
  tuner->first_register_objs = b.registered;
  hand_giftstone_parts(gifts, *tuner);
  build_reward_screens(e, {root->find_descendant("GameScreen"), menus, menus->find_descendant("AchivementsPanel"),
                           menus->find_descendant("AdventurePanel"), menus->find_descendant("SettingsPanel"),
                           menus->find_descendant("Popups")},
                       *tuner, *popups);
  auto* binder = managers->add_component<GameUIBinder>();
  // From here on the local pointers pass into the binder's references, which outlive this
  // function. The binder must be filled completely, as it copies its fields to the battle manager
  // only once.
  binder->sign_switcher = screen.switcher;
  binder->sign_coverflow = panel.coverflow;
  binder->buy_btn_control = panel.buy;
  binder->card_coverflow = panel.cards;
  binder->toogle_arrow = panel.toggle;
  binder->arrow_highlights = {panel.highlights[0], panel.highlights[1]};
  binder->lvl_selector = screen.strip;
  binder->stat_hints = {panel.hints[0], panel.hints[1], panel.hints[2]};
  binder->ancient_fury_icon = screen.ancient_fury_icon;
  binder->death_card = effects.death_card;
  binder->death_count = effects.death_count;
  binder->hp_splitter = screen.hp_splitter;
  binder->hp_disable = screen.hp_disable;
  // The mark card's pictures: 0 enemy hit points, 1 the player's, 2 damage.
  binder->dead_mark_sprites = {b.Sprite("dead_mark_enemy"), b.Sprite("dead_mark_hp"), b.Sprite("dead_mark_dmg")};
  // Built last and given both canvases, so what it adds to either of them comes after the siblings
  // made above.
  build_tutorial_overlay(e, root, menus);
}

}  // namespace scenes
