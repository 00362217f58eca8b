// The tutorial overlay of the scene "Game". Under one canvas above the menus,
// in draw order: the dimming overlay (its tap is the manager's Close), the
// containers the stages lift interface elements into, the stage objects with
// their cards, the continue prompt, and the hint objects (pointers that also
// show between stages, so they draw above everything).
//
// A container above the overlay must place a lifted element exactly where its
// own parent did (lifting keeps local placement): each one mirrors the rect of
// the element's real parent every frame (size, pivot, world placement), so it
// follows a panel that slides or a window that opens. Lifted elements take no
// taps: every container's group lets pointers through, to the overlay.
#include "scenes/tutorial_scene.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "game/giftstones/GUITalentsScreen.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/ui/NavigationManager.h"
#include "game/tutorial/HintSight.h"
#include "game/tutorial/TutAnims.h"
#include "game/tutorial/TutStages.h"
#include "game/tutorial/TutorialManager.h"
#include "platform/log.h"
#include "scenes/developer_row.h"
#include "scenes/layout/giftstones.h"
#include "scenes/layout/miracle.h"
#include "scenes/layout/palette.h"
#include "scenes/layout/tutorial.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
namespace L = layout::tutorial;
namespace pal = layout::palette;

// Keeps its rect on the rect of `source`, an object of another canvas: the
// same size and pivot at the same world place, turn and scale. Both canvases
// are laid out alike (reference size, centred at the origin), so children
// placed locally land on the same screen points under either.
class TutRectMirror : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> source;

  void on_enable() override { Copy(); }
  void update() override { Copy(); }

  void Copy() {
    engine::RectTransform* s = source.get();
    if (!s) return;
    engine::RectTransform& r = engine::rect_of(object());
    r.set_anchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.set_pivot(s->pivot());
    r.set_size_delta(s->size());
    transform().local_scale = s->transform().lossy_scale();
    transform().set_rotation(s->transform().rotation());
    transform().set_position(s->transform().position());
  }
};

// Carries `element` beside this mark, into the mark's container above the
// overlay, while the mark shows, and puts it back in its place when the mark
// hides: a stage that shows a mark in place shows with it what it marks
// (the offer column, under the sign panel when its stage comes).
class TutCarryWhileShown : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> element;

  void on_enable() override {
    engine::RectTransform* r = element.get();
    Object* holder = object().parent();
    if (!r || !holder || carried_) return;
    home_ = r->object().parent();
    index_ = r->object().sibling_index();
    r->object().set_parent(holder);
    r->object().set_sibling_index(object().sibling_index());
    carried_ = true;
  }
  void on_disable() override {
    engine::RectTransform* r = element.get();
    Object* home = home_.get();
    if (!carried_ || !r || !home) return;
    r->object().set_parent(home);
    r->object().set_sibling_index(index_);
    carried_ = false;
  }

 private:
  engine::Ref<Object> home_;
  int index_ = 0;
  bool carried_ = false;
};

// A glow seen only while the tutorial's current stage is one of two: the
// way it waits for the player to take (slot 7, from the sign panel's stage
// until the list opened from it).
class TutGlowWhileStage : public engine::Behaviour {
 public:
  int first = 0, last = 0;
  engine::Ref<engine::CanvasGroup> group;

  void on_enable() override { update(); }
  void update() override {
    const TutorialManager* t = Find<TutorialManager>();
    const bool lit = t && t->cur_stage >= first && t->cur_stage <= last;
    if (engine::CanvasGroup* g = group.get()) g->alpha = lit ? 1.0f : 0.0f;
  }
};

// A glow that points into side panel `panel`: it goes out once that panel
// comes in (the player took the way).
class TutGlowUntilPanel : public engine::Behaviour {
 public:
  int panel = 0;

  void update() override {
    const NavigationManager* nav = NavigationManager::Instance();
    if (nav && nav->SidePanelBusyOrShown(panel)) object().set_active(false);
  }
};

// The continue prompt sits at the foot of the screen, or at its head while
// the raised panel's tabs take the foot (a side panel covers them).
class TutContinuePlace : public engine::Behaviour {
 public:
  void on_enable() override { update(); }
  void update() override {
    const NavigationManager* nav = NavigationManager::Instance();
    bool tabs = nav && !nav->isClosedGamePanel;
    for (int i = 0; tabs && i < NavigationManager::kSidePanels; ++i)
      if (nav->SidePanelBusyOrShown(i)) tabs = false;
    engine::rect_of(object()).set_anchored_position(tabs ? L::kContinueOverTabsPos : L::kContinuePos);
  }
};

