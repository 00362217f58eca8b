// "IntroMap": the intro (the wisp rising from the land through the clouds,
// the sky turning blue, four lines of text) and the map it leads to (routes
// drawn point by point, two stars, the camera's flight over it), and a tap on
// the finished map that loads "Game". A skip button ("IntroTap") loads "Game"
// at once for a player who has seen it before.
//
// One camera plays both: it watches the wisp, flies up to the map when the
// wisp's second phase ends, and after the map's own flight takes the drag.
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/line_renderer.h"
#include "engine/material.h"
#include "engine/particles.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "game/core/Managers.h"
#include "game/core/MySceneManager.h"
#include "game/tutorial/CameraControl.h"
#include "game/tutorial/IntroLanguage.h"
#include "game/tutorial/IntroManager.h"
#include "game/tutorial/MapLineManager.h"
#include "game/tutorial/MapPrompt.h"
#include "game/tutorial/WayPoints.h"
#include "platform/random.h"
#include "scenes/layout/intro_map.h"
#include "scenes/scene_parts.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
namespace L = layout::intro_map;

// Builds the objects of the intro and of the map that follows it, and wires them into the
// components that play them. The builders share a World, which puts objects on one layer, the only
// one the camera draws; the interface lies on a canvas of its own. The camera and managers come
// first, because later steps store their pointers or fill their fields. Much of the scene starts
// transparent, inactive or not playing, and is left for IntroManager, MapLineManager, TextSequence
// and MapPrompt to bring in.
constexpr const char* kIntroLayer = "Intro";

// What the builders below share: the engine and the world's layer.
struct World {
  // Held by reference, so a World must not outlive the engine; it is a short-lived helper for the
  // time of building.
  engine::Engine& e;
  // The layer's index, not a mask; the camera shifts a bit by it to get its mask.
  int layer;

  engine::SpritePtr Sprite(const std::string& name) const { return e.resources().load_sprite("Bundles/Intro/" + name); }

  // A null parent makes a root object. The layer is set on each object separately, children too,
  // since the camera's mask leaves out objects on other layers.
  Object* Child(Object* parent, const std::string& name) const {
    Object* o = e.create_object(name, parent);
    o->layer = layer;
    return o;
  }

  // An alpha of 0 makes a picture that is present but invisible, ready to be faded in. Which
  // picture covers which is decided by `order`.
  engine::SpriteRenderer* Picture(Object* parent, const std::string& name, const std::string& sprite, int order,
                                  float alpha = 1.0f) const {
    Object* o = Child(parent, name);
    auto* r = o->add_component<engine::SpriteRenderer>();
    r->sprite = Sprite(sprite);
    r->sorting_order = order;
    r->color = {1.0f, 1.0f, 1.0f, alpha};
    return r;
  }

  // Whether it starts by itself depends on play_on_enable in the settings, which both Motes and
  // Burst leave off.
  engine::ParticleSystem* Particles(Object* parent, const std::string& name, const engine::ParticleSettings& s,
                                    int order) const {
    Object* o = Child(parent, name);
    auto* p = o->add_component<engine::ParticleSystem>();
    p->set_settings(s);
    p->sorting_order = order;
    return p;
  }

  // A path of waypoints at the poses given.
  template <size_t N>
  WayPointsGroup* Path(const std::string& name, const L::Pose (&poses)[N], bool is_cam) const {
    Object* root = Child(nullptr, name);
    auto* group = root->add_component<WayPointsGroup>();
    // Tells a camera flight from the path of an ordinary object such as a small wisp.
    group->isCam = is_cam;
    for (size_t i = 0; i < N; ++i) {
      // Waypoints are made in the order of the poses, so the order of the table is the order along
      // the path.
      Object* wp = Child(root, "wp" + std::to_string(i));
      wp->transform().set_position(poses[i].position);
      wp->transform().set_rotation(engine::Quat::euler(poses[i].euler));
      wp->add_component<WayPointUnit>();
    }
    return group;
  }
};

// ----- particle looks -----

