// The giftstone parts of the interface: sign-slot sockets, the list with its
// row template, the detail screen and the extraction prompt. Places and sizes
// come from scenes/layout/giftstones.h.
#include "scenes/giftstone_screens.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/text.h"
#include "game/core/LanguageSystem.h"
#include "game/giftstones/GUITalentsScreen.h"
#include "game/giftstones/TalentViews.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/ProgressBarControl.h"
#include "scenes/layout/giftstones.h"
#include "scenes/layout/palette.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Object;
using engine::TextAnchor;
using engine::Vec2;
namespace L = layout::giftstones;
namespace pal = layout::palette;

// Builds the giftstone interface in code as trees of UI objects. Small helpers make rects,
// pictures, texts, buttons and bars; StoneBody assembles what a list row and the view of the set
// stone have in common. The list and detail builders collect references in GiftstoneUiParts, and
// hand_giftstone_parts then files them by index in the tuner's lists, so it has to run after them.
// The sockets go straight into TalentsSystem instead, and the prompt hands nothing on. Button
// handlers look up the singletons at click time or go through a tested reference to their view.
constexpr int kParamFont = 20;
constexpr int kCaptionFont = 22;

engine::SpritePtr Sprite(engine::Engine& e, const std::string& name) { return e.resources().load_sprite("Bundles/UI/" + name); }

// The anchors stay as create_ui_object leaves them; callers that need others set them on the
// returned object afterwards.
Object* Ui(Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
  Object* o = engine::create_ui_object(parent->engine(), name, parent);
  auto& r = engine::rect_of(*o);
  r.set_size_delta(size);
  r.set_anchored_position(pos);
  return o;
}

// An empty sprite name leaves the sprite unset, for pictures filled in later or a plain coloured
// surface. With `sliced` false the image type is not touched, so a caller may still choose
// another, as Bar does.
engine::Image* Img(Object* o, const std::string& sprite, Color color = {1, 1, 1, 1}, bool sliced = false) {
  auto* img = o->add_component<engine::Image>();
  if (!sprite.empty()) img->sprite = Sprite(o->engine(), sprite);
  img->color = color;
  if (sliced) img->type = engine::ImageType::sliced;
  return img;
}

// The picture is taken out of raycasts, so one lying on a button, such as a socket's stone or a
// price icon, does not catch the click meant for the button.
engine::Image* Picture(Object* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite,
                       Color color = {1, 1, 1, 1}, bool sliced = false) {
  engine::Image* img = Img(Ui(parent, name, pos, size), sprite, color, sliced);
  img->raycast_target = false;
  return img;
}

engine::Text* Text(Object* parent, const std::string& name, Vec2 pos, Vec2 size, int font, TextAnchor align, Color color,
                   const std::string& text = "") {
  auto* t = Ui(parent, name, pos, size)->add_component<engine::Text>();
  // The size has to be set before the shrink step below, which reads it back to work out the
  // smallest size allowed.
  t->font_size = font;
  t->alignment = align;
  t->color = color;
  t->text = text;
  t->vertical_overflow = engine::VerticalOverflow::overflow;
  // One line that shrinks rather than leave its rect (sentences wrap: kit::Wrap).
  kit::Shrink(t, kit::MinSize(t->font_size));
  return t;
}

// Label and bar ids ("L_…", "PB_…") register under their names.
void Register(Object* o, GiftstoneUiParts& parts) {
  // The list kept here ends up in the tuner's first_register_objs, so an object that skips this
  // step is not handed over for registration.
  o->add_component<UIRegistrator>();
  parts.registered.push_back(o);
}

// The text starts empty and is reached through its id. Ids therefore must not repeat, which is why
// the cost label of a twin button gets the suffix "_d".
engine::Text* Label(Object* parent, const std::string& name, Vec2 pos, Vec2 size, int font, TextAnchor align, Color color,
                    GiftstoneUiParts& parts) {
  engine::Text* t = Text(parent, name, pos, size, font, align, color);
  Register(&t->object(), parts);
  return t;
}

// The text follows the language in use.
engine::Text* Translate(engine::Text* t, const std::string& key) {
  auto* item = t->object().add_component<TranslateItem>();
  item->obj_to_translate = t;
  item->key_name = key;
  return t;
}

