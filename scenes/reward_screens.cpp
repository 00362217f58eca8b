// The rewards' screens in the interface of "Game": the achievement list with
// its row template, the achievement button's glow and the notice banner, the
// adventure panel with its five rows, the adventure's name over the level
// strip and the fade that starts and ends an adventure, the support form of
// the settings panel, and the web service's three windows. Also the boot
// scene's web-service client and the adventures' background on the fight's
// backdrop. Places and sizes come from scenes/layout/rewards.h.
#include "scenes/reward_screens.h"

#include <functional>
#include <string>
#include <tuple>

#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/GUIAchivementsScreen.h"
#include "game/rewards/InGameNoticeManager.h"
#include "game/rewards/NetworkManager.h"
#include "game/rewards/RewardsServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/ProgressBarControl.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "scenes/layout/palette.h"
#include "scenes/layout/rewards.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Object;
using engine::TextAnchor;
using engine::Vec2;
namespace pal = layout::palette;
namespace L = layout::rewards;

// The tier index is shared: 0 bronze, 1 silver, 2 gold, here, in kTierColors and in the tiers
// array of AchivRow. These strings only name the objects; all the stars use one "star" picture,
// tinted by the colour.
constexpr const char* kTierStars[3] = {"bronze", "silver", "gold"};
constexpr Color kTierColors[3] = {L::kBronze, L::kSilver, L::kGold};
// Indexed by the adventure's id. The array takes its size from kAdventures, so raising that count
// without adding a name here compiles but leaves a null pointer, which AdventureRow would turn
// into a std::string.
constexpr const char* kKeyIcons[AdventureSystem::kAdventures] = {"key_fire", "key_ice", "key_poison", "key_storm",
                                                                 "scroll_piece"};

engine::SpritePtr UiSprite(engine::Engine& e, const std::string& name) {
  return e.resources().load_sprite("Bundles/UI/" + name);
}

// The anchors stay as create_ui_object sets them; callers that need others, such as the list rows,
// set up their rectangle themselves.
Object* Ui(engine::Engine& e, Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
  Object* o = engine::create_ui_object(e, name, parent);
  engine::rect_of(*o).set_size_delta(size);
  engine::rect_of(*o).set_anchored_position(pos);
  return o;
}

Object* Full(engine::Engine& e, Object* parent, const std::string& name) {
  Object* o = engine::create_ui_object(e, name, parent);
  engine::rect_of(*o).stretch_to_parent();
  return o;
}

// Pictures ignore touches unless the caller asks, so decoration never steals a press from what
// lies under it. An empty sprite name gives an image with no sprite.
engine::Image* Img(engine::Engine& e, Object* o, const std::string& sprite, Color color = {1, 1, 1, 1},
                   bool raycast = false) {
  auto* img = o->add_component<engine::Image>();
  if (!sprite.empty()) img->sprite = UiSprite(e, sprite);
  img->color = color;
  // These three frames are stretched to many sizes; slicing keeps their borders from stretching
  // along. A new frame picture has to be added here by name.
  if (sprite == "panel" || sprite == "button" || sprite == "button_accent") img->type = engine::ImageType::sliced;
  img->raycast_target = raycast;
  return img;
}

engine::Image* Picture(engine::Engine& e, Object* parent, const std::string& name, Vec2 pos, Vec2 size,
                       const std::string& sprite, Color color = {1, 1, 1, 1}) {
  return Img(e, Ui(e, parent, name, pos, size), sprite, color);
}

// Labels named "L_..." are registered with the label registry now: many
// start hidden, and a hidden object never registers itself.
engine::Text* Label(engine::Engine& e, Object* parent, const std::string& name, Vec2 pos, Vec2 size, int font = pal::kBody,
                    TextAnchor align = TextAnchor::middle_center, Color color = pal::kText, const std::string& text = "") {
  Object* o = Ui(e, parent, name, pos, size);
  auto* t = o->add_component<engine::Text>();
  t->font_size = font;
  t->alignment = align;
  t->color = color;
  t->text = text;
  t->vertical_overflow = engine::VerticalOverflow::overflow;
  // One line that shrinks rather than leave its rect (sentences wrap: kit::Wrap).
  kit::Shrink(t, kit::MinSize(t->font_size));
  // This is a "starts with" test: rfind from position 0 can only match at the very start.
  // "L_adv_keys_3" is registered, "label" is not.
  if (name.rfind("L_", 0) == 0) UIRegistrator::Register(*o);
  return t;
}