engine::ParticleSettings Motes(engine::Color color, float rate, float size, float speed, float radius) {
  engine::ParticleSettings s;
  s.duration = 1.0f;
  s.looping = true;
  // Callers that want the motes from the start switch this on in the returned settings; the rest
  // stay still until something plays them.
  s.play_on_enable = false;
  s.start_lifetime = engine::MinMax::between(0.8f, 1.6f);
  // `speed` and `size` are upper limits: a speed of 0.9 gives 0.27 to 0.9, a size of 0.7 gives
  // 0.35 to 0.7.
  s.start_speed = engine::MinMax::between(speed * 0.3f, speed);
  s.start_size = engine::MinMax::between(size * 0.5f, size);
  s.start_color = engine::MinMaxColor::constant(color);
  // With lifetimes averaging 1.2 seconds, a rate of 14 keeps about 17 motes alive at once.
  s.rate_over_time = rate;
  s.spread_angle = 180.0f;
  s.radius = radius;
  return s;
}

// A single puff: the whole count leaves at time 0 in all directions and nothing follows, because
// the rate is 0 and the system does not loop. The longest lifetime, 1.4, ends within the duration
// of 1.5 seconds.
engine::ParticleSettings Burst(engine::Color color, int count, float size, float speed) {
  engine::ParticleSettings s;
  s.duration = 1.5f;
  s.looping = false;
  s.play_on_enable = false;
  s.start_lifetime = engine::MinMax::between(0.6f, 1.4f);
  s.start_speed = engine::MinMax::between(speed * 0.4f, speed);
  s.start_size = engine::MinMax::between(size * 0.4f, size);
  s.start_color = engine::MinMaxColor::constant(color);
  s.rate_over_time = 0.0f;
  s.bursts = {{0.0f, count}};
  s.spread_angle = 180.0f;
  return s;
}

// ----- the intro -----

Object* BuildCamera(const World& w, WayPointActor*& actor, CameraControl*& control) {
  Object* o = w.Child(nullptr, "IntroCamera");
  o->transform().set_position(L::kCameraStart);
  auto* cam = o->add_component<engine::Camera>();
  cam->field_of_view = L::kCameraFieldOfView;
  cam->far_clip_plane = L::kCameraFar;
  // Taken from IntroManager so that the first frame already has the colour from which the sky's
  // change begins.
  cam->background_color = IntroManager::kSkyStart;
  // A single bit, so just the intro's layer is drawn.
  cam->culling_mask = 1u << static_cast<uint32_t>(w.layer);
  cam->event_mask = 0;
  // The actor and the control are handed back through the reference parameters, because the
  // managers and the interface need them; the actor flies the paths, the control takes the drag
  // afterwards.
  actor = o->add_component<WayPointActor>();
  control = o->add_component<CameraControl>();
  return o;
}

void BuildIntroWorld(const World& w, IntroManager& intro) {
  Object* world = w.Child(nullptr, "IntroWorld");

  // Land and cloud start at alpha 0 and are stored in the manager, which can then fade them in.
  intro.land = w.Picture(world, "Land", "land", L::kLandOrder, 0.0f);
  intro.land->transform().local_position = L::kLandPos;
  intro.land->transform().local_scale = {L::kLandScale, L::kLandScale, 1.0f};

  intro.cloud = w.Picture(world, "Cloud", "cloud", L::kCloudOrder, 0.0f);
  intro.cloud->transform().local_position = L::kCloudPos;
  intro.cloud->transform().local_scale = {L::kCloudScale, L::kCloudScale, 1.0f};
  // These clouds have a fixed alpha from the table and are not handed to the manager, so they stay
  // as placed while the camera passes.
  for (const L::HighCloud& c : L::kHighClouds) {
    engine::SpriteRenderer* high = w.Picture(world, "HighCloud", "cloud", L::kHighCloudOrder, c.alpha);
    high->transform().local_position = c.position;
    high->transform().local_rotation = engine::Quat::euler(c.euler);
    high->transform().local_scale = {c.scale, c.scale, 1.0f};
  }

  // The wisp's face cross-fades from its calm to its bright picture.
  Object* wisp = w.Child(nullptr, "Wisp");
  wisp->transform().local_position = IntroManager::kWispStart;
  auto* body = w.Picture(wisp, "face", "wisp", L::kWispOrder);
  // The scale is on the face and not on the wisp, so the motes beside it keep their own size.
  body->transform().local_scale = {L::kWispScale, L::kWispScale, 1.0f};
  auto face = std::make_shared<engine::Material>("face");
  // If the bright picture does not load, the material goes without its second texture and the
  // build carries on.
  if (engine::SpritePtr glow = w.Sprite("wisp_glow")) face->set_texture(engine::Material::kBlendTex, glow->texture);
  // 0 shows the calm picture alone; raising the value brings in the bright one.
  face->set_float(engine::Material::kBlend, 0.0f);
  body->material = face;
  engine::ParticleSettings motes = Motes({0.75f, 0.88f, 1.0f, 0.55f}, 14.0f, 0.7f, 0.9f, 1.2f);
  // The wisp is there from the beginning, so its motes run without being told to.
  motes.play_on_enable = true;
  // One order lower than the face, so the motes drift behind it.
  w.Particles(wisp, "motes", motes, L::kWispOrder - 1);
  intro.wisp = wisp;
  // The manager gets the same material as the renderer, which is how it reaches the blend between
  // the two faces.
  intro.face = face;
}

