/*
 * Builds the card interface: the hand on the game screen, the panel with the deck and bestiary
 * carousels, the booster presentation and a developer button. The cards themselves come from
 * build_card_view, which scales one design layout to the wanted width. The builders run without
 * needing the managers, so they leave their parts in a CardPartsBinder, which passes them to the
 * card manager and the battle manager as soon as it finds them. Two binders exist with different
 * jobs, one for the hand and one for the bestiary, and an empty field tells a binder which job is
 * not its own.
 */
#include "scenes/card_screens.h"

#include <functional>
#include <utility>

#include "engine/canvas.h"
#include "engine/collider.h"
#include "engine/controls.h"
#include "engine/graphic.h"
#include "engine/particles.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "game/cards/CardManager.h"
#include "game/combat/GameManager.h"
#include "game/core/GameSignals.h"
#include "game/core/Managers.h"
#include "game/ui/GUIManager.h"
#include "game/ui/VFXManager.h"
#include "scenes/developer_row.h"
#include "scenes/layout/cards.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

namespace L = cards_layout;

// Scales position and size by the same `k`, so a part keeps its place on a resized card: with k =
// 0.5, a 200 x 100 part at (10, 20) becomes 100 x 50 at (5, 10).
engine::Object* Part(engine::Engine& e, engine::Object* parent, const char* name, engine::Vec2 pos, engine::Vec2 size,
                     float k) {
  engine::Object* o = engine::create_ui_object(e, name, parent);
  auto& r = engine::rect_of(*o);
  r.set_size_delta({size.x * k, size.y * k});
  r.set_anchored_position({pos.x * k, pos.y * k});
  return o;
}

// The scaled font size is cut to a whole number, not rounded: font 30 at k = 0.75 gives 22. Lines
// wrap at the width but may run past the height unless the caller then applies kit::Shrink or
// kit::Wrap.
engine::Text* Label(engine::Engine& e, engine::Object* parent, const char* name, engine::Vec2 pos, engine::Vec2 size,
                    float k, int font) {
  auto* t = Part(e, parent, name, pos, size, k)->add_component<engine::Text>();
  t->font_size = static_cast<int>(static_cast<float>(font) * k);
  t->alignment = engine::TextAnchor::middle_center;
  t->vertical_overflow = engine::VerticalOverflow::overflow;
  t->horizontal_overflow = engine::HorizontalOverflow::wrap;
  return t;
}

// Hands the scene's card parts to the card manager and the battle manager
// once they exist, and re-texts the cards when the language changes.
class CardPartsBinder : public engine::Behaviour {
 public:
  // Set only by build_card_hand. An empty value marks the panel's binder, which then skips the
  // card manager and the re-texting.
  engine::Ref<engine::Object> hand_root;
  // Entry i here and entry i of hand_cols belong to the same hand slot; build_card_hand fills both
  // in index order up to kHandCap, and they must stay parallel.
  std::vector<engine::Ref<UICardView>> hand_views;
  std::vector<engine::Ref<engine::RectTransform>> hand_cols;
  engine::Ref<engine::Image> deck_img;
  engine::Ref<engine::Text> deck_text;
  engine::Ref<engine::Text> death_mark_count;
  std::vector<engine::SpritePtr> deck_sprites;
  // Set only by build_cards_panel; empty in the hand's binder.
  engine::Ref<MonsterCardCoverFlow> bestiary;

  engine::Ref<engine::Canvas> hand_canvas;

  // Bind() takes an empty hand_root or bestiary to mean there is nothing to hand over and marks
  // that part done. The builders fill the fields after add_component, so they must be set before
  // this runs.
  void awake() override {
    GameSignals::Of().language_switched.add_listener(this, [this] { Retext(); });
    Bind();
  }
  // Retries each frame until both managers have been found, then costs only the two flag checks.
  void update() override {
    if (!cards_bound_ || !gm_bound_) Bind();
  }