// Just the two plain button sprites are sliced to fit any size; others, such as "gift_socket", are
// drawn whole. An empty `click` adds no listener.
engine::Button* Btn(Object* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite,
                    std::function<void()> click) {
  Object* o = Ui(parent, name, pos, size);
  Img(o, sprite, {1, 1, 1, 1}, sprite == "button" || sprite == "button_accent");
  auto* b = o->add_component<engine::Button>();
  if (click) b->on_click.add_listener(std::move(click));
  return b;
}

// A button with a caption: the text of `key` when given, else filled by code.
engine::Text* Caption(engine::Button* b, const std::string& key, int font = kCaptionFont) {
  // The caption takes the button's own size, so a long word shrinks to fit inside the button. With
  // an empty key no TranslateItem is added, and the caller has to keep the returned text to fill
  // it.
  Object* o = &b->object();
  engine::Text* t = Text(o, "caption", {0, 0}, engine::rect_of(*o).size_delta(), font, TextAnchor::middle_center, pal::kText);
  if (!key.empty()) Translate(t, key);
  return t;
}

// A two-layer bar: the trailing layer behind the leading one, in a paler colour.
ProgressBarControl* Bar(Object* parent, const std::string& name, Vec2 pos, Vec2 size, Color color, bool with_label) {
  // The outer object carries the background and the ProgressBarControl; each layer is a child
  // stretched over it with a PBControl of its own.
  Object* o = Ui(parent, name, pos, size);
  Img(o, "bar_back", {1, 1, 1, 1}, true)->raycast_target = false;
  auto layer = [&](const char* n, Color c) {
    Object* l = engine::create_ui_object(o->engine(), n, o);
    engine::rect_of(*l).stretch_to_parent();
    engine::Image* img = Img(l, "bar_fill", c);
    // The filled type replaces the one Img left, so a layer can be shown in part from one side
    // instead of being resized.
    img->type = engine::ImageType::filled;
    img->fill_method = engine::FillMethod::horizontal;
    img->raycast_target = false;
    auto* pb = l->add_component<PBControl>();
    pb->type = 0;
    pb->foreground_image = img;
    return pb;
  };
  // The trail is made first because later siblings draw over earlier ones; made after the lead, it
  // would cover it.
  PBControl* trail = layer("trail", {1.0f, 1.0f, 1.0f, 0.55f});
  PBControl* lead = layer("lead", color);
  auto* bar = o->add_component<ProgressBarControl>();
  // The order matters to the control: foreground_1 is the coloured leading layer, foreground_2 the
  // pale one behind it.
  bar->foreground_1 = lead;
  bar->foreground_2 = trail;
  if (with_label) {
    // Bars at least 26 high take the small palette font and lower ones size 16. The outline keeps
    // the text readable over both filled and empty parts.
    engine::Text* t = Text(o, "label", {0, 0}, size, size.y >= 26.0f ? pal::kSmall : 16, TextAnchor::middle_center, pal::kText);
    t->effect = engine::TextEffect::outline;
    bar->label = t;
  }
  return bar;
}

// Both singletons are fetched anew on each call and may be null, so callers test the result before
// using it.
NavigationManager* Nav() { return NavigationManager::Instance(); }
TalentsSystem* Talents() { return TalentsSystem::Instance(); }

// The parts a stone's view shows: picture, title, level, the two bars with
// the strength bar's caption, the broken mark and the bonus rows' holder.
struct StoneParts {
  engine::Image* img = nullptr;
  engine::Text* title = nullptr;
  engine::Text* lvl = nullptr;
  ProgressBarControl* exp = nullptr;
  ProgressBarControl* strength = nullptr;
  // Child of the strength bar, so hiding the bar hides this caption too.
  engine::Text* durability = nullptr;
  // Shares its position with the strength bar and starts hidden.
  engine::Text* broken = nullptr;
  // Empty holder; bonus rows are made under it from the view's row template.
  engine::RectTransform* params = nullptr;
};