// The sky behind the map, shown at the end of the intro.
Object* BuildSkyStars(const World& w) {
  Object* stars = w.Child(nullptr, "SkyStars");
  // The fixed seed gives the same sky on each run. The stars depend on the order of the draws
  // (scale, y, z, alpha), so an extra draw in the loop changes the stars after it.
  platform::Random random(L::kSkyStarSeed);
  for (int i = 0; i < L::kSkyStarCount; ++i) {
    engine::SpriteRenderer* star = w.Picture(stars, "star", "sky_star", L::kSkyStarsOrder);
    const float s = random.range(L::kSkyStarMinScale, L::kSkyStarMaxScale);
    // A braced list is evaluated from left to right, so y is reliably drawn before z.
    star->transform().local_position = {L::kSkyStarsX, random.range(L::kSkyStarsMinY, L::kSkyStarsMaxY),
                                        random.range(L::kSkyStarsMinZ, L::kSkyStarsMaxZ)};
    star->transform().local_rotation = engine::Quat::euler(L::kFacingMap);
    star->transform().local_scale = {s, s, 1.0f};
    // Replaces the full alpha set by Picture, so that the stars differ in brightness.
    star->color = {1.0f, 1.0f, 1.0f, random.range(0.45f, 1.0f)};
  }
  engine::ParticleSettings ascent;
  ascent.duration = 1.0f;
  ascent.looping = false;
  ascent.play_on_enable = true;
  // The particles serve as still stars: speed 0 and a lifetime of a million seconds, over eleven
  // days, so they neither move nor fade while the scene runs.
  ascent.start_lifetime = engine::MinMax::constant(1.0e6f);
  ascent.start_speed = engine::MinMax::constant(0.0f);
  ascent.start_size = engine::MinMax::between(0.4f, 1.4f);
  ascent.start_color = engine::MinMaxColor::between({0.8f, 0.87f, 1.0f, 0.4f}, {1.0f, 1.0f, 1.0f, 1.0f});
  ascent.rate_over_time = 0.0f;
  // One burst makes all of them at once; with no looping and a rate of 0 none are added later.
  ascent.bursts = {{0.0f, L::kAscentStarCount}};
  ascent.spread_angle = 180.0f;
  ascent.radius = L::kAscentStarsRadius;
  // Without this the seed set next would not decide the pattern, and the stars would lie
  // differently on each run.
  ascent.auto_random_seed = false;
  ascent.random_seed = L::kSkyStarSeed;
  engine::ParticleSystem* around = w.Particles(stars, "AscentStars", ascent, L::kSkyStarsOrder);
  around->texture = w.Sprite("sky_star") ? w.Sprite("sky_star")->texture : nullptr;
  around->transform().local_position = L::kAscentStarsCentre;
  // The whole group is switched off by its root, so a single call on the returned object shows
  // both kinds of stars.
  stars->set_active(false);
  return stars;
}