 private:
  bool cards_bound_ = false;
  bool gm_bound_ = false;
  // Not waited for by update(): the first Bind() with a hand sets it, whether or not a controller
  // instance was there, so the controller is looked up once per binder.
  bool arm_bound_ = false;

  // Makes up to three independent handovers, each behind its own flag, so a repeated call only
  // takes up what is still open. A late battle manager does not hold up the card manager, nor the
  // other way round.
  void Bind() {
    if (!arm_bound_ && hand_root) {
      // The hand's touch controller lives for the run, as the card manager
      // does (a manager found in the scene would end with it for good): each
      // load of the scene hands it this scene's canvas.
      if (CardArmCotroller* arm = CardArmCotroller::Instance()) {
        arm->Reset();
        arm->raycast_cam = hand_canvas;
      }
      arm_bound_ = true;
    }
    // The hand's binder has no bestiary and counts this part as done. Without this line it would
    // go on to overwrite the battle manager's bestiary with an empty reference.
    if (!gm_bound_ && !bestiary) gm_bound_ = true;
    if (!gm_bound_)
      if (GameManager* gm = Find<GameManager>()) {
        gm->monster_card_coverflow = bestiary;
        gm_bound_ = true;
      }
    if (cards_bound_) return;
    // The panel's binder has no hand to hand over.
    if (!hand_root) {
      cards_bound_ = true;
      return;
    }
    CardManager* cards = Find<CardManager>();
    // The flag is still false here, so update() tries again on the next frame.
    if (!cards) return;
    cards_bound_ = true;
    cards->hand_root = hand_root;
    cards->cards_in_arm = hand_views;
    cards->card_in_arm_cols = hand_cols;
    cards->deck_img = deck_img;
    cards->deck_text = deck_text;
    cards->death_mark_count = death_mark_count;
    cards->deck_state_sprites = deck_sprites;
    // The start-up ran before the scene handed its parts over.
    if (cards->Initialized() && cards->GateOpen()) {
      // build_card_hand leaves the root hidden. It is shown here only when the manager is already
      // initialized with its gate open; otherwise this binder leaves it hidden.
      if (engine::Object* root = hand_root.get()) root->set_active(true);
      cards->UpdateCardStatus();
      cards->ShowDeathMarkCount();
      cards->SetUpHand();
      cards->ShowSavedHand();
    }
  }

  // Both binders hear the language switch, but the panel's returns at once for lack of a hand, so
  // the cards are re-texted once. The carousels are reached through the battle manager, including
  // the bestiary that the other binder stored there.
  void Retext() {
    if (!hand_root) return;
    CardManager* cards = Find<CardManager>();
    if (!cards) return;
    // Views and ids are paired by index up to the shorter list: with 5 views and 3 ids, only slots
    // 0 to 2 get new texts.
    for (size_t i = 0; i < cards->cards_in_arm.size() && i < cards->card_in_arm_ids.size(); ++i)
      if (UICardView* v = cards->cards_in_arm[i].get()) {
        v->SetName(cards->GetCardName(cards->card_in_arm_ids[i]));
        v->SetDescr(cards->GetCardDescr(cards->card_in_arm_ids[i]));
      }
    if (cards->Initialized()) cards->UpdateCardStatus();
    if (GameManager* gm = Find<GameManager>()) {
      if (CardCoverFlow* f = gm->card_coverflow.get()) f->Retext();
      if (MonsterCardCoverFlow* f = gm->monster_card_coverflow.get()) f->Retext();
    }
  }
};

