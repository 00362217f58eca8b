// "Main", the boot scene, never unloaded: the scene loader, the app
// lifecycle, the asset manager and the label and bar registry, and above
// everything the loading screen and the fade overlay (opaque at boot).
#include <typeindex>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/text.h"
#include "game/core/AnimLoadText.h"
#include "game/core/BundleManager.h"
#include "game/core/HardwareManager.h"
#include "game/core/LanguageSystem.h"
#include "game/core/MySceneManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ProgressBarControl.h"
#include "platform/ads.h"
#include "platform/settings.h"
#include "scenes/boot.h"
#include "scenes/reward_screens.h"
#include "scenes/scene_parts.h"
#include "scenes/video_overlay.h"
#include "scenes/ui_kit.h"

namespace scenes {

BootOptions& boot_options(engine::Engine& engine) { return engine.type_state<BootOptions>(typeid(BootOptions)); }

namespace {

namespace layout {
constexpr int kSortingOrder = 1000;  // above every canvas of the game
constexpr engine::Color kBackground{0.055f, 0.078f, 0.125f, 1.0f};  // #0E1420
constexpr engine::Color kFade{0.02f, 0.027f, 0.047f, 1.0f};
constexpr engine::Color kText{0.91f, 0.933f, 0.969f, 1.0f};        // #E8EEF7
constexpr engine::Color kBarBack{0.122f, 0.165f, 0.239f, 1.0f};    // #1F2A3D
constexpr engine::Color kBarFill{0.31f, 0.765f, 0.969f, 1.0f};     // #4FC3F7
constexpr engine::Color kBarTrail{0.62f, 0.69f, 0.784f, 1.0f};     // #9FB0C8
constexpr engine::Vec2 kTitlePos{0.0f, 220.0f};
constexpr engine::Vec2 kTitleSize{700.0f, 120.0f};
constexpr int kTitleFont = 64;
constexpr engine::Vec2 kBarPos{0.0f, -380.0f};
constexpr engine::Vec2 kBarSize{560.0f, 36.0f};
constexpr engine::Vec2 kLoadingPos{0.0f, -450.0f};
constexpr engine::Vec2 kLoadingSize{600.0f, 60.0f};
constexpr int kLoadingFont = 32;
}  // namespace layout

engine::Object* FullScreen(engine::Engine& e, const char* name, engine::Object* parent) {
  engine::Object* o = engine::create_ui_object(e, name, parent);
  engine::rect_of(*o).stretch_to_parent();
  return o;
}

engine::Text* Label(engine::Engine& e, const char* name, engine::Object* parent, engine::Vec2 at, engine::Vec2 size,
                    int font_size, const char* key) {
  engine::Object* o = engine::create_ui_object(e, name, parent);
  engine::rect_of(*o).set_size_delta(size);
  engine::rect_of(*o).set_anchored_position(at);
  auto* text = o->add_component<engine::Text>();
  text->font_size = font_size;
  text->alignment = engine::TextAnchor::middle_center;
  text->color = layout::kText;
  kit::Shrink(text, kit::MinSize(font_size));
  o->add_component<TranslateItem>()->key_name = key;
  return text;
}

engine::Object* LoadingBar(engine::Engine& e, engine::Object* parent) {
  engine::Object* root = engine::create_ui_object(e, "PB_loading", parent);
  engine::rect_of(*root).set_size_delta(layout::kBarSize);
  engine::rect_of(*root).set_anchored_position(layout::kBarPos);
  auto* back = root->add_component<engine::Image>();
  back->sprite = e.resources().load_sprite("Bundles/UI/bar_back");
  back->color = layout::kBarBack;
  auto* bar = root->add_component<ProgressBarControl>();
  auto layer = [&](const char* name, engine::Color color) {
    engine::Object* o = FullScreen(e, name, root);
    auto* image = o->add_component<engine::Image>();
    image->sprite = e.resources().load_sprite("Bundles/UI/bar_fill");
    image->color = color;
    image->type = engine::ImageType::filled;
    image->fill_method = engine::FillMethod::horizontal;
    image->raycast_target = false;
    auto* pb = o->add_component<PBControl>();
    pb->foreground_image = image;
    return pb;
  };
  bar->foreground_2 = layer("trail", layout::kBarTrail);
  bar->foreground_1 = layer("lead", layout::kBarFill);
  bar->ControlInit(0.0f);
  return root;
}

}  // namespace

void build_main(engine::Engine& e, engine::Scene&) {
  engine::Object* managers = e.create_object("Managers");
  auto* loader = managers->add_component<MySceneManager>();
  auto* hardware = managers->add_component<HardwareManager>();
  managers->add_component<GUIManager>();

  engine::Canvas* canvas = engine::create_canvas(e, "BootCanvas");
  canvas->sorting_order = layout::kSortingOrder;

  // Over every scene; it never takes pointers. The loading screen draws
  // above it: the overlay hides the old scene going and the new one coming,
  // the screen shows over it meanwhile.
  engine::Object* fade_obj = FullScreen(e, "Fade", &canvas->object());
  auto* fade = fade_obj->add_component<engine::Image>();
  fade->sprite = e.resources().load_sprite("Bundles/UI/white");
  fade->color = layout::kFade;
  fade->raycast_target = false;

  engine::Object* screen = FullScreen(e, "LoadScreen", &canvas->object());
  auto* back = screen->add_component<engine::Image>();
  back->sprite = e.resources().load_sprite("Bundles/UI/white");
  back->color = layout::kBackground;
  Label(e, "L_load_title", screen, layout::kTitlePos, layout::kTitleSize, layout::kTitleFont, "game_title");
  engine::Text* loading =
      Label(e, "L_loading", screen, layout::kLoadingPos, layout::kLoadingSize, layout::kLoadingFont, "loading");
  loading->object().add_component<AnimLoadText>();
  engine::Object* bar = LoadingBar(e, screen);
  // Registered now: the loading screen starts hidden.
  UIRegistrator::Register(*bar);
  screen->set_active(false);

  loader->isTestScene = false;
  loader->isTest = boot_options(e).test_scene;
  loader->first = true;
  loader->cur_scene = "Main";
  loader->fade = fade;
  loader->load_screen = screen;
  hardware->m_appID_Android = platform::Settings::get().store_app_id;

  build_network_client(e, managers);

  // The desktop stand-in of the rewarded videos draws through this.
  managers->add_component<VideoOverlay>();
  // The rewarded-video service starts once per run, with the settings' game
  // identifier; without one (or where it is not supported) it stays off.
  const platform::Settings& settings = platform::Settings::get();
  platform::RewardedVideoService& videos = platform::rewarded_videos();
  if (!settings.ads_game_id.empty() && videos.is_supported() && !videos.is_initialized())
    videos.initialize(settings.ads_game_id, settings.ads_test);

  // Its first run starts the first load, so it comes after the loader is set.
  managers->add_component<BundleManager>();
}

}  // namespace scenes