std::vector<engine::Ref<WayPointActor>> BuildSmallWisps(const World& w) {
  std::vector<engine::Ref<WayPointActor>> actors;
  for (int i = 0; i < L::kSmallWispCount; ++i) {
    const std::string n = std::to_string(i);
    // The array's length is part of its type, and Path takes its number of waypoints from it, so
    // kSmallWispPathLength has to be a compile-time constant.
    L::Pose poses[L::kSmallWispPathLength];
    for (int k = 0; k < L::kSmallWispPathLength; ++k)
      poses[k] = {L::OnMap(L::kSmallWispPaths[i][k], L::kSmallWispLift), L::kFacingMap};
    WayPointsGroup* path = w.Path("SmallWispPath" + n, poses, false);

    Object* o = w.Child(nullptr, "SmallWisp" + n);
    // Starting on the first waypoint keeps the wisp from jumping when it begins its path.
    o->transform().set_position(poses[0].position);
    o->transform().local_rotation = engine::Quat::euler(L::kFacingMap);
    engine::SpriteRenderer* orb = w.Picture(o, "orb", "small_wisp", L::kSmallWispOrder);
    orb->transform().local_scale = {L::kSmallWispScale, L::kSmallWispScale, 1.0f};
    engine::ParticleSettings motes = Motes({0.8f, 0.92f, 1.0f, 0.6f}, 10.0f, 0.5f, 0.6f, 0.4f);
    motes.play_on_enable = true;
    w.Particles(o, "motes", motes, L::kSmallWispOrder - 1);
    auto* actor = o->add_component<WayPointActor>();
    actor->wpg = path;
    // The path is already set, so whoever holds the returned actor can switch the wisp on later
    // without further setup.
    o->set_active(false);
    actors.emplace_back(actor);
  }
  return actors;
}

// ----- the map -----

AnimPoint* BuildPoint(const World& w, Object* parent, const std::string& name, Vec2 at) {
  Object* o = w.Child(parent, name);
  // OnMap turns a map coordinate into a world position; the lift raises the point off the map's
  // surface.
  o->transform().set_position(L::OnMap(at, L::kPointLift));
  o->transform().local_rotation = engine::Quat::euler(L::kFacingMap);
  auto* sprite = o->add_component<engine::SpriteRenderer>();
  sprite->sprite = w.Sprite("map_point");
  sprite->sorting_order = L::kPointOrder;
  o->transform().local_scale = {L::kPointScale, L::kPointScale, 1.0f};
  // The first child's system is its light, the second's its rays.
  engine::ParticleSettings light = Motes({1.0f, 0.9f, 0.6f, 0.3f}, 5.0f, 3.0f, 0.05f, 0.0f);
  // The children are told apart by their order, so this one has to be made before the rays and no
  // other child may come ahead of it.
  w.Particles(o, "light", light, L::kPointGlowOrder);
  engine::ParticleSettings rays = Motes({1.0f, 0.95f, 0.8f, 0.8f}, 8.0f, 0.35f, 1.2f, 0.3f);
  // Rays live about half as long as the usual motes, which makes them flicker close to the point.
  rays.start_lifetime = engine::MinMax::between(0.4f, 0.9f);
  w.Particles(o, "rays", rays, L::kPointGlowOrder);
  // Added last, when both children it works with are in place.
  return o->add_component<AnimPoint>();
}

// One builder serves both stars: StarT needs the members light, explode, bright and star, and
// `look` picks the sprites, so "creator" loads glow_creator and star_creator.
template <class StarT>
StarT* BuildStar(const World& w, Object* parent, const std::string& name, Vec2 at, const std::string& look,
                 engine::Color sparkle) {
  Object* o = w.Child(parent, name);
  o->transform().set_position(L::OnMap(at, L::kStarLift));
  o->transform().local_rotation = engine::Quat::euler(L::kFacingMap);
  auto* star = o->add_component<StarT>();
  // The glow starts invisible and is faded in through this reference.
  star->light = w.Picture(o, "light", "glow_" + look, L::kStarGlowOrder, 0.0f);
  star->light->transform().local_scale = {L::kStarGlowScale, L::kStarGlowScale, 1.0f};
  star->explode = w.Particles(o, "explode", Burst(sparkle, 60, 0.9f, 7.0f), L::kStarOrder + 1);
  engine::ParticleSettings bright = Motes(sparkle, 14.0f, 0.6f, 1.6f, 0.8f);
  // Emission is off, so playing the system shows nothing until the star's component turns it on.
  bright.emission_enabled = false;
  star->bright = w.Particles(o, "bright", bright, L::kStarOrder + 1);
  engine::SpriteRenderer* picture = w.Picture(o, "star", "star_" + look, L::kStarOrder);
  picture->transform().local_scale = {L::kStarScale, L::kStarScale, 1.0f};
  // The star's place on the map stays empty until its component shows the picture.
  picture->object().set_active(false);
  star->star = &picture->object();
  return star;
}