// Five carousel cards under `strip`, in slot order.
void CarouselCards(engine::Engine& e, engine::Object* strip, CardCarousel& flow, const char* prefix, engine::Vec2 size,
                   bool bestiary, engine::Object* fade) {
  for (int k = 0; k < CardCarousel::kSlots; ++k) {
    UICardView* v = build_card_view(e, strip, std::string(prefix) + std::to_string(k), {0.0f, 0.0f}, size,
                                    bestiary ? "card_back" : "card_front");
    // Slots start fully transparent, so a freshly built carousel shows no cards until their alpha
    // is raised.
    v->SetAlpha(0.0f);
    flow.slots.emplace_back(v);
    if (flow.kind() == CardCarousel::Kind::booster) {
      // The booster's cards lie over the presentation: a swipe on them is theirs.
      if (auto* g = v->object().get_component<engine::CanvasGroup>()) g->blocks_raycasts = true;
      // build_card_view turns off raycasts on both the group and the background image, so both
      // have to be turned on again before the card can take a touch.
      if (engine::Image* bg = v->object().get_component<engine::Image>()) bg->raycast_target = true;
    }
    if (!bestiary) continue;
    // The bestiary card zooms and turns: it takes the touches on itself, and
    // its back carries the monster's texts.
    engine::Object* card = &v->object();
    if (auto* g = card->get_component<engine::CanvasGroup>()) g->blocks_raycasts = true;
    if (engine::Text* d = v->descr.get()) d->object().set_active(false);
    if (engine::Image* bg = card->get_component<engine::Image>()) bg->raycast_target = true;
    // The same width ratio build_card_view uses, so the texts on the back scale exactly like those
    // on the front.
    const float k2 = size.x / L::kCardSize.x;
    engine::Object* back = engine::create_ui_object(e, "back", card);
    auto& br = engine::rect_of(*back);
    // Anchored to the card's corners with no extra size, the back keeps covering the whole card
    // when the card's rect is resized.
    br.set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
    br.set_size_delta({0.0f, 0.0f});
    // Turned with the card, the back faces the viewer once the card is face down.
    back->transform().set_local_euler_angles({0.0f, 180.0f, 0.0f});
    engine::Image* back_img = back->add_component<engine::Image>();
    back_img->sprite = kit::Sprite(e, "card_back");
    // Touches have to land on the card's own image, which was made the target above, not on the
    // back lying within it.
    back_img->raycast_target = false;
    auto* bs = back->add_component<UIBackSideCardView>();
    bs->rect = &br;
    engine::Text* back_name = Label(e, back, "back_name", L::kBackNamePos, L::kBackNameSize, k2, L::kNameFont);
    // The minimum is worked out from the label's already scaled font size, not from kNameFont, so
    // small cards get a matching lower limit.
    bs->name = kit::Shrink(back_name, kit::MinSize(back_name->font_size));
    // The content's height follows the description's length; the text keeps
    // the whole text area of the back, centred on the content, since a
    // length says too little of the lines a Chinese or Japanese text takes.
    engine::Object* content = Part(e, back, "back_content", L::kBackTextPos, L::kBackTextSize, k2);
    bs->descr = Label(e, content, "back_descr", {0.0f, 0.0f}, L::kBackTextSize, k2, L::kDescrFont);
    bs->m_ContentRect = &engine::rect_of(*content);
    // Siblings draw in order, so as first child the back lies beneath the illustration and the
    // name, which were created before it.
    back->set_as_first_sibling();
    auto* detail = card->add_component<UIDetailCardView>();
    detail->rect = &engine::rect_of(*card);
    // One fade object is shared by the bestiary cards, so a change made to it through one card's
    // detail view shows for the others too.
    detail->fade = fade;
    detail->zoom_offset = L::kBestiaryZoomOffset;
    detail->m_BackSide = bs;
    v->m_DetailView = detail;
  }
}

// An arrow button: "<" or ">" as its caption.
void Arrow(engine::Engine& e, engine::Object* parent, const char* name, engine::Vec2 pos, bool next,
           std::function<void()> click) {
  engine::Button* b = kit::Btn(parent, name, pos, L::kCarouselArrowSize, "button", std::move(click));
  engine::Text* t = kit::Text(&b->object(), "caption", {0.0f, 0.0f}, L::kCarouselArrowSize, 36, engine::TextAnchor::middle_center,
                              L::kText, next ? ">" : "<");
  // The caption covers the whole button; it is kept out of raycasts so that presses reach the
  // button's own image.
  t->raycast_target = false;
  (void)e;
}