// The developer row's stage picker: the stage shown, and the buttons off
// while a stage is up (a second TestShow would be refused anyway).
class TutDeveloperPicker : public engine::Behaviour {
 public:
  int stage = TutorialManager::kLastPlayedStage + 1;
  engine::Ref<engine::Text> value;
  std::vector<engine::Ref<engine::Button>> buttons;

  void start() override { Refresh(); }
  void update() override {
    const TutorialManager* t = Find<TutorialManager>();
    const bool free = t && !t->nowTutorial && !t->OverlayFading();
    for (auto& b : buttons)
      if (engine::Button* button = b.get()) button->interactable = free;
  }
  void Step(int by) {
    stage = (stage + by + TutorialManager::kStageCount) % TutorialManager::kStageCount;
    Refresh();
  }
  void Show() {
    TutorialManager* t = Find<TutorialManager>();
    if (!t) {
      platform::log_warning("tutorial developer row: no tutorial manager");
      return;
    }
    t->TestShow(stage, true);
  }
  void Refresh() {
    if (engine::Text* t = value.get()) t->text = std::to_string(stage);
  }
};

class Builder {
 public:
  Builder(engine::Engine& e, Object* screen, Object* menus, TutorialManager& manager)
      : e_(e), screen_(screen), menus_(menus), tm_(manager) {}

  void Build();

 private:
  // ----- finding the shipped scene's elements -----
  Object* Find(const char* name, Object* under = nullptr) const {
    Object* o = nullptr;
    if (under) o = under->find_descendant(name);
    if (!o && screen_) o = screen_->find_descendant(name);
    if (!o && menus_) o = menus_->find_descendant(name);
    if (!o) platform::log_error(std::string("build_tutorial_overlay: no element ") + name);
    return o;
  }
  TutRect Rect(const char* name, Object* under = nullptr) const {
    Object* o = Find(name, under);
    return o ? TutRect(&engine::rect_of(*o)) : TutRect();
  }
  std::vector<TutRect> Rects(std::initializer_list<const char*> names, Object* under = nullptr) const {
    std::vector<TutRect> out;
    for (const char* n : names) out.push_back(Rect(n, under));
    return out;
  }
  // The real parent of the first element of `elements`.
  static TutObj ParentOf(const std::vector<TutRect>& elements) {
    if (elements.empty() || !elements[0]) return {};
    return elements[0]->object().parent();
  }

  // ----- the overlay's layers -----
  // A container above the overlay mirroring `main`'s rect; it takes no taps.
  Object* Conteiner(const std::string& name, const TutObj& main) {
    Object* o = engine::create_ui_object(e_, name, containers_);
    auto* mirror = o->add_component<TutRectMirror>();
    if (main) mirror->source = &engine::rect_of(*main.get());
    auto* group = o->add_component<engine::CanvasGroup>();
    group->blocks_raycasts = false;
    group->interactable = false;
    mirror->Copy();
    return o;
  }
  // A glow ring round a rect of `size` at `pos` under `parent`, off.
  Object* Glow(Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
    engine::Image* g = kit::Picture(parent, name, pos, {size.x + L::kGlowPad.x, size.y + L::kGlowPad.y}, "tut_glow");
    g->object().set_active(false);
    return &g->object();
  }

  // A stage object: full screen, inactive, its own group at alpha 0.
  template <class T>
  T* Stage(int id) {
    Object* o = engine::create_ui_object(e_, id < 0 ? "TutIndepStage_0" : "TutStage_" + std::to_string(id), stages_);
    engine::rect_of(*o).stretch_to_parent();
    T* stage = o->add_component<T>();
    auto* group = o->add_component<engine::CanvasGroup>();
    group->alpha = 0.0f;
    group->blocks_raycasts = false;
    stage->alpha_control = group;
    o->set_active(false);
    return stage;
  }
  // A card: the panel and its wrapped text of `key`, through the tutorial texts.
  Object* Card(Object* stage, const std::string& key, float y) {
    Object* card = kit::Ui(stage, "card_" + key, {0.0f, y}, L::kCardSize);
    kit::Img(card, "tut_card", {1, 1, 1, 1}, true)->raycast_target = false;
    engine::Text* t = kit::Text(card, "text", {0, 0}, L::kCardTextSize, L::kCardFont, engine::TextAnchor::middle_center, pal::kText);
    t->shrink_to_fit = true;
    t->min_font_size = L::kCardMinFont;
    auto* item = t->object().add_component<TranslateTutItem>();
    item->obj_to_translate = t;
    item->key_name = key;
    return card;
  }
  // The pages tut_<id>_0 .. tut_<id>_<n-1>: page 0 shown, the others hidden.
  std::vector<TutObj> Pages(Object* stage, int id, int n, float y) {
    std::vector<TutObj> pages;
    for (int k = 0; k < n; ++k) {
      Object* card = Card(stage, "tut_" + std::to_string(id) + "_" + std::to_string(k), y);
      card->set_active(k == 0);
      pages.emplace_back(card);
    }
    return pages;
  }
  // A finger picture under `parent`, its fingertip `offset` from the parent's centre.
  Object* Finger(Object* parent, const std::string& name, Vec2 offset) {
    return &kit::Picture(parent, name, {offset.x, offset.y - L::kFingerSize.y / 2.0f}, L::kFingerSize, "tut_finger")->object();
  }
  // A pointer that moves as one object: a pivot with the picture hung at `offset`.
  Object* Pivot(Object* parent, const std::string& name, Vec2 at) { return kit::Ui(parent, name, at, {1.0f, 1.0f}); }