// Sentences wrap inside the label's width.
engine::Text* Wrapped(engine::Text* t) { return kit::Wrap(t); }

// The label shows the text of `key` in the language in use.
engine::Text* Translate(engine::Text* t, const std::string& key) {
  // The label's text isn't set here; the TranslateItem carries the label and the key. Labels
  // without one keep what the code writes into them.
  auto* item = t->object().add_component<TranslateItem>();
  item->obj_to_translate = t;
  item->key_name = key;
  return t;
}

engine::Button* Btn(engine::Engine& e, Object* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite,
                    const std::string& caption_key, std::function<void()> click) {
  Object* o = Ui(e, parent, name, pos, size);
  // Img leaves touches off by default, so a button has to turn them on or it could not be pressed.
  Img(e, o, sprite, {1, 1, 1, 1}, true);
  auto* b = o->add_component<engine::Button>();
  if (click) b->on_click.add_listener(b, std::move(click));
  // An empty key gives a button with its picture alone, as for the windows' closing cross.
  if (!caption_key.empty()) {
    engine::Text* caption = Label(e, o, "caption", {0, 0}, size, pal::kBody);
    engine::rect_of(caption->object()).stretch_to_parent();
    Translate(caption, caption_key);
  }
  return b;
}

// A list that scrolls inside `view`, clipped to it; rows go into the returned container.
engine::RectTransform* ScrollList(engine::Engine& e, Object* parent, const std::string& name, Vec2 pos, Vec2 size,
                                  float width) {
  // Two objects work together: the outer one stays put, clips and takes the drags, and the inner
  // one is what the ScrollRect moves. Rows must go into the inner one, which is why its rectangle
  // is returned.
  Object* view = Ui(e, parent, name, pos, size);
  // Invisible, but it takes the drags that scroll the list.
  view->add_component<engine::Image>()->raycast_target = true;
  view->add_component<engine::RectMask>();
  Object* list = engine::create_ui_object(e, name + "_conteiner", view);
  auto& r = engine::rect_of(*list);
  r.set_anchors({0.5f, 1.0f}, {0.5f, 1.0f});
  // With the pivot on the top edge, a list that is given more height grows downward and its first
  // row stays where it was. The height starts at 0.
  r.set_pivot({0.5f, 1.0f});
  r.set_size_delta({width, 0.0f});
  r.set_anchored_position({0.0f, 0.0f});
  auto* scroll = view->add_component<engine::ScrollRect>();
  scroll->content = &r;
  return &r;
}

// Accepts a null root, so callers can pass a parent that may be missing and test just the result.
// The name hides the global Find template inside this namespace, which is why the manager lookups
// here are written ::Find.
Object* Find(Object* root, const char* name) { return root ? root->find_descendant(name) : nullptr; }

// ----- achievements -----