// One burst of `count` particles at time 0 with no steady emission. Speeds run from 0.4 of `speed`
// up to `speed`, so 700 gives 280 to 700, and the 180 degree spread sends particles in every
// direction. Unscaled time keeps the burst moving while the game's time is slowed or stopped.
engine::ParticleSettings Burst(engine::Color color, int count, float speed) {
  engine::ParticleSettings s;
  s.duration = 1.0f;
  s.looping = false;
  s.play_on_enable = false;
  s.use_unscaled_time = true;
  s.start_lifetime = engine::MinMax::between(0.5f, 1.0f);
  s.start_speed = engine::MinMax::between(speed * 0.4f, speed);
  s.start_size = engine::MinMax::between(10.0f, 26.0f);
  s.start_color = engine::MinMaxColor::constant(color);
  s.rate_over_time = 0.0f;
  s.bursts = {{0.0f, count}};
  s.direction = {0.0f, 1.0f, 0.0f};
  s.spread_angle = 180.0f;
  return s;
}

// The object is left inactive, and Burst() settings do not play on enable, so whoever shows the
// effect must both activate the object and start the system.
engine::ParticleSystem* Particles(engine::Engine& e, engine::Object* parent, const char* name, const engine::ParticleSettings& s) {
  engine::Object* o = engine::create_ui_object(e, name, parent);
  auto* p = o->add_component<engine::ParticleSystem>();
  p->set_settings(s);
  o->set_active(false);
  return p;
}

}  // namespace

// The scale comes from the width alone: a card half as wide as kCardSize gets k = 0.5, and its
// parts halve in width, height and offset. `size` should therefore keep the proportions of
// kCardSize, or the parts will not fit the background's height.
UICardView* build_card_view(engine::Engine& e, engine::Object* parent, const std::string& name, engine::Vec2 pos,
                            engine::Vec2 size, const std::string& background) {
  engine::Object* card = engine::create_ui_object(e, name, parent);
  auto& r = engine::rect_of(*card);
  r.set_size_delta(size);
  r.set_anchored_position(pos);
  const float k = size.x / L::kCardSize.x;
  auto* bg = card->add_component<engine::Image>();
  bg->sprite = e.resources().load_sprite("Bundles/UI/" + background);
  bg->raycast_target = false;
  auto* group = card->add_component<engine::CanvasGroup>();
  // Cards let touches through by default: the hand relies on its separate touch areas, and
  // CarouselCards turns raycasts back on for booster and bestiary cards.
  group->blocks_raycasts = false;
  auto* view = card->add_component<UICardView>();
  view->rect = &r;
  view->alpha_control = group;
  view->illustration = Part(e, card, "illustration", L::kIllustrationPos, L::kIllustrationSize, k)->add_component<engine::Image>();
  view->illustration->raycast_target = false;
  // The name is one line that shrinks; the description wraps and shrinks to its height.
  engine::Text* title = Label(e, card, "name", L::kNamePos, L::kNameSize, k, L::kNameFont);
  view->name = kit::Shrink(title, kit::MinSize(title->font_size));
  view->descr = kit::Wrap(Label(e, card, "descr", L::kDescrPos, L::kDescrSize, k, L::kDescrFont));
  return view;
}