  // An arrow hint at a target: `top` is the target's top edge (the arrow
  // above it, pointing down) or, with `from_below`, its bottom edge.
  Object* ArrowHint(int id, Vec2 target, bool from_below = false) {
    Object* hint = HintObject(id);
    engine::Image* arrow = kit::Picture(hint, "arrow", {0, 0}, L::kArrowSize, "tut_arrow");
    auto* anim = hint->add_component<TutAnimArrow>();
    anim->tap_obj = &arrow->rect_transform();
    const float sign = from_below ? -1.0f : 1.0f;
    if (from_below) arrow->transform().set_local_euler_angles({0.0f, 0.0f, 180.0f});
    const float rest = target.y + sign * (L::kArrowGap + L::kArrowTip);
    anim->point1 = {target.x, rest + sign * L::kArrowBob, 0.0f};
    anim->point2 = {target.x, rest, 0.0f};
    return hint;
  }
  Object* HintObject(int id) {
    Object* o = engine::create_ui_object(e_, "TutHint_" + std::to_string(id), hints_);
    engine::rect_of(*o).stretch_to_parent();
    auto* group = o->add_component<engine::CanvasGroup>();
    group->blocks_raycasts = false;
    group->interactable = false;
    auto* sight = o->add_component<TutHintSight>();
    sight->group = group;
    hint_objs_[static_cast<size_t>(id)] = o;
    return o;
  }
  // Where hint `id`'s target lies (the game screen unless told).
  void HintOn(int id, TutHintWhere where, int panel = 0) {
    Object* o = hint_objs_[static_cast<size_t>(id)].get();
    if (auto* sight = o ? o->get_component<TutHintSight>() : nullptr) {
      sight->where = where;
      sight->panel = panel;
    }
  }

  void BuildOverlay();
  void BuildStages();
  void BuildHints();

  engine::Engine& e_;
  Object* screen_;
  Object* menus_;
  TutorialManager& tm_;
  Object* root_ = nullptr;
  Object* containers_ = nullptr;
  Object* stages_ = nullptr;
  Object* hints_ = nullptr;
  std::vector<TutObj> hint_objs_ = std::vector<TutObj>(TutorialManager::kHintCount);
  // Slot 7's glow on the magic sign (stage 19).
  Object* slot_glow_ = nullptr;
  // The glow on the list's first Details button (stages 16, 17).
  Object* list_glow_ = nullptr;
};

void Builder::BuildOverlay() {
  engine::Canvas* canvas = engine::create_canvas(e_, "TutorialUI");
  canvas->sorting_order = L::kSortingOrder;
  root_ = &canvas->object();

  Object* fade = engine::create_ui_object(e_, "TutFade", root_);
  engine::rect_of(*fade).stretch_to_parent();
  kit::Img(fade, "white", pal::kDim)->raycast_target = true;
  auto* group = fade->add_component<engine::CanvasGroup>();
  group->alpha = 0.0f;
  group->blocks_raycasts = false;
  auto* tap = fade->add_component<engine::Button>();
  tap->tint_by_state = false;
  tap->on_click.add_listener([] {
    if (TutorialManager* t = ::Find<TutorialManager>()) t->Close();
  });
  tm_.fade = group;

  containers_ = engine::create_ui_object(e_, "TutConteiners", root_);
  engine::rect_of(*containers_).stretch_to_parent();
  stages_ = engine::create_ui_object(e_, "TutStages", root_);
  engine::rect_of(*stages_).stretch_to_parent();

  Object* prompt = kit::Ui(root_, "TutContinue", L::kContinuePos, L::kContinueSize);
  prompt->add_component<TutContinuePlace>();
  auto* prompt_group = prompt->add_component<engine::CanvasGroup>();
  prompt_group->alpha = 0.0f;
  prompt_group->blocks_raycasts = false;
  engine::Text* t = kit::Shrink(kit::Text(prompt, "text", {0, 0}, L::kContinueSize, L::kContinueFont, engine::TextAnchor::middle_center,
                                          pal::kShock),
                                L::kContinueFont * 2 / 3);
  t->effect = engine::TextEffect::outline;
  auto* item = t->object().add_component<TranslateTutItem>();
  item->obj_to_translate = t;
  item->key_name = "tut_continue";
  tm_.continue_obj = prompt_group;

  hints_ = engine::create_ui_object(e_, "TutHints", root_);
  engine::rect_of(*hints_).stretch_to_parent();
}