// Positions and the picture's size come from the caller, while the level, title, bars and holder
// have the same sizes in both uses. Nothing is wired here: the caller copies the returned pointers
// into its own view component.
StoneParts StoneBody(Object* card, Vec2 img_pos, Vec2 img_size, Vec2 lvl_pos, Vec2 title_pos, Vec2 exp_pos,
                     Vec2 strength_pos, Vec2 params_pos) {
  StoneParts s;
  s.img = Picture(card, "img", img_pos, img_size, "");
  s.lvl = Text(card, "lvl", lvl_pos, L::kLvlSize, pal::kSmall, TextAnchor::middle_center, pal::kTextSecondary);
  s.title = Text(card, "name", title_pos, L::kTitleSize, 26, TextAnchor::middle_left, pal::kText);
  s.exp = Bar(card, "pb_exp", exp_pos, L::kBarSize, pal::kExp, false);
  s.strength = Bar(card, "pb_strength", strength_pos, L::kBarSize, pal::kStamina, false);
  // The rect is as large as the bar but moved 6 to the right, which gives the left-aligned text a
  // small margin from the bar's edge.
  s.durability = Text(&s.strength->object(), "caption", {6.0f, 0.0f}, L::kBarSize, 15, TextAnchor::middle_left, pal::kText);
  s.durability->effect = engine::TextEffect::outline;
  s.broken = Text(card, "broken", strength_pos, {L::kBarSize.x, 26.0f}, pal::kSmall, TextAnchor::middle_left, pal::kHp);
  // A stone therefore starts out looking whole; the view receives this object as broken_label to
  // switch it on.
  s.broken->object().set_active(false);
  s.params = &engine::rect_of(*Ui(card, "params", params_pos, L::kParamsSize));
  return s;
}

}  // namespace

// ----- templates -----

engine::Object* gift_param_row_template(engine::Engine& e, engine::Object* parent) {
  Object* o = engine::create_ui_object(e, "param_row", parent);
  auto& r = engine::rect_of(*o);
  // The anchors span the whole parent, so the row's size follows the holder it is put in.
  r.set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
  auto* row = o->add_component<GiftParamRow>();
  row->rect = &r;
  // Pins a text to the row's top left (x_anchor 0) or top right (x_anchor 1). The pivot takes the
  // same x, so the text grows inward from that edge, and its vertical middle lies 20 below the
  // top. This overrides the position passed to Text, which is why the calls pass an empty one.
  auto top = [](engine::Text* t, float x_anchor) {
    auto& tr = t->rect_transform();
    tr.set_anchors({x_anchor, 1.0f}, {x_anchor, 1.0f});
    tr.set_pivot({x_anchor, 0.5f});
    tr.set_anchored_position({0.0f, -20.0f});
    return t;
  };
  row->name = top(Text(o, "name", {}, L::kParamNameSize, kParamFont, TextAnchor::middle_left, pal::kTextSecondary), 0.0f);
  engine::Text* val = top(Text(o, "val", {}, L::kParamValueSize, kParamFont, TextAnchor::middle_right, pal::kText), 1.0f);
  // Moves the value 26 in from the right edge to leave room for the element icon: the icon is 22
  // wide and flush with the edge, so a gap of 4 remains.
  val->rect_transform().set_anchored_position({-26.0f, -20.0f});
  row->val = val;
  row->val_rect = &val->rect_transform();
  engine::Image* icon = Picture(o, "icon", {}, {22.0f, 22.0f}, "");
  auto& ir = icon->rect_transform();
  ir.set_anchors({1.0f, 1.0f}, {1.0f, 1.0f});
  ir.set_pivot({1.0f, 0.5f});
  ir.set_anchored_position({0.0f, -20.0f});
  // Hidden and without a sprite at first, so a row for a bonus with no element shows just its name
  // and value.
  icon->object().set_active(false);
  row->element_icon = icon;
  return o;
}