void build_card_hand(engine::Engine& e, engine::Object* game_screen, engine::Canvas* canvas) {
  // The layer has to be defined before its number is looked up on the next line for the touch
  // areas.
  engine::define_layer(CardArmCotroller::kLayer);
  const int layer = engine::layer_from_name(CardArmCotroller::kLayer);
  engine::Object* root = kit::Ui(game_screen, "CardHand", {0.0f, 0.0f}, {0.0f, 0.0f});
  auto& rr = engine::rect_of(*root);
  rr.set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rr.set_size_delta({0.0f, 0.0f});
  // The binder stays active while the hand waits for the gate.
  auto* binder = kit::Ui(game_screen, "CardParts", {0.0f, 0.0f}, {0.0f, 0.0f})->add_component<CardPartsBinder>();
  // The binder sits on a sibling of the root, not below it; under the hidden root it would not be
  // updated and could never reveal the hand.
  binder->hand_root = root;

  engine::Object* hand = kit::Ui(root, "hand", L::kHandPos, {0.0f, 0.0f});
  // The touch areas first, so the cards draw over them.
  for (int i = 0; i < CardManager::kHandCap; ++i) {
    engine::Object* col = kit::Ui(hand, "HandCol_" + std::to_string(i), {0.0f, 0.0f}, L::kHandColSize);
    col->layer = layer;
    kit::Img(col, "white", L::kTouchArea);
    auto* box = col->add_component<engine::BoxCollider>();
    box->fit_rect = true;
    box->size = {1.0f, 1.0f, 4.0f};
    col->set_active(false);
    binder->hand_cols.emplace_back(&engine::rect_of(*col));
  }
  for (int i = 0; i < CardManager::kHandCap; ++i) {
    UICardView* v = build_card_view(e, hand, "HandCard_" + std::to_string(i), {0.0f, 0.0f}, L::kHandCardSize, "card_front");
    // Hand cards show only picture and name. The description object is switched off but kept,
    // since Retext() still writes to it.
    if (engine::Text* d = v->descr.get()) d->object().set_active(false);
    v->object().set_active(false);
    binder->hand_views.emplace_back(v);
  }
  binder->hand_canvas = canvas;

  engine::Button* deck = kit::Btn(root, "deck_btn", L::kDeckPos, L::kDeckSize, "deck_enable", [] {
    // The manager is looked up at each press, so the deck button may be built before it exists;
    // without a manager a press does nothing.
    if (CardManager* cards = Find<CardManager>()) cards->DrawToHand();
  });
  binder->deck_img = deck->object().get_component<engine::Image>();
  // The order, enabled picture first and disabled second, reaches the card manager's
  // deck_state_sprites unchanged, so keep it.
  binder->deck_sprites = {kit::Sprite(e, "deck_enable"), kit::Sprite(e, "deck_disable")};
  binder->deck_text = kit::Text(root, "L_deck_count", L::kDeckTextPos, L::kDeckTextSize, 22, engine::TextAnchor::middle_center,
                                L::kText);
  kit::Shrink(binder->deck_text.get(), 14);
  // Hidden until the start-up finds death-mark cards in the deck.
  binder->death_mark_count = kit::Text(&deck->object(), "L_death_mark_count", L::kDeathMarkCountPos, L::kDeathMarkCountSize, 22,
                                       engine::TextAnchor::middle_center, L::kText);
  binder->death_mark_count->object().set_active(false);
  engine::Text* timer = kit::Shrink(
      kit::Text(root, "L_deck_timer", L::kDeckTimerPos, L::kDeckTimerSize, 22, engine::TextAnchor::middle_center, L::kTextSecondary),
      14);
  // Registered now: the hand waits hidden for the gate.
  if (GUIManager* gui = Find<GUIManager>()) gui->RegisterLabel("L_deck_timer", timer);
  root->set_active(false);
}