// Points are made before routes, because a route stores the point it ends in, and each route is
// made after its parent.
void BuildMap(const World& w, MapLineManager& map) {
  Object* root = w.Child(nullptr, "Map");

  engine::SpriteRenderer* picture = w.Picture(root, "picture", "map", L::kMapPictureOrder);
  picture->transform().set_position(L::OnMap({0.0f, 0.0f}, L::kMapPictureLift));
  picture->transform().local_rotation = engine::Quat::euler(L::kFacingMap);
  picture->transform().local_scale = {L::kMapPictureScale, L::kMapPictureScale, 1.0f};

  engine::SpritePtr line_look = w.Sprite("map_line");
  // The dark traces share this one material, so a change of its colour made through the manager
  // reaches them together.
  map.dark_line_mat = std::make_shared<engine::Material>("dark line");
  map.dark_line_mat->set_color(engine::Material::kColor, L::kDarkLineColor);

  // Indexed by node, with null where a node has no point. map.points holds just the existing ones,
  // so the two do not line up: if node 1 had none, node 2 would be map.points[1].
  std::vector<AnimPoint*> points(L::kNodeCount, nullptr);
  for (int i = 0; i < L::kNodeCount; ++i) {
    if (!L::kNodes[i].point) continue;
    points[static_cast<size_t>(i)] = BuildPoint(w, root, "point" + std::to_string(i), L::kNodes[i].at);
    map.points.emplace_back(&points[static_cast<size_t>(i)]->object());
  }
  // Node 0 is where the map begins, so it needs a point of its own; otherwise this is null.
  map.begin_point = points[0];

  std::vector<Anim_Line*> lines;
  for (int i = 0; i < L::kRouteCount; ++i) {
    const L::Route& r = L::kRoutes[i];
    Object* o = w.Child(root, "line" + std::to_string(i));
    auto* lit = o->add_component<engine::LineRenderer>();
    lit->width = L::kLineWidth;
    lit->color = L::kLineColor;
    lit->texture = line_look ? line_look->texture : nullptr;
    lit->sorting_order = L::kLineOrder;
    auto* line = o->add_component<Anim_Line>();
    line->line = lit;
    line->start = L::OnMap(L::kNodes[r.from].at);
    line->end = L::OnMap(L::kNodes[r.to].at);

    // The dark trace needs its own object because the route's object already carries the lit line
    // renderer.
    Object* trace = w.Child(o, "dark");
    auto* dark = trace->add_component<engine::LineRenderer>();
    dark->width = L::kDarkLineWidth;
    dark->texture = lit->texture;
    dark->material.set_shared_material(map.dark_line_mat);
    dark->sorting_order = L::kDarkLineOrder;
    line->dark_line = dark;

    // A route to a node without a point leaves end_point empty and just draws its line.
    if (AnimPoint* p = points[static_cast<size_t>(r.to)]) line->end_point.emplace_back(p);
    const Vec2 at = L::kNodes[r.to].at;
    // The star belongs to the route that reaches it and stands at that route's end node.
    if (r.star == L::Star::creator)
      line->star1 = BuildStar<Creator_Anim>(w, root, "CreatorStar", at, "creator", {1.0f, 0.86f, 0.5f, 1.0f});
    if (r.star == L::Star::spirit)
      line->star2 = BuildStar<Spirit_Anim>(w, root, "SpiritStar", at, "spirit", {0.7f, 0.88f, 1.0f, 1.0f});

    // Routes without a parent start with the map; the others are attached to the end of their
    // parent, and several may share one, which makes a branch. A parent must come earlier in
    // kRoutes: route 5 may name 0 to 4, but a later index would read past the vector.
    if (r.parent < 0)
      map.begin_anim.emplace_back(line);
    else
      lines[static_cast<size_t>(r.parent)]->end_anim.emplace_back(line);
    // Pushed once per route without exception, so an index in `lines` equals the route's index.
    lines.push_back(line);
  }
}

// ----- the interface -----

engine::Text* Label(engine::Engine& e, const char* name, Object* parent, Vec2 at, Vec2 size, int font_size,
                    engine::Color color, const std::string& text) {
  Object* o = engine::create_ui_object(e, name, parent);
  engine::rect_of(*o).set_size_delta(size);
  engine::rect_of(*o).set_anchored_position(at);
  auto* label = o->add_component<engine::Text>();
  label->font_size = font_size;
  label->alignment = engine::TextAnchor::middle_center;
  label->color = color;
  // The font comes from IntroLanguage, the same source as the translated texts, and is set before
  // the shrinking and the text.
  label->font = IntroLanguage::Font();
  kit::Shrink(label, kit::MinSize(font_size));
  label->set_text(text);
  return label;
}