// Serves as a template: the list calls it to make a row under the parent it gives. The root
// carries the TalentView, and the visible card is a child, so the card keeps its own place and
// size within whatever rect the list gives the row.
engine::Object* giftstone_row_template(engine::Engine& e, engine::Object* parent) {
  Object* o = engine::create_ui_object(e, "TalentRow", parent);
  auto& r = engine::rect_of(*o);
  // The list places rows by their offsets from the column's top edge.
  r.set_anchors({0.0f, 1.0f}, {1.0f, 1.0f});
  auto* view = o->add_component<TalentView>();
  view->rect = &r;
  // The button handlers hold this reference rather than a raw pointer and test it before calling
  // into the view.
  engine::Ref<TalentView> self = view;

  Object* card = Ui(o, "card", L::kCardPos, L::kCardSize);
  // 96/255 is about 38 percent opacity, so the background behind the list shows through the card.
  view->bg = Img(card, "panel", {1.0f, 1.0f, 1.0f, 96.0f / 255.0f}, true);
  // Img leaves raycasts on, so they are switched off here to let pointer input pass the card's
  // background.
  view->bg->raycast_target = false;
  engine::Image* border = Picture(card, "border", {0, 0}, L::kCardSize, "gift_row_border", {1, 1, 1, 1}, true);
  border->object().set_active(false);
  // The view gets the object, not the image, because the border is switched on and off as a whole.
  view->border = &border->object();

  const StoneParts s = StoneBody(card, L::kImgPos, L::kImgSize, L::kLvlPos, L::kTitlePos, L::kExpPos, L::kStrengthPos,
                                 L::kParamsPos);
  view->img = s.img;
  view->text_name = s.title;
  view->lvl = s.lvl;
  view->pb_exp = s.exp;
  view->pb_strength = s.strength;
  view->params_conteiner = s.params;
  // The function itself is the template, so the view can make as many bonus rows under
  // params_conteiner as a stone needs.
  view->param_row_prefab = gift_param_row_template;
  view->broken_label = &s.broken->object();

  engine::Button* insert = Btn(card, "insert", L::kInsertPos, L::kInsertSize, "button_accent", [self] {
    if (self) self->Insert();
  });
  engine::Button* extract = Btn(card, "extract", L::kInsertPos, L::kInsertSize, "button", [self] {
    if (self) self->Extract();
  });
  // Insert and extract share one position and size, so just one of them may be active at a time; a
  // new row begins with insert.
  extract->object().set_active(false);
  // Made before the "more" button at the same position, so that it draws behind the button and
  // shows as a halo around it.
  engine::Image* glow = Picture(card, "more_glow", L::kMorePos, L::kMoreGlowSize, "tab_highlight", pal::kShock);
  view->btn_more_glow = &glow->object();
  engine::Button* more = Btn(card, "more", L::kMorePos, L::kMoreSize, "button", [self] {
    if (self) self->OpenDetails();
  });
  view->btn_insert = &insert->object();
  view->btn_extract = &extract->object();
  // "more_up", "insert", "extract", "broken", "gift_durability": filled by Init.
  view->text_to_translate = {Caption(more, ""), Caption(insert, ""), Caption(extract, ""), s.broken, s.durability};
  return o;
}

// ----- the sign slots -----

void build_sign_sockets(const std::array<engine::Object*, 3>& sign_views) {
  TalentsSystem* talents = Talents();
  // Sockets and icons are stored in TalentsSystem, so it must exist before this runs; without it
  // nothing is built.
  if (!talents) return;
  engine::Engine& e = engine::Engine::current();
  for (int sign = 0; sign < 3; ++sign)
    talents->sign_indicators[static_cast<size_t>(sign)] = Sprite(e, "sign_indicator_" + std::to_string(sign));
  // The position in this array is the index in mini_icons: 0 fire, 1 ice, 2 poison, 3 shock.
  // Reordering the names would put the wrong icon on an element.
  const char* kIcons[4] = {"mini_fire", "mini_ice", "mini_poison", "mini_shock"};
  for (size_t k = 0; k < 4; ++k) talents->mini_icons[k] = Sprite(e, kIcons[k]);

  for (int s = 0; s < TalentsSystem::kSignSlots; ++s) {
    Object* view = sign_views[static_cast<size_t>(TalentsSystem::SignOfSlot(s))];
    // A missing sign view skips its slots alone; their entries in slots_images are left as they
    // were.
    if (!view) continue;
    // The socket sits where the detail screen's marker points for its slot.
    const float a = GUITalentDetailScreen::MarkerOf(s).rotation * std::numbers::pi_v<float> / 180.0f;
    // An angle of 0 gives (0, radius), straight above the centre, and 90 degrees gives (-radius,
    // 0), to the left. Positive angles thus run counterclockwise, like a UI rotation, and the
    // marker and socket agree.
    const Vec2 at{-L::kSocketRadius * std::sin(a), L::kSocketRadius * std::cos(a)};
    // The slot number is captured by value, so each socket opens the list for its own slot and not
    // for the loop's last one.
    engine::Button* socket = Btn(view, "sign_slot_" + std::to_string(s), at, L::kSocketSize, "gift_socket",
                                 [s] {
                                   if (NavigationManager* nav = Nav()) nav->OpenTalentList(s);
                                 });
    engine::Image* stone = Picture(&socket->object(), "stone", {0, 0}, L::kSocketStoneSize, "");
    stone->object().set_active(false);
    // Stored by slot, not by sign, so TalentsSystem can fill in and show the stone of a single
    // slot. Until then the socket looks empty.
    talents->slots_images[static_cast<size_t>(s)] = stone;
  }
}