// One row of the achievement list: a box of 320 whose middle 260 is the card.
Object* AchivRow(engine::Engine& e, Object* parent) {
  // Kept as a function that makes one blank row: it sets no title, description or price, and those
  // labels are stored in the AchivView for later filling.
  Object* row = engine::create_ui_object(e, "achiv_row", parent);
  auto& r = engine::rect_of(*row);
  r.set_anchors({0.0f, 1.0f}, {1.0f, 1.0f});
  auto* view = row->add_component<AchivView>();
  view->rect = &r;

  Object* card = engine::create_ui_object(e, "card", row);
  auto& cr = engine::rect_of(*card);
  cr.stretch_to_parent();
  // The card is stretched over the row and then pulled in at the bottom by the first offset and at
  // the top by the second. A box of 320 with a card of 260 leaves 30 on each side, which makes the
  // gap between neighbouring cards.
  cr.set_offset_min({0.0f, L::kAchivCardInset});
  cr.set_offset_max({0.0f, -L::kAchivCardInset});
  Img(e, card, "panel");

  view->title = Label(e, card, "name", L::kAchivTitlePos, L::kAchivTitleSize, pal::kBody, TextAnchor::middle_left, pal::kText);
  engine::Text* descr = Wrapped(Label(e, card, "descr", L::kAchivDescrPos, L::kAchivDescrSize, pal::kSmall,
                                      TextAnchor::upper_left, pal::kTextSecondary));
  view->descr.emplace_back(descr);

  // Ten slots, and over them the stars of each tier (only one tier shows).
  for (int i = 0; i < AchivementsManager::kLevels; ++i)
    Picture(e, card, "star_slot", {L::kStarsX0 + L::kStarStep * static_cast<float>(i), L::kStarsY}, L::kStarSize, "star",
            L::kStarSlot);
  // Pointers to the view's three lists let one loop fill them all; their order must match
  // kTierStars and kTierColors.
  std::vector<engine::Ref<Object>>* tiers[3] = {&view->bronze_stars, &view->silver_stars, &view->gold_stars};
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < AchivementsManager::kLevels; ++i) {
      // Uses the same position formula as the slots, so star i covers slot i. The stars are made
      // after the slots and therefore draw over them.
      engine::Image* star = Picture(e, card, std::string("star_") + kTierStars[t],
                                    {L::kStarsX0 + L::kStarStep * static_cast<float>(i), L::kStarsY}, L::kStarSize, "star",
                                    kTierColors[t]);
      star->object().set_active(false);
      // Pushed in rising order, so entry i of a tier's list is its star for level i, counted from
      // 0.
      tiers[t]->emplace_back(&star->object());
    }

  // The bar toward the target, with what is left on it.
  Object* bar_obj = Ui(e, card, "pb", L::kAchivBarPos, L::kAchivBarSize);
  Img(e, bar_obj, "bar_back");
  // Makes one stretched layer of the bar. Being a filled image, it shows progress by how much of
  // it is drawn from the side, without changing the size of its rectangle.
  auto layer = [&](const char* n, Color c) {
    Object* l = Full(e, bar_obj, n);
    engine::Image* img = Img(e, l, "bar_fill", c);
    img->type = engine::ImageType::filled;
    img->fill_method = engine::FillMethod::horizontal;
    auto* pb = l->add_component<PBControl>();
    pb->foreground_image = img;
    return pb;
  };
  auto* bar = bar_obj->add_component<ProgressBarControl>();
  // The trail is made before the lead so that it lies beneath it: where the two differ, the paler
  // trail shows past the gold. Swapping these two lines would hide the lead under the trail.
  bar->foreground_2 = layer("trail", {1.0f, 1.0f, 1.0f, 0.55f});
  bar->foreground_1 = layer("lead", L::kGold);
  // Made after both layers so that the text stays on top; the outline keeps it readable over the
  // filled and the empty part alike.
  engine::Text* left = Label(e, bar_obj, "label", {0, 0}, L::kAchivBarSize, pal::kSmall);
  left->effect = engine::TextEffect::outline;
  bar->label = left;
  view->pb = bar;

  view->price = Label(e, card, "price", L::kAchivPricePos, L::kAchivPriceSize, pal::kTitle, TextAnchor::middle_right, pal::kShock);
  Picture(e, card, "price_icon", L::kAchivEssencePos, L::kAchivEssenceSize, "icon_essence");

  // The three states: in progress, the claim button, complete.
  Object* progress = Ui(e, card, "state_progress", L::kAchivStatePos, L::kAchivStateSize);
  Translate(Label(e, progress, "caption", {0, 0}, L::kAchivStateSize, pal::kSmall, TextAnchor::middle_center, pal::kTextSecondary),
            "achiv_in_progress");
  // The claim button works through a Ref and does nothing once the row's view is gone.
  engine::Ref<AchivView> self(view);
  engine::Button* claim = Btn(e, card, "claim", L::kAchivStatePos, L::kAchivStateSize, "button_accent", "btn_claim", [self] {
    if (AchivView* v = self.get()) v->GetPrice();
  });
  Object* done = Ui(e, card, "state_complete", L::kAchivStatePos, L::kAchivStateSize);
  Translate(Label(e, done, "caption", {0, 0}, L::kAchivStateSize, pal::kBody, TextAnchor::middle_center, L::kGold),
            "achiv_complete");
  // Index 0 is in progress, 1 ready to claim, 2 complete. All three share one place and size, so
  // exactly one should be active; a blank row starts in progress.
  view->states = {progress, &claim->object(), done};
  progress->set_active(true);
  claim->object().set_active(false);
  done->set_active(false);

  // Made last, so its tint covers everything on the card. It takes no touches, so even when shown
  // it would not block what is under it.
  Object* full = Full(e, card, "fullpanel");
  Img(e, full, "white", L::kComplete);
  full->set_active(false);
  view->fullpanel = full;
  return row;
}