void Builder::BuildStages() {
  namespace M = layout::miracle;
  namespace G = layout::giftstones;
  std::vector<engine::Ref<TutorialLogic>> objs(TutorialManager::kStageCount);
  auto y = [](int id) { return L::kCardY[static_cast<size_t>(id)]; };
  Object* game_screen = Find("GameScreen");

  {  // 0: the first tap; the finger's pivot slides, the finger taps the card.
    auto* s = Stage<TutStage_01>(0);
    Card(&s->object(), "tut_0_0", y(0));
    Object* pivot = Pivot(&s->object(), "tap", L::kTapStart);
    Finger(pivot, "finger", L::kTapFingerOffset);
    s->tap_obj = pivot;
    objs[0] = s;
  }
  {  // 1: the dust counter, with a glow.
    auto* s = Stage<TutStage_02>(1);
    Card(&s->object(), "tut_1_0", y(1));
    s->objs_on_first_plane = Rects({"icon_dust", "L_dust"}, game_screen);
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    Object* c = Conteiner("conteiner_1", s->main_conteiner);
    s->glow = Glow(c, "glow", {-245.0f, 640.0f}, {250.0f, 48.0f});
    s->conteiner = {c, c};
    objs[1] = s;
  }
  {  // 2: the critical hit's number.
    auto* s = Stage<TutStage_03>(2);
    Card(&s->object(), "tut_2_0", y(2));
    Object* pivot = Pivot(&s->object(), "arrow", L::kCritArrowStart);
    engine::Image* arrow = kit::Picture(pivot, "pointer", L::kCritArrowOffset, L::kArrowSize, "tut_arrow");
    arrow->transform().set_local_euler_angles({0.0f, 0.0f, -35.0f});
    s->arrow = pivot;
    objs[2] = s;
  }
  {  // 3: the buy strip (panel open); the toggle (closed: the special card, last).
    auto* s = Stage<TutStage_04>(3);
    s->continue_count = 3;
    s->stage_objs = Pages(&s->object(), 3, 4, y(3));
    s->stage_objs[0]->set_active(false);
    Object* special = Card(&s->object(), "tut_3_special", y(3));
    special->set_active(false);
    s->stage_objs.emplace_back(special);
    s->objs_on_first_plane = Rects({"buy_vigor", "buy_dexterity", "buy_willpower"});
    s->objs_on_first_plane_special = Rects({"gp_toggle"});
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    Object* c = Conteiner("conteiner_3", s->main_conteiner);
    s->conteiner = {c, c};
    objs[3] = s;
  }
  {  // 4: the urn dialog's urn; then glows on its wait time and its Wait button.
    auto* s = Stage<TutStage_05>(4);
    s->continue_count = 2;
    s->stage_objs = Pages(&s->object(), 4, 3, y(4));
    Object* dialog = Find("DropUrnDialog");
    s->objs_on_first_plane = Rects({"illustration"}, dialog);
    s->main_conteiner = {ParentOf(s->objs_on_first_plane)};
    Object* c = Conteiner("conteiner_4", s->main_conteiner[0]);
    s->conteiner = {c};
    s->btns = {Glow(c, "glow_wait", M::kDialogWaitPos, {360.0f, 40.0f}),
               Glow(c, "glow_btn_wait", M::kDialogWaitButtonPos, M::kDialogButtonSize)};
    objs[4] = s;
  }
  {  // 5: the toggle of the game panel.
    auto* s = Stage<TutStage_06>(5);
    s->stage_objs = {Card(&s->object(), "tut_5_0", y(5))};
    s->objs_on_first_plane = Rects({"gp_toggle"});
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    Object* c = Conteiner("conteiner_5", s->main_conteiner);
    s->conteiner = {c, c};
    objs[5] = s;
  }
  {  // 6: nothing lifted.
    auto* s = Stage<TutStage_07>(6);
    s->stage_objs = {Card(&s->object(), "tut_6_0", y(6))};
    objs[6] = s;
  }
  {  // 7: the Miracles list: the urn area, then the first shop row. A new
     // player's list leaves rows 1 and 2 out: row 3 is the first one listed.
    auto* s = Stage<TutStage_08>(7);
    s->continue_count = 3;
    s->stage_objs = Pages(&s->object(), 7, 4, y(7));
    Object* list = Find("shop_item_controller");
    s->objs_on_first_plane = Rects({"row_0", "row_0", "row_3", "row_3"}, list);
    const TutObj main = ParentOf(s->objs_on_first_plane);
    s->main_conteiners = {main, main};
    Object* c = Conteiner("conteiner_7", main);
    s->conteiners = {c, c};
    objs[7] = s;
  }
  {  // 8: concentration, with a glow; hint 1 shows the fast taps.
    auto* s = Stage<TutStage_09>(8);
    Object* card = Card(&s->object(), "tut_8_0", y(8));
    // Over the card's top corners, clear of its text (hint 1 taps the enemy).
    s->tap_obj = Finger(card, "finger_1", {-L::kCardFingerX, L::kCardFingerTip});
    s->tap_obj2 = Finger(card, "finger_2", {L::kCardFingerX, L::kCardFingerTip});
    s->objs_on_first_plane = Rects({"PB_concentration"}, game_screen);
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    Object* c = Conteiner("conteiner_8", s->main_conteiner);
    s->glow = Glow(c, "glow", {0.0f, -170.0f}, {500.0f, 14.0f});
    s->conteiner = {c, c};
    objs[8] = s;
  }
  {  // 9: the full concentration bar.
    auto* s = Stage<TutStage_10>(9);
    s->stage_objs = {Card(&s->object(), "tut_9_0", y(9))};
    s->objs_on_first_plane = Rects({"PB_concentration"}, game_screen);
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    s->conteiner = Conteiner("conteiner_9", s->main_conteiner);
    objs[9] = s;
  }
  {  // 10: health and stamina; page 1 lifts the stamina bar (element 1).
    auto* s = Stage<TutStage_11>(10);
    s->continue_count = 2;
    s->stage_objs = Pages(&s->object(), 10, 3, y(10));
    s->objs_on_first_plane = Rects({"PB_hp", "PB_stamina"}, game_screen);
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    Object* c = Conteiner("conteiner_10", s->main_conteiner);
    s->conteiner = {c, c};
    objs[10] = s;
  }
  {  // 11: red wisps; nothing lifted.
    auto* s = Stage<TutStage_12>(11);
    Card(&s->object(), "tut_11_0", y(11));
    objs[11] = s;
  }
  {  // 12: the signs; page 1 lifts the sign and its miniatures; hint 3 swipes.
    auto* s = Stage<TutStage_13>(12);
    s->continue_count = 1;
    s->stage_objs = Pages(&s->object(), 12, 2, y(12));
    Object* signs = Find("SignSwitcher");
    s->objs_on_first_plane = Rects({"cur_sign", "mini_sign_attack", "mini_sign_defend", "mini_sign_magic"}, signs);
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    Object* c = Conteiner("conteiner_12", s->main_conteiner);
    s->conteiner = {c, c};
    // Below the card, at the lifted sign it talks about (hint 3 swipes).
    s->tap_obj = Finger(s->stage_objs[1].get(), "finger", L::kSignFingerTip);
    objs[12] = s;
  }
  {  // 13: the sign swipe; nothing lifted.
    auto* s = Stage<TutStage_14>(13);
    s->continue_count = 1;
    s->stage_objs = Pages(&s->object(), 13, 2, y(13));
    objs[13] = s;
  }
  {  // 14: the ice giftstone's presentation.
    auto* s = Stage<TutStage_15>(14);
    s->continue_count = 3;
    s->stage_objs = Pages(&s->object(), 14, 4, y(14));
    Object* layer = Find("FullScreenEffect");
    s->objs_on_first_plane = Rects({"glow", "item", "effect_title"}, layer);
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    s->conteiner = Conteiner("conteiner_14", s->main_conteiner);
    objs[14] = s;
  }
  // The sign of slot 7, the only slot open to a new player.
  const int sign7 = TalentsSystem::SignOfSlot(7);
  const char* kSignNames[3] = {"view_sign_attack", "view_sign_defend", "view_sign_magic"};
  Object* sign_view = Find(kSignNames[sign7]);
  {  // 15: the sign panel's sign with its slots.
    auto* s = Stage<TutStage_16>(15);
    s->stage_objs = {Card(&s->object(), "tut_15_0", y(15))};
    s->objs_on_first_plane = {sign_view ? TutRect(&engine::rect_of(*sign_view)) : TutRect()};
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    s->conteiner = Conteiner("conteiner_15", s->main_conteiner);
    objs[15] = s;
  }
  // Slot 7's socket glows: the one stage 19 lights while the stone waits to
  // be set, and the one lit while the tutorial waits for the slot's tap.
  if (sign_view) {
    TutRect slot7 = Rect("sign_slot_7", sign_view);
    if (slot7) {
      slot_glow_ = Glow(sign_view, "slot_7_glow", slot7->anchored_position(), G::kSocketSize);
      // Below the sockets, so a stone set there stays in sight.
      slot_glow_->set_sibling_index(slot7->object().sibling_index());
      // The slot to tap once the sign panel's stage has told of the slots.
      Object* way = Glow(sign_view, "slot_7_way", slot7->anchored_position(), G::kSocketSize);
      way->set_sibling_index(slot7->object().sibling_index());
      auto* lit = way->add_component<TutGlowWhileStage>();
      lit->first = 15;
      lit->last = 16;
      lit->group = way->add_component<engine::CanvasGroup>();
      lit->group->blocks_raycasts = false;
      way->set_active(true);
    }
  }
  {  // 16: the giftstone list opened from slot 7: the list (elements 0 and 2),
     // then with its first stone's Details button lit (element 1).
    auto* s = Stage<TutStage_17>(16);
    s->continue_count = 1;
    s->stage_objs = Pages(&s->object(), 16, 2, y(16));
    Object* list = Find("TalentListPanel");
    TutRect area = Rect("TalentListArea", list);
    const TutObj content = area ? TutObj(area->object().parent()) : TutObj();
    if (Object* c = content.get()) {
      // Last in the content: above the list area once it is back in place.
      list_glow_ = Glow(c, "tut_details_glow", L::kListMoreAt, G::kMoreSize);
      list_glow_->add_component<TutGlowUntilPanel>()->panel = 3;
    }
    s->objs_on_first_plane = {area, list_glow_ ? TutRect(&engine::rect_of(*list_glow_)) : TutRect(), area};
    s->main_conteiner = content;
    s->conteiner = Conteiner("conteiner_16", s->main_conteiner);
    objs[16] = s;
  }
  {  // 17: the broken stone's details; nothing lifted. The list's glow goes out.
    auto* s = Stage<TutStage_18>(17);
    s->continue_count = 1;
    s->stage_objs = Pages(&s->object(), 17, 2, y(17));
    s->mslot1_glow = list_glow_;
    objs[17] = s;
  }
  Object* details = nullptr;
  {  // 18: the repaired stone: its view, powers, level; then Insert, highlighted in place.
    auto* s = Stage<TutStage_19>(18);
    s->continue_count = 3;
    s->stage_objs = Pages(&s->object(), 18, 4, y(18));
    Object* stone = Find("TalentDetStone");
    details = stone ? stone->parent() : nullptr;
    std::vector<TutRect> lifted = Rects({"TalentDetStone", "TalentDetParams", "L_tal_det_level"}, details);
    const TutObj main = ParentOf(lifted);
    Object* c0 = Conteiner("conteiner_18_0", main);
    Object* c1 = Conteiner("conteiner_18_1", main);
    // Shown in place (in its container above the overlay) on the last page.
    Object* insert_mark = Glow(c1, "insert_highlight", G::kDetInsertPos, G::kDetInsertSize);
    lifted.emplace_back(&engine::rect_of(*insert_mark));
    s->objs_on_first_plane = lifted;
    s->main_conteiner = {main, main};
    s->conteiner = {c0, c1};
    s->glow = Find("TalentDetInsertGlow", details);
    objs[18] = s;
  }
  {  // 19: the offer column, highlighted in place and carried above the
     // overlay with its highlight (it lies under the sign panel then);
     // glows[2] (the Insert glow) decides hint 11.
    auto* s = Stage<TutStage_20>(19);
    s->stage_objs = {Card(&s->object(), "tut_19_0", y(19))};
    Object* c = Conteiner("conteiner_19", game_screen);
    Object* mark = kit::Ui(c, "offer_highlight", L::kOfferHighlightPos, L::kOfferHighlightSize);
    mark->add_component<TutCarryWhileShown>()->element = Rect("OfferColumn", game_screen);
    Object* ring = Glow(mark, "glow", {0, 0}, {L::kOfferHighlightSize.x - L::kGlowPad.x, L::kOfferHighlightSize.y - L::kGlowPad.y});
    ring->set_active(true);
    mark->set_active(false);
    s->objs_on_first_plane = {&engine::rect_of(*mark)};
    s->main_conteiner = game_screen;
    s->conteiner = c;
    s->glows = {ring, slot_glow_, Find("TalentDetInsertGlow", details)};
    objs[19] = s;
  }
  {  // 20 (developer): the user panel's button.
    auto* s = Stage<TutStage_21>(20);
    s->stage_objs = {Card(&s->object(), "tut_20_0", y(20))};
    s->objs_on_first_plane = Rects({"UserButton", "L_spirit_lvl", "L_username"}, game_screen);
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    s->conteiner = Conteiner("conteiner_20", s->main_conteiner);
    objs[20] = s;
  }
  {  // 21 (developer): the achievements button at page 1.
    auto* s = Stage<TutStage_22>(21);
    s->continue_count = 1;
    s->stage_objs = Pages(&s->object(), 21, 2, y(21));
    s->objs_on_first_plane = Rects({"AchivButton"}, game_screen);
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    Object* c = Conteiner("conteiner_21", s->main_conteiner);
    s->conteiner = {c, c};
    objs[21] = s;
  }
  // 22-24 (developer): the adventure tab, the death marks, the cards tab.
  const std::pair<int, std::vector<const char*>> kFour[3] = {
      {22, {"tab_3"}}, {23, {"PB_death_marks", "death_marks_icon"}}, {24, {"tab_4"}}};
  for (const auto& [id, names] : kFour) {
    TutStageFourPages* s = id == 22   ? static_cast<TutStageFourPages*>(Stage<TutStage_23>(id))
                           : id == 23 ? static_cast<TutStageFourPages*>(Stage<TutStage_24>(id))
                                      : static_cast<TutStageFourPages*>(Stage<TutStage_25>(id));
    s->continue_count = 3;
    s->stage_objs = Pages(&s->object(), id, 4, y(id));
    for (const char* n : names) s->objs_on_first_plane.push_back(Rect(n));
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    s->conteiner = Conteiner("conteiner_" + std::to_string(id), s->main_conteiner);
    objs[static_cast<size_t>(id)] = s;
  }
  tm_.objs = objs;

  {  // Independent 0: the death-marks bar.
    auto* s = Stage<IndepTutStage_01>(-1);
    s->stage_objs = {Card(&s->object(), "tut_indep_0", L::kIndepCardY)};
    s->objs_on_first_plane = Rects({"PB_death_marks", "death_marks_icon"}, game_screen);
    s->main_conteiner = ParentOf(s->objs_on_first_plane);
    s->conteiner = Conteiner("conteiner_indep_0", s->main_conteiner);
    tm_.indep_objs = {s};
  }
}