// Creation order is drawing order here: strips and arrows come first, then the dimming, then the
// bestiary cards. Only the deck's carousel is returned; the bestiary reaches the battle manager
// through the binder added at the end.
CardCoverFlow* build_cards_panel(engine::Engine& e, engine::Object* panel) {
  // The dimming behind a zoomed bestiary card, over the rest of the panel.
  engine::Object* deck_strip = kit::Ui(panel, "DeckStrip", L::kDeckStripPos, L::kDeckStripSize);
  kit::Translate(kit::Text(panel, "deck_title", {0.0f, L::kDeckTitleY}, L::kStripTitleSize, 30, engine::TextAnchor::middle_center,
                           L::kText),
                 "cards_deck_title");
  auto* deck = panel->add_component<CardCoverFlow>();
  deck->touch_area = &engine::rect_of(*deck_strip);
  engine::Object* deck_cards = kit::Ui(deck_strip, "deck_cards", {0.0f, -240.0f}, {0.0f, 0.0f});
  CarouselCards(e, deck_cards, *deck, "DeckCard_", L::kCarouselCardSize, false, nullptr);
  engine::Text* count =
      kit::Text(panel, "L_cur_cards_count", L::kDeckCountPos, L::kDeckCountSize, 26, engine::TextAnchor::middle_center, L::kText);
  if (GUIManager* gui = Find<GUIManager>()) gui->RegisterLabel("L_cur_cards_count", count);
  // The arrow holds a checked reference rather than a bare pointer, so a press after the carousel
  // is gone does nothing.
  Arrow(e, deck_strip, "deck_prev", L::kCarouselPrevPos, false, [f = engine::Ref<CardCoverFlow>(deck)] {
    if (f) f->Preview();
  });
  Arrow(e, deck_strip, "deck_next", L::kCarouselNextPos, true, [f = engine::Ref<CardCoverFlow>(deck)] {
    if (f) f->Next();
  });
  deck->empty_text = kit::Translate(kit::Text(deck_strip, "deck_empty", {0.0f, 0.0f}, L::kEmptyTextSize, 24,
                                              engine::TextAnchor::middle_center, L::kTextSecondary),
                                    "cards_deck_empty");

  engine::Object* beast_strip = kit::Ui(panel, "BestiaryStrip", L::kBestiaryStripPos, L::kBestiaryStripSize);
  kit::Translate(kit::Text(panel, "bestiary_title", {0.0f, L::kBestiaryTitleY}, L::kStripTitleSize, 30,
                           engine::TextAnchor::middle_center, L::kText),
                 "cards_bestiary_title");
  engine::Object* beast_host = kit::Ui(panel, "BestiaryCarousel", {0.0f, 0.0f}, {0.0f, 0.0f});
  auto* beasts = beast_host->add_component<MonsterCardCoverFlow>();
  beasts->touch_area = &engine::rect_of(*beast_strip);
  Arrow(e, beast_strip, "bestiary_prev", L::kCarouselPrevPos, false, [f = engine::Ref<MonsterCardCoverFlow>(beasts)] {
    if (f) f->Preview();
  });
  Arrow(e, beast_strip, "bestiary_next", L::kCarouselNextPos, true, [f = engine::Ref<MonsterCardCoverFlow>(beasts)] {
    if (f) f->Next();
  });
  beasts->empty_text = kit::Translate(kit::Text(beast_strip, "bestiary_empty", {0.0f, 0.0f}, L::kEmptyTextSize, 24,
                                                engine::TextAnchor::middle_center, L::kTextSecondary),
                                      "cards_bestiary_empty");
  engine::Object* fade = kit::Ui(panel, "bestiary_fade", {0.0f, 0.0f}, {750.0f, 1334.0f});
  // The dimming is only a picture: as a raycast target it would swallow touches meant for the
  // strips and arrows under it.
  kit::Img(fade, "white", L::kFade)->raycast_target = false;
  fade->set_active(false);
  // The cards hang on the panel, not in their strip, because inside the strip they would be drawn
  // beneath the dimming. The position therefore repeats the strip's own, 43 units lower: a strip
  // at y = 100 puts the cards at y = 57.
  engine::Object* beast_cards = kit::Ui(panel, "bestiary_cards", {L::kBestiaryStripPos.x, L::kBestiaryStripPos.y - 43.0f}, {0.0f, 0.0f});
  CarouselCards(e, beast_cards, *beasts, "BestiaryCard_", L::kCarouselCardSize, true, fade);
  // The panel hands the bestiary to the battle manager.
  auto* binder = panel->add_component<CardPartsBinder>();
  binder->bestiary = beasts;
  return deck;
}