void BuildAchievements(engine::Engine& e, const RewardParents& p, UITuner& tuner, InGameNoticeManager& notices) {
  // The list of side panel 4.
  if (Object* content = Find(p.achievements, "content")) {
    engine::RectTransform* list =
        ScrollList(e, content, "achiv_view", L::kAchivViewPos, L::kAchivViewSize, L::kAchivListWidth);
    // Grown only when empty, so entries that others put into the tuner survive; entry 0 is then
    // overwritten in either case.
    if (tuner.prefabs.empty()) tuner.prefabs.resize(1);
    if (tuner.conteiners.empty()) tuner.conteiners.resize(1);
    // Stores the function, not a finished row: the list's rows are made later by calling it with a
    // parent. Entry 0 of both arrays belongs together, the row's maker and the container it goes
    // into.
    tuner.prefabs[0] = AchivRow;
    tuner.conteiners[0] = list;
  } else {
    platform::log_error("scene: no achievements panel for the achievement list");
  }

  // The achievement button's glow, which it puts out when pressed.
  if (Object* button = Find(p.screen, "AchivButton")) {
    engine::Image* glow = Picture(e, button, "achiv_btn_glow", {0, 0}, L::kAchivGlowSize, "achiv_glow");
    // Moves the glow behind the button's other children, so it shines around the icon and not over
    // it.
    glow->object().set_as_first_sibling();
    glow->object().set_active(false);
    notices.achiv_btn_glow = &glow->object();
    if (auto* b = button->get_component<engine::Button>())
      b->on_click.add_listener(b, [] {
        if (InGameNoticeManager* n = ::Find<InGameNoticeManager>()) n->HideAchivGlow();
      });
  }

  // The notice banner, parked off the right edge.
  Object* banner = Ui(e, p.menus, "AchivNotice", L::kBannerHiddenPos, L::kBannerSize);
  Img(e, banner, "panel");
  Picture(e, banner, "icon", L::kBannerIconPos, L::kBannerIconSize, "star", L::kGold);
  Translate(Wrapped(Label(e, banner, "text", L::kBannerTextPos, L::kBannerTextSize, pal::kBody, TextAnchor::middle_left)),
            "achiv_notice");
  // The banner is never deactivated here; it is out of sight just because of where it is parked.
  // The manager gets its rectangle, which is what has to move to show it.
  notices.position = &engine::rect_of(*banner);
}

// ----- adventures -----