// ----- the list -----

void build_giftstone_list(engine::Object* content, GiftstoneUiParts& parts) {
  // Without content the parts stay unset, the row template included.
  if (!content) return;
  parts.row_template = giftstone_row_template;

  // The stone set in the edited slot, above the list.
  Object* set = Ui(content, "TalentSetStone", L::kSetViewPos, L::kSetViewSize);
  // Unlike a list row, this view exists once, and its texts get fixed translation keys right here
  // instead of being passed to the view for filling.
  auto* view = set->add_component<ActiveTalentView>();
  engine::Ref<ActiveTalentView> self = view;
  Picture(set, "bg", {0, 0}, L::kSetCardSize, "panel", {1, 1, 1, 1}, true);
  // No reference to this border is kept, so it shows whenever the view does.
  Picture(set, "border", {0, 0}, L::kSetCardSize, "gift_row_border", {1, 1, 1, 1}, true);
  Translate(Text(set, "caption", L::kSetCaptionPos, L::kSetCaptionSize, pal::kSmall, TextAnchor::middle_center,
                 pal::kTextSecondary),
            "gift_in_slot");
  const StoneParts s = StoneBody(set, L::kSetImgPos, L::kSetImgSize, L::kSetLvlPos, L::kSetTitlePos, L::kSetExpPos,
                                 L::kSetStrengthPos, L::kSetParamsPos);
  view->img = s.img;
  view->text_name = s.title;
  view->lvl = s.lvl;
  view->pb_exp = s.exp;
  view->pb_strength = s.strength;
  view->params_conteiner = s.params;
  view->param_row_prefab = gift_param_row_template;
  view->broken_label = &s.broken->object();
  Translate(s.broken, "broken");
  Translate(s.durability, "gift_durability");
  Caption(Btn(set, "extract", L::kSetExtractPos, L::kInsertSize, "button",
              [self] {
                if (self) self->Extract();
              }),
          "extract");
  Caption(Btn(set, "more", L::kSetMorePos, L::kMoreSize, "button",
              [self] {
                if (self) self->OpenDetails();
              }),
          "more_up");
  // Hidden after it is fully wired; the rect handed over below is what lets the list show it when
  // the slot holds a stone.
  set->set_active(false);
  parts.set_stone_view = &engine::rect_of(*set);

  // The list area: the scroll view's viewport, below the title (and the set stone).
  Object* area = engine::create_ui_object(content->engine(), "TalentListArea", content);
  auto& ar = engine::rect_of(*area);
  ar.set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
  ar.set_offset_min({0.0f, 0.0f});
  // The sides and bottom are flush with the content and the top is 200 lower: in a content 1000
  // high the area is 800 high.
  ar.set_offset_max({0.0f, -200.0f});
  // Clips rows that scroll past the edges of the area.
  area->add_component<engine::RectMask>();
  // A transparent image takes the drags that scroll the column.
  Img(area, "", {1, 1, 1, 0});
  auto* scroll = area->add_component<engine::ScrollRect>();
  Object* column = engine::create_ui_object(content->engine(), "TalentColumn", area);
  auto& cr = engine::rect_of(*column);
  cr.set_anchors({0.5f, 1.0f}, {0.5f, 1.0f});
  cr.set_pivot({0.5f, 0.5f});
  cr.set_size_delta({GUITalentsScreen::kColumnWidth, 100.0f});
  // The pivot is in the column's middle, so its y must be minus half its height for the top edges
  // to meet: height 100 gives -50, height 400 would need -200. Code that resizes the column has to
  // move it as well.
  cr.set_anchored_position({0.0f, -50.0f});
  scroll->content = &cr;
  scroll->viewport = &ar;
  parts.list_area = &ar;
  parts.column = &cr;
}

// ----- the detail screen -----