void Builder::BuildHints() {
  namespace G = layout::giftstones;
  const Vec2 toggle{L::kToggleAt.x, L::kToggleAt.y + L::kToggleHalfHeight};
  auto tab = [](int i) { return Vec2{L::kTabStep * (static_cast<float>(i) - 2.5f), L::kTabTop}; };
  // Slot 7's socket on the centred sign, where the detail screen's marker points.
  const float a = GUITalentDetailScreen::MarkerOf(7).rotation * std::numbers::pi_v<float> / 180.0f;
  const Vec2 socket{L::kSignCentre.x - G::kSocketRadius * std::sin(a), L::kSignCentre.y + G::kSocketRadius * std::cos(a) + L::kSocketHalf};

  // 0: the toggle (stage 3 closed, stage 5).
  ArrowHint(0, toggle);
  {  // 1: two fingers tapping the card fast.
    Object* hint = HintObject(1);
    Object* p1 = Pivot(hint, "tap_1", L::kFastTapStart1);
    Finger(p1, "finger", L::kFastTapOffset1);
    Object* p2 = Pivot(hint, "tap_2", L::kFastTapStart2);
    Finger(p2, "finger", L::kFastTapOffset2);
    auto* anim = hint->add_component<TutAnimFastTap>();
    anim->tap_obj = p1;
    anim->tap_obj2 = p2;
  }
  {  // 2: a finger pressing and holding on the card.
    Object* hint = HintObject(2);
    Object* pivot = Pivot(hint, "hold", {-47.0f, 120.0f});
    Finger(pivot, "finger", {0.0f, 0.0f});
    hint->add_component<TutAnimHold>()->tap_obj = &engine::rect_of(*pivot);
  }
  {  // 3: a finger swiping along the sign miniatures.
    Object* hint = HintObject(3);
    Object* pivot = Pivot(hint, "swipe", L::kSwipeStart);
    Finger(pivot, "finger", {0.0f, 0.0f});
    hint->add_component<TutAnimSwipe>()->tap_obj = pivot;
  }
  {  // 4: what the death mark's card says, in its order: first the way back
     // a level (the previous level's number), after 10 s also the way on
     // (the Next button the back-level mode shows), arrow and glow.
    Object* hint = ArrowHint(4, L::kPrevLevelAt, true);
    auto* later = hint->add_component<ShowSpecialTutorial>();
    engine::Image* next = kit::Picture(hint, "next_arrow", {L::kNextLevelAt.x, L::kNextLevelAt.y - L::kArrowGap - L::kArrowTip},
                                       L::kArrowSize, "tut_arrow");
    next->transform().set_local_euler_angles({0.0f, 0.0f, 180.0f});
    next->object().set_active(false);
    later->m_Arrow = &next->object();
    later->m_glowEffect = Glow(hint, "next_glow", {L::kNextLevelAt.x, L::kNextLevelAt.y + 26.0f}, L::kNextGlowSize);
  }
  // 5: the toggle again; hiding it chains the next tab hint.
  ArrowHint(5, toggle)->add_component<ShowNextAnimation>()->m_activateOnDisable = true;
  ArrowHint(6, tab(1));
  ArrowHint(7, tab(2));
  // 8: the Details button of the list's first stone, which stage 16 lit;
  // from below, clear of the stone's powers. 9, 10: from below, clear of the
  // price buttons above: the full repair, Insert.
  ArrowHint(8, {L::kListMoreAt.x, L::kListMoreAt.y - L::kListMoreHalf}, true);
  ArrowHint(9, {L::kFullRepairAt.x, L::kFullRepairAt.y - L::kPriceHalf}, true);
  ArrowHint(10, {L::kInsertAt.x, L::kInsertAt.y - L::kInsertHalf}, true);
  ArrowHint(11, socket);
  ArrowHint(12, L::kUserButtonAt, true);
  // Each is seen only where its target is.
  HintOn(6, TutHintWhere::tab, static_cast<int>(PanelName::Miracle));
  HintOn(7, TutHintWhere::tab, static_cast<int>(PanelName::Sign));
  HintOn(8, TutHintWhere::side_panel, 2);
  HintOn(9, TutHintWhere::side_panel, 3);
  HintOn(10, TutHintWhere::side_panel, 3);
  HintOn(11, TutHintWhere::full_panel, static_cast<int>(PanelName::Sign));
  for (auto& h : hint_objs_)
    if (Object* o = h.get()) o->set_active(false);
  tm_.spec_objs = hint_objs_;
}