AdventureView* AdventureRow(engine::Engine& e, Object* list, int id) {
  // The id must lie in 0 to kAdventures - 1, since it indexes the tints and the key pictures
  // without a check.
  Object* row = engine::create_ui_object(e, "adventure_" + std::to_string(id), list);
  auto& r = engine::rect_of(*row);
  r.set_anchors({0.0f, 1.0f}, {1.0f, 1.0f});
  Img(e, row, "panel", L::kAdvRowTint[id]);
  auto* view = row->add_component<AdventureView>();
  view->rect = &r;
  view->id = id;
  Translate(Label(e, row, "name", L::kAdvNamePos, L::kAdvNameSize, pal::kTitle, TextAnchor::middle_left),
            AdventureSystem::NameKey(id));
  Picture(e, row, "key", L::kAdvKeyIconPos, L::kAdvKeyIconSize, kKeyIcons[id]);
  // The "L_" in front makes Label register the count, and the id keeps the names apart, so this
  // label can be reached both by name and through the view. The price label below works the same
  // way.
  view->count = Label(e, row, "L_adv_keys_" + std::to_string(id), L::kAdvCountPos, L::kAdvCountSize, pal::kTitle,
                      TextAnchor::middle_left);
  Translate(Label(e, row, "cost", L::kAdvCostCaptionPos, L::kAdvCaptionSize, pal::kSmall, TextAnchor::middle_left,
                  pal::kTextSecondary),
            "adv_cost");
  view->price = Label(e, row, "L_adv_price_" + std::to_string(id), L::kAdvCostValuePos, L::kAdvValueSize, pal::kBody,
                      TextAnchor::middle_left, pal::kShock);
  Translate(Label(e, row, "stages", L::kAdvStagesCaptionPos, L::kAdvCaptionSize, pal::kSmall, TextAnchor::middle_right,
                  pal::kTextSecondary),
            "adv_stages");
  // The stage count is fixed for each adventure, so it is written once here, while the key count
  // and the price are left to be filled through the view.
  Label(e, row, "stage_count", L::kAdvStagesValuePos, L::kAdvValueSize, pal::kBody, TextAnchor::middle_left, pal::kText,
        std::to_string(AdventureSystem::MaxStageOf(id)));
  Btn(e, row, "start", L::kAdvStartPos, L::kAdvStartSize, "button_accent", "btn_adventure_start", [id] {
    if (AdventureSystem* a = ::Find<AdventureSystem>()) a->StartAdventure(id);
  });
  return view;
}

void BuildAdventures(engine::Engine& e, const RewardParents& p, AdventureSystem& adventures) {
  if (p.adventures) {
    // The panel covers the fight whole: its own backdrop, under everything of it.
    Object* back = Full(e, p.adventures, "adventure_backdrop");
    // Takes touches as well as covering: without that, a press beside the rows would reach the
    // fight underneath.
    Img(e, back, "white", pal::kBackground, true);
    back->set_as_first_sibling();
    engine::RectTransform* list = ScrollList(e, p.adventures, "adventure_view", L::kAdvViewPos, L::kAdvViewSize, 640.0f);
    adventures.item_controller = list;
    // Views are appended in id order, so a view's place in the list matches the adventure's id.
    for (int id = 0; id < AdventureSystem::kAdventures; ++id)
      adventures.views.emplace_back(AdventureRow(e, &list->object(), id));
  } else {
    platform::log_error("scene: no adventure panel for the adventure rows");
  }

  // The adventure's name, shown in place of the level strip.
  adventures.level_switcher = Find(p.screen, "LevelStrip");
  // Shares the place of the level strip, so it starts hidden; only one of the two should show at a
  // time.
  engine::Text* name = Label(e, p.screen, "adventure_name", L::kLevelNamePos, L::kLevelNameSize, pal::kTitle,
                             TextAnchor::middle_center, pal::kShock);
  name->effect = engine::TextEffect::outline;
  name->object().set_active(false);
  adventures.level_name = name;

  // The fade over everything of the game while an adventure starts or ends.
  Object* fade = Full(e, p.menus, "AdventureFade");
  // Lives in the same parent as the achievement banner and is made after it, so the fade covers
  // the banner too.
  Img(e, fade, "white", L::kFade, true);
  auto* group = fade->add_component<engine::CanvasGroup>();
  // The group starts clear and lets touches through, although the image under it would take them.
  // To run the fade, the object has to be activated, alpha raised and blocks_raycasts turned on.
  group->alpha = 0.0f;
  group->blocks_raycasts = false;
  fade->set_active(false);
  adventures.alpha_control = group;
}