// The carousel's container is created after the pack, so the cards are drawn over it. The
// container and the whole booster both start inactive, and both must be activated before the cards
// can be seen.
BoosterEffect* build_booster(engine::Engine& e, engine::Object* layer) {
  engine::Object* booster = kit::Ui(layer, "booster", {0.0f, 0.0f}, {750.0f, 1334.0f});
  auto* be = booster->add_component<BoosterEffect>();
  engine::Object* pack = kit::Ui(booster, "booster_pack", {0.0f, 40.0f}, L::kBoosterSize);
  for (int i = 0; i < 3; ++i) {
    engine::Image* m = kit::Picture(pack, "booster_middle_" + std::to_string(i), L::kMiddlePos[i], L::kMiddleSize, "booster_middle");
    be->middle_objs.emplace_back(&m->object());
  }
  for (size_t i = 0; i < be->angles.size(); ++i) {
    engine::Image* a = kit::Picture(pack, "booster_corner_" + std::to_string(i), {0.0f, 0.0f}, L::kCornerSize, "booster_corner");
    // One drawing, turned to each corner.
    static constexpr float kTurn[4] = {0.0f, 90.0f, -90.0f, 180.0f};
    // kTurn holds four angles, so be->angles must not grow past four entries without a turn for
    // each new one.
    a->object().transform().set_local_euler_angles({0.0f, 0.0f, kTurn[i]});
    be->angles[i] = &a->object();
  }
  for (size_t i = 0; i < be->chains.size(); ++i) {
    engine::Image* c = kit::Picture(pack, "booster_chain_" + std::to_string(i), {0.0f, 0.0f}, L::kChainSize, "booster_chain");
    // Even chains lean one way and odd ones the other: chain 0 is turned by 35 degrees and chain 1
    // by -35, so neighbours cross.
    c->object().transform().set_local_euler_angles({0.0f, 0.0f, (i % 2 == 0) ? 35.0f : -35.0f});
    be->chains[i] = &c->object();
  }
  // The boom is a child of the pack and moves or hides with it, while the glow below hangs on the
  // booster itself and can outlast the pack.
  be->boom_effect = Particles(e, pack, "booster_boom", Burst({1.0f, 0.84f, 0.31f, 1.0f}, 80, 700.0f));
  be->booster_last_effect = Particles(e, booster, "booster_glow", Burst({0.67f, 0.28f, 0.74f, 1.0f}, 40, 300.0f));
  engine::Object* bc = kit::Ui(booster, "booster_conteiner", L::kBoosterCarouselPos, {750.0f, 600.0f});
  auto* flow = bc->add_component<BoosterCardCoverFlow>();
  // The swipe area is the full 750 x 600 container, so a swipe may also begin beside the cards.
  flow->touch_area = &engine::rect_of(*bc);
  CarouselCards(e, bc, *flow, "BoosterCard_", L::kBoosterCardSize, false, nullptr);
  bc->set_active(false);
  be->booster_conteiner = bc;
  booster->set_active(false);
  return be;
}

// The cards' developer door: the gate opens for this run (never saved), and a
// booster opens so there are cards to draw.
void build_card_developer_items(DeveloperRow& row) {
  row.AddButton("dev_open_cards", "dev_open_cards", [] {
    CardManager* cards = CardManager::Instance();
    if (!cards) return;
    // Reached only with a card manager present; without one the press returns early and drops no
    // booster either.
    cards->OpenGateForDeveloper();
    if (VFXManager* vfx = Find<VFXManager>()) vfx->Drop(DROPVFX::Booster, "");
  }, 150.0f);
}

}  // namespace scenes