void build_giftstone_details(engine::Object* content, GiftstoneUiParts& parts) {
  if (!content) return;
  engine::Engine& e = content->engine();
  // Thirteen places, 0 to 12, are filled by fixed index and not in order of creation. The indices
  // are a contract with the readers of the tuner's other_objs, and `put` does not grow the vector,
  // so a new part needs a larger count here.
  parts.detail_objs.assign(13, {});
  auto put = [&](size_t k, Object* o) { parts.detail_objs[k] = o; };

  engine::Image* sign = Picture(content, "TalentDetSign", L::kSignPos, L::kSignSize, "sign_attack");
  put(12, &sign->object());
  // The marker turns about the sign's centre, which its pivot puts on kSignPos.
  engine::Image* marker = Picture(content, "TalentDetMarker", L::kSignPos, {100, 100}, "sign_indicator_0");
  // Replaces the 100 by 100 given above with the sprite's own size.
  marker->set_native_size();
  put(1, &marker->object());
  put(0, &Picture(content, "TalentDetStone", L::kStonePos, L::kStoneSize, "")->object());
  // Without a GUIManager just the three sign pictures are skipped. Their order, attack, defend,
  // magic, is the order of the sign numbers.
  if (GUIManager* gui = GUIManager::Instance())
    gui->tal_det_screen.sign_pictures = {Sprite(e, "sign_attack"), Sprite(e, "sign_defend"), Sprite(e, "sign_magic")};

  Label(content, "L_tl_det_talent_name", L::kDetTitlePos, L::kDetTitleSize, 32, TextAnchor::middle_center, pal::kText, parts);
  Label(content, "L_tal_det_rarity", L::kDetRarityPos, L::kDetLineSize, pal::kSmall, TextAnchor::middle_center,
        pal::kTextSecondary, parts);
  // Caption and value use the same rect, one aligned left and the other right, so they read as one
  // line. Only the value is registered, since the caption is handled by its translation key.
  auto pair = [&](Vec2 pos, const char* key, const char* id) {
    Translate(Text(content, std::string("caption_") + key, pos, L::kDetPairSize, pal::kBody, TextAnchor::middle_left,
                   pal::kTextSecondary),
              key);
    Label(content, id, pos, L::kDetPairSize, pal::kBody, TextAnchor::middle_right, pal::kText, parts);
  };
  pair(L::kDetStrengthPos, "gift_strength", "L_tal_det_strength");
  pair(L::kDetLevelPos, "gift_level", "L_tal_det_level");
  ProgressBarControl* exp = Bar(content, "PB_det_tal_exp", L::kDetExpPos, L::kDetExpSize, pal::kExp, true);
  // Bar does not register anything itself, so the bar's object is registered here under its own
  // name.
  Register(&exp->object(), parts);

  Object* params = Ui(content, "TalentDetParams", L::kDetParamsPos, L::kDetParamsSize);
  put(3, params);
  Object* holder = Ui(content, "TalentDetParamTemplate", {0, 0}, {0, 0});
  // The list of detail parts holds objects, not templates, so the row function travels inside a
  // component on an inactive, empty object.
  holder->add_component<GiftParamRowTemplate>()->make = gift_param_row_template;
  holder->set_active(false);
  put(4, holder);

  Label(content, "L_tl_det_dust", L::kDetDustPos, L::kDetPurseSize, pal::kBody, TextAnchor::middle_center, pal::kText, parts);
  Label(content, "L_tl_det_essence", L::kDetEssencePos, L::kDetPurseSize, pal::kBody, TextAnchor::middle_center, pal::kText,
        parts);

  // Each action has an affordable button and an unaffordable twin on the
  // same place; both call the action (the twin's refusal opens the alert).
  struct Action {
    const char* name;
    const char* caption;
    const char* icon;
    const char* cost;
    // Called on the TalentsSystem found at click time, so the table needs no instance when the
    // screen is built.
    void (TalentsSystem::*op)();
  };
  const Action kActions[3] = {
      {"TalentDetUpgrade", "gift_upgrade", "icon_dust", "L_gift_det_upgrade_cost", &TalentsSystem::UpgradeTalent},
      {"TalentDetRepair", "gift_repair", "icon_dust", "L_gift_det_repair_cost", &TalentsSystem::RepairTalent},
      {"TalentDetRepairFull", "gift_repair_full", "icon_essence", "L_gift_det_repair_cost2", &TalentsSystem::RepairTalent2},
  };
  for (size_t k = 0; k < 3; ++k) {
    const Action& a = kActions[k];
    // The second pass adds "No" to the button's name and "_d" to the cost id: TalentDetRepair
    // shows L_gift_det_repair_cost, TalentDetRepairNo shows L_gift_det_repair_cost_d.
    for (int twin = 0; twin < 2; ++twin) {
      const Vec2 pos{0.0f, L::kPriceRowY[k]};
      // The handler copies the member pointer out of the table; a reference to the table entry
      // would dangle, because the array ends with this function.
      engine::Button* b = Btn(content, std::string(a.name) + (twin ? "No" : ""), pos, L::kPriceSize,
                              twin ? "button" : "button_accent", [op = a.op] {
                                if (TalentsSystem* t = Talents()) (t->*op)();
                              });
      Object* bo = &b->object();
      const Color text = twin ? pal::kTextSecondary : pal::kText;
      Translate(Text(bo, "caption", L::kPriceCaptionPos, L::kPriceCaptionSize, pal::kBody, TextAnchor::middle_left, text),
                a.caption);
      Picture(bo, "icon", L::kPriceIconPos, L::kPriceIconSize, a.icon, {1, 1, 1, twin ? 0.5f : 1.0f});
      Label(bo, std::string(a.cost) + (twin ? "_d" : ""), L::kPriceCostPos, L::kPriceCostSize, pal::kBody,
            TextAnchor::middle_right, twin ? pal::kHp : pal::kText, parts);
      // The affordable button is the one visible at first; both lie on the same place, so they
      // must not be active together.
      if (twin) bo->set_active(false);
      // The pairs fill places 6 to 11: for repair (k = 1) the button goes to 8 and its twin to 9.
      put(6 + 2 * k + static_cast<size_t>(twin), bo);
    }
  }

  // Made before the insert button so that it lies behind it, and kept hidden until it is wanted.
  engine::Image* glow = Picture(content, "TalentDetInsertGlow", L::kDetInsertPos, L::kDetInsertGlowSize, "tab_highlight",
                                pal::kShock);
  glow->object().set_active(false);
  put(5, &glow->object());
  engine::Button* insert = Btn(content, "TalentDetInsert", L::kDetInsertPos, L::kDetInsertSize, "button_accent", [] {
    if (TalentsSystem* t = Talents()) t->InsertCurrentTalentFromDetailsScreen();
  });
  Caption(insert, "insert", pal::kBody);
  put(2, &insert->object());
}