// ----- the support form and the windows -----

engine::InputField* Field(engine::Engine& e, Object* parent, const std::string& name, const std::string& label, Vec2 pos,
                          Vec2 size, const std::string& hint_key, int limit, bool multi_line) {
  Object* o = Ui(e, parent, name, pos, size);
  Img(e, o, "button", {1, 1, 1, 1}, true);
  auto* field = o->add_component<engine::InputField>();
  // The inset comes off on both sides: with an inset of 10, a field of 300 by 60 would leave 280
  // by 40 for the text. Typed text and hint share this rectangle and alignment, so the first
  // letter appears where the hint began.
  const Vec2 inner{size.x - 2.0f * L::kSupportTextInset, size.y - 2.0f * L::kSupportTextInset};
  const TextAnchor align = multi_line ? TextAnchor::upper_left : TextAnchor::middle_left;
  // The caller passes an "L_" name, so Label registers what the player types; the hint has a plain
  // name and stays out of the registry.
  engine::Text* typed = Label(e, o, label, {0, 0}, inner, pal::kBody, align);
  engine::Text* hint = Translate(Label(e, o, "hint", {0, 0}, inner, pal::kBody, align, pal::kTextSecondary), hint_key);
  // Only a field of several lines wraps. In the single-line ones a long entry shrinks instead, as
  // Label sets up.
  if (multi_line) {
    Wrapped(typed);
    Wrapped(hint);
  }
  field->text_component = typed;
  field->placeholder = hint;
  field->character_limit = limit;
  field->multi_line = multi_line;
  return field;
}

void BuildSupportForm(engine::Engine& e, const RewardParents& p) {
  // Find copes with a null settings panel, so the one check below covers both a missing panel and
  // a panel without content.
  Object* content = Find(p.settings, "content");
  if (!content) {
    platform::log_error("scene: no settings panel for the support form");
    return;
  }
  Object* form = Full(e, content, "SupportForm");
  Translate(Label(e, form, "support_caption", L::kSupportCaptionPos, L::kSupportCaptionSize, pal::kBody, TextAnchor::middle_center,
                  pal::kTextSecondary),
            "support_caption");
  Field(e, form, "support_email", "L_support_email", L::kSupportEmailPos, L::kSupportLineSize, "support_email_hint",
        L::kEmailLimit, false);
  Field(e, form, "support_title", "L_support_title", L::kSupportTitlePos, L::kSupportLineSize, "support_title_hint",
        L::kTitleLimit, false);
  Field(e, form, "support_descr", "L_support_descr", L::kSupportDescrPos, L::kSupportDescrSize, "support_descr_hint",
        L::kDescrLimit, true);
  // SendBug takes no arguments and nothing of the form is handed over here. The typed texts are
  // reachable by their registered names, so renaming one of the three fields above has to be
  // matched wherever the name is used.
  Btn(e, form, "support_send", L::kSupportSendPos, L::kSupportSendSize, "button_accent", "btn_send", [] {
    if (NetworkManager* network = ::Find<NetworkManager>()) network->SendBug();
  });
}

// Returns the inner panel, not the full-screen window, so the callers' buttons are placed relative
// to the visible box. The window itself is reached through the PopupManager by its name.
Object* Window(engine::Engine& e, const RewardParents& p, PopupManager& popups, const std::string& name,
               const std::string& title_key, const std::string& text_key) {
  // Full-screen: nothing under an open window can be touched.
  Object* w = Full(e, p.popups, name);
  Img(e, w, "", {1, 1, 1, 1}, true);
  Object* panel = Ui(e, w, "panel", {0, 0}, L::kWindowSize);
  Img(e, panel, "panel");
  Translate(Label(e, panel, "title", L::kWindowTitlePos, L::kWindowTitleSize, pal::kTitle), title_key);
  Translate(Wrapped(Label(e, panel, "msg", L::kWindowTextPos, L::kWindowTextSize, pal::kBody)), text_key);
  // The name given here is the one cur_popup_name() is compared with in BuildWindows, so both must
  // come from the same string.
  popups.PopupRegister(name, w);
  w->set_active(false);
  return panel;
}

