/*
 * Shows the rewarded video as a window built anew by each open and destroyed by close. awake
 * registers this object as the service's presenter and on_destroy withdraws it. The skip button
 * only tells the service; it doesn't close the window itself.
 */
#include "scenes/video_overlay.h"

#include <cmath>

#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/rect_transform.h"
#include "engine/sprite.h"
#include "game/core/LanguageSystem.h"
#include "scenes/ui_kit.h"

namespace scenes {
namespace {

// Above every other canvas, the boot scene's fade and loading screen included.
constexpr int kSortingOrder = 2000;
constexpr engine::Color kShade{0.055f, 0.078f, 0.125f, 0.96f};
constexpr engine::Color kText{0.91f, 0.933f, 0.969f, 1.0f};

// The fallback covers both a missing language system and a key that yields empty text.
std::string Local(const char* key, const char* fallback) {
  LanguageSystem* language = LanguageSystem::Instance();
  std::string text = language ? language->GetLocalText(key) : std::string();
  return text.empty() ? fallback : text;
}

// Null when the service in use is of another type, so every caller checks the result before using
// it.
platform::DesktopRewardedVideos* DesktopService() {
  return dynamic_cast<platform::DesktopRewardedVideos*>(&platform::rewarded_videos());
}

engine::Text* AddLabel(engine::Engine& e, const char* name, engine::Object* parent, engine::Vec2 at, int size,
                       const std::string& text) {
  engine::Object* o = engine::create_ui_object(e, name, parent);
  engine::rect_of(*o).set_size_delta({600.0f, 80.0f});
  engine::rect_of(*o).set_anchored_position(at);
  auto* label = o->add_component<engine::Text>();
  label->font_size = size;
  label->alignment = engine::TextAnchor::middle_center;
  label->color = kText;
  kit::Shrink(label, kit::MinSize(size));
  label->set_text(text);
  return label;
}

}  // namespace

void VideoOverlay::awake() {
  if (auto* service = DesktopService()) service->set_presenter(this);
}

void VideoOverlay::on_destroy() {
  if (auto* service = DesktopService()) service->set_presenter(nullptr);
}

void VideoOverlay::open(const std::string&, double duration_seconds) {
  // A second open replaces the window instead of stacking another canvas over it.
  close();
  engine::Engine& e = engine();
  engine::Canvas* canvas = engine::create_canvas(e, "VideoCanvas", &object());
  canvas->sorting_order = kSortingOrder;
  engine::Object* shade = engine::create_ui_object(e, "VideoWindow", &canvas->object());
  engine::rect_of(*shade).stretch_to_parent();
  auto* back = shade->add_component<engine::Image>();
  back->sprite = engine::white_sprite();
  back->color = kShade;  // takes every touch: the game waits under the video

  AddLabel(e, "L_video_title", shade, {0.0f, 120.0f}, 40, Local("video_playing", "Video"));
  countdown_ = AddLabel(e, "L_video_countdown", shade, {0.0f, 20.0f}, 72, "");

  engine::Object* skip = engine::create_ui_object(e, "VideoSkip", shade);
  engine::rect_of(*skip).set_size_delta({260.0f, 90.0f});
  engine::rect_of(*skip).set_anchored_position({0.0f, -160.0f});
  skip->add_component<engine::Image>()->sprite = e.resources().load_sprite("Bundles/UI/button");
  auto* button = skip->add_component<engine::Button>();
  button->on_click.add_listener(button, [] {
    if (auto* service = DesktopService()) service->skip();
  });
  engine::Text* skip_label = AddLabel(e, "L_video_skip", skip, {0.0f, 0.0f}, 32, Local("video_skip", "Skip"));
  // AddLabel made the rect 600 wide, but the button is 260; stretching makes the text shrink to
  // the button's width.
  engine::rect_of(skip_label->object()).stretch_to_parent();

  window_ = &canvas->object();
  // Shows the full time at once; countdown_ must be set by now, as progress does nothing without
  // it.
  progress(duration_seconds);
}

void VideoOverlay::progress(double remaining_seconds) {
  // Rounds up, so 4.2 seconds shows 5 and 0 appears only when no time is left; negative values
  // also show 0.
  if (engine::Text* t = countdown_.get())
    t->set_text(std::to_string(static_cast<int>(std::ceil(std::max(0.0, remaining_seconds)))));
}

void VideoOverlay::close() {
  // The canvas is the root of the window, so the shade, labels and button go with it. Clearing
  // both references makes is_open false at once and turns later progress calls into no-ops. With
  // nothing open, this changes nothing.
  if (engine::Object* w = window_.get()) engine().destroy(w);
  window_.reset();
  countdown_.reset();
}

}  // namespace scenes