Object* Panel(engine::Engine& e, const char* name, Object* parent, Vec2 at, Vec2 size) {
  Object* o = engine::create_ui_object(e, name, parent);
  engine::rect_of(*o).set_size_delta(size);
  engine::rect_of(*o).set_anchored_position(at);
  auto* image = o->add_component<engine::Image>();
  image->sprite = e.resources().load_sprite("Bundles/UI/button");
  image->type = engine::ImageType::sliced;
  image->color = L::kButtonColor;
  return o;
}

// Children are made from back to front: the vignette, the text, the skip button, then the prompt.
void BuildInterface(engine::Engine& e, MapLineManager& map, CameraControl& control) {
  engine::Canvas* canvas = engine::create_canvas(e, "IntroCanvas");
  Object* root = &canvas->object();

  Object* vignette = engine::create_ui_object(e, "Vignette", root);
  engine::rect_of(*vignette).stretch_to_parent();
  auto* bg = vignette->add_component<engine::Image>();
  bg->sprite = e.resources().load_sprite("Bundles/Intro/vignette");
  // The vignette covers the whole screen, so it must not catch taps and drags meant for what lies
  // under it.
  bg->raycast_target = false;

  // Hidden until the sequence's first step.
  engine::Text* text = Label(e, "L_intro_text", root, L::kTextPos, L::kTextSize, L::kTextFont,
                             {1.0f, 1.0f, 1.0f, 0.0f}, std::string());
  // Sits on the label's own object and gets the vignette and the map, so the text, the darkening
  // and the start of the map can follow one sequence.
  auto* sequence = text->object().add_component<TextSequence>();
  sequence->label = text;
  sequence->bg = bg;
  sequence->map = &map;

  Object* skip = Panel(e, "IntroTap", root, L::kSkipPos, L::kSkipSize);
  auto* button = skip->add_component<engine::Button>();
  button->on_click.add_listener(button, [] {
    // The loader is looked up at the tap; if there is none, the tap does nothing.
    if (MySceneManager* loader = Find<MySceneManager>()) loader->LoadScene("Game");
  });
  Label(e, "L_intro_skip", skip, {0.0f, 0.0f}, L::kSkipSize, L::kSkipFont, L::kSkipText,
        IntroLanguage::Text("intro_skip"));

  Object* prompt = Panel(e, "MapPrompt", root, L::kPromptPos, L::kPromptSize);
  Label(e, "L_map_prompt", prompt, {0.0f, 0.0f}, L::kPromptSize, L::kPromptFont, L::kPromptText,
        IntroLanguage::Text("map_prompt"));
  // Built complete and then hidden, so showing it later is a single switch.
  prompt->set_active(false);

  // Placed on the canvas and not on the prompt, because the prompt is inactive and a component on
  // it would not run to show it.
  auto* shows = root->add_component<MapPrompt>();
  shows->control = &control;
  shows->prompt = prompt;
  shows->skip = skip;
}

}  // namespace

// The entry point of the scene. It makes the camera and its flight, then the managers, the intro's
// world, the map and the interface, handing each what it needs by pointer.
void build_intro_map(engine::Engine& e, engine::Scene&) {
  const World w{e, engine::define_layer(kIntroLayer)};

  // Both pointers are filled by BuildCamera and used right after it without a test, so that call
  // has to come first.
  WayPointActor* camera_actor = nullptr;
  CameraControl* control = nullptr;
  BuildCamera(w, camera_actor, control);
  camera_actor->wpg = w.Path("IntroCameraPath", L::kIntroFlight, true);

  Object* managers = w.Child(nullptr, "IntroManagers");
  auto* intro = managers->add_component<IntroManager>();
  auto* map = managers->add_component<MapLineManager>();
  intro->camera_actor = camera_actor;
  BuildIntroWorld(w, *intro);
  intro->stars = BuildSkyStars(w);
  intro->wisps = BuildSmallWisps(w);

  BuildMap(w, *map);
  // The map's flight is a path separate from the intro's, but the same camera flies it, so the
  // manager also gets the camera's control.
  map->wpgs.emplace_back(w.Path("MapCameraPath", L::kMapFlight, true));
  map->cam_control = control;

  // Comes last because the text sequence and the prompt take the map manager and the camera
  // control.
  BuildInterface(e, *map, *control);
}

}  // namespace scenes