void BuildWindows(engine::Engine& e, const RewardParents& p, PopupManager& popups) {
  if (!p.popups) {
    platform::log_error("scene: no window layer for the web service's windows");
    return;
  }
  // An outdated game stays here: no way to close it, only the way to the store.
  Object* upgrade = Window(e, p, popups, "NeedUpgrade", "win_need_upgrade", "need_upgrade_text");
  Btn(e, upgrade, "update", L::kWindowButtonPos, L::kWindowButtonSize, "button_accent", "btn_update",
      [] { RewardsServices::Current().OpenStorePage(); });

  // Both results of sending a report differ only in name and texts, so one loop builds them. The
  // tuple order is window name, title key, text key.
  for (const auto& [name, title, text] : {std::tuple{"SuccessSendEmail", "win_email_ok", "email_ok_text"},
                                          std::tuple{"FailureSendEmail", "win_email_fail", "email_fail_text"}}) {
    Object* w = Window(e, p, popups, name, title, text);
    // Closes its own window only, whatever opened over it since.
    const auto close = [window = std::string(name)] {
      // If another window is the current one, the press does nothing. The name was copied into a
      // std::string for the closure, so the comparison is by characters, and the closure does not
      // depend on the loop's variables after it ends.
      if (PopupManager* pm = ::Find<PopupManager>(); pm && pm->cur_popup_name() == window) pm->CloseWindow();
    };
    // The same closure is copied into both buttons, so the OK button and the cross behave alike.
    Btn(e, w, "ok", L::kWindowButtonPos, L::kWindowButtonSize, "button_accent", "btn_ok", close);
    Btn(e, w, "close", L::kWindowClosePos, L::kWindowCloseSize, "close", "", close);
  }
}

}  // namespace

void build_reward_screens(engine::Engine& e, const RewardParents& parents, UITuner& tuner, PopupManager& popups) {
  Object* managers = engine::create_ui_object(e, "RewardsManagers", parents.screen);
  // Both managers are added before any screen is built, because the build functions write their
  // labels, lists and rectangles straight into them.
  auto* adventures = managers->add_component<AdventureSystem>();
  auto* notices = managers->add_component<InGameNoticeManager>();
  BuildAchievements(e, parents, tuner, *notices);
  BuildAdventures(e, parents, *adventures);
  BuildSupportForm(e, parents);
  BuildWindows(e, parents, popups);
}

void attach_adventure_backdrop(engine::Engine& e, engine::SpriteRenderer& backdrop) {
  // The AdventureSystem is created by build_reward_screens, so that has to run first; otherwise
  // this logs an error and leaves the backdrop as it is.
  AdventureSystem* adventures = ::Find<AdventureSystem>();
  if (!adventures) {
    platform::log_error("scene: no adventures for the backdrop");
    return;
  }
  adventures->background = &backdrop;
  // Entry 0 is whatever the backdrop shows at this moment, kept so that the usual background can
  // be put back. Call this while the usual one is in place, or entry 0 would hold the wrong
  // picture.
  adventures->back_sprites = {backdrop.sprite, e.resources().load_sprite("Bundles/Background/adventure_realm"),
                              e.resources().load_sprite("Bundles/Background/forgotten_bound")};
}

void build_network_client(engine::Engine&, engine::Object* managers) {
  auto* network = managers->add_component<NetworkManager>();
  const platform::Settings& settings = platform::Settings::get();
  // The address and the key are both taken from the platform settings, so neither is written in
  // the scene code.
  network->server_url = settings.server_address;
  network->serv_secr_key = settings.server_key;
}

}  // namespace scenes