// ----- the extraction prompt -----

void build_extract_prompt(engine::Object* window) {
  if (!window) return;
  engine::Text* msg =
      Text(window, "msg", L::kPromptTextPos, L::kPromptTextSize, pal::kBody, TextAnchor::middle_center, pal::kText);
  // Text has just set the message up as one shrinking line; this has to come after it to let the
  // sentence break into several.
  kit::Wrap(msg);
  Translate(msg, "extract_descr");
  Caption(Btn(window, "confirm", L::kPromptConfirmPos, L::kPromptButtonSize, "button_accent",
              [] {
                if (TalentsSystem* t = Talents()) t->ExtractTalent();
              }),
          "extract", pal::kBody);
  // Cancel closes the window and does not touch TalentsSystem, so the stone stays in its slot.
  Caption(Btn(window, "cancel", L::kPromptCancelPos, L::kPromptButtonSize, "button",
              [] { FrameServices::Current().CloseWindow(); }),
          "btn_cancel", pal::kBody);
}

// ----- handing over -----

void hand_giftstone_parts(const GiftstoneUiParts& parts, UITuner& tuner) {
  // Grows the list just far enough for index k and leaves existing entries alone: an empty list
  // with k = 1 gets two entries, the first one default. The returned reference is used at once,
  // since a later resize could invalidate it.
  auto at = [](auto& list, size_t k) -> auto& {
    if (list.size() <= k) list.resize(k + 1);
    return list[k];
  };
  at(tuner.prefabs, 1) = parts.row_template;
  at(tuner.conteiners, 1) = parts.list_area;
  at(tuner.conteiners, 2) = parts.set_stone_view;
  at(tuner.scroll_views, 0) = parts.column;
  // Empty places are passed over, so they neither clear an entry the tuner already has nor
  // lengthen its list.
  for (size_t k = 0; k < parts.detail_objs.size(); ++k)
    if (parts.detail_objs[k]) at(tuner.other_objs, k) = parts.detail_objs[k];
  // This appends, while the entries above are overwritten, so handing over the same parts twice
  // would list the labels twice.
  tuner.first_register_objs.insert(tuner.first_register_objs.end(), parts.registered.begin(), parts.registered.end());
}

}  // namespace scenes