void Builder::Build() {
  BuildOverlay();
  BuildStages();
  BuildHints();
}

}  // namespace

void build_tutorial_overlay(engine::Engine& e, Object* screen, Object* menus) {
  TutorialManager* manager = TutorialManager::Instance();
  if (!manager) {
    platform::log_error("build_tutorial_overlay: no tutorial manager");
    return;
  }
  Builder(e, screen, menus, *manager).Build();
}

void build_tutorial_developer_items(DeveloperRow& row) {
  engine::Object* holder = row.object();
  auto* picker = holder->add_component<TutDeveloperPicker>();
  engine::Ref<TutDeveloperPicker> self = picker;
  kit::Translate(row.AddValue("dev_tut_stage_caption", 86.0f), "dev_tut_stage");
  picker->buttons.emplace_back(row.AddButton("dev_tut_prev", "", [self] {
    if (TutDeveloperPicker* p = self.get()) p->Step(-1);
  }, 44.0f, "◀"));
  picker->value = row.AddValue("dev_tut_stage_value", 52.0f);
  picker->Refresh();
  picker->buttons.emplace_back(row.AddButton("dev_tut_next", "", [self] {
    if (TutDeveloperPicker* p = self.get()) p->Step(1);
  }, 44.0f, "▶"));
  picker->buttons.emplace_back(row.AddButton("dev_tut_show", "dev_tut_show", [self] {
    if (TutDeveloperPicker* p = self.get()) p->Show();
  }, 100.0f));
}

}  // namespace scenes
