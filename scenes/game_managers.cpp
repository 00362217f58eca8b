// The frame's managers of "Game": the pause with its overlay, the sound, the
// language and the save container. The battle manager's start-up brings them
// up (the save loaded, then the language and the sound).
#include <cstdio>
#include <string>

#include "engine/audio.h"
#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/text.h"
#include "game/core/AudioManager.h"
#include "game/core/LanguageSystem.h"
#include "game/core/PauseControl.h"
#include "game/core/SaveLoadSystem.h"
#include "scenes/scene_parts.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

namespace layout {
constexpr int kPauseSortingOrder = 500;  // above the game's interface, below the boot overlay
// Near opaque: what lies under the pause (the lock's timer and price) must
// not read through it.
constexpr engine::Color kDim{0.055f, 0.078f, 0.125f, 0.95f};
constexpr engine::Color kText{0.91f, 0.933f, 0.969f, 1.0f};
// Both above the lock's title (y 295..365), clear of its timer and price
// should the lock be shown too. The menus' canvas draws over this one, and
// the raised game panel (which pauses) reaches up to y 10, so nothing of the
// pause goes lower than the lock's title.
constexpr engine::Vec2 kPausePos{0.0f, 505.0f};
constexpr engine::Vec2 kPauseSize{700.0f, 96.0f};
constexpr int kPauseFont = 72;
constexpr engine::Vec2 kResumePos{0.0f, 410.0f};
constexpr engine::Vec2 kResumeSize{380.0f, 80.0f};
constexpr int kResumeFont = 36;
constexpr int kMusicTracks = 3;
}  // namespace layout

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

void BuildSound(engine::Engine& e, engine::Object* managers, AudioManager& audio) {
  char path[32];
  for (int i = 0; i < AudioManager::kClipCount; ++i) {
    std::snprintf(path, sizeof path, "Sounds/sfx_%02d", i);
    audio.clips.push_back(e.audio().load_clip(path));
  }
  for (int i = 0; i < layout::kMusicTracks; ++i) {
    engine::Object* o = e.create_object("Music " + std::to_string(i), managers);
    auto* source = o->add_component<engine::AudioSource>();
    source->group = engine::MixerGroup::music;
    audio.tracks.emplace_back(source);
    audio.track_paths.push_back("Sounds/music_" + std::to_string(i));
  }
}

void BuildPauseOverlay(engine::Engine& e, PauseControl& pause) {
  engine::Canvas* canvas = engine::create_canvas(e, "PauseCanvas");
  canvas->sorting_order = layout::kPauseSortingOrder;
  engine::Object* overlay = engine::create_ui_object(e, "PauseOverlay", &canvas->object());
  engine::rect_of(*overlay).stretch_to_parent();
  auto* group = overlay->add_component<engine::CanvasGroup>();
  group->alpha = 0.0f;
  group->blocks_raycasts = false;
  auto* dim = overlay->add_component<engine::Image>();
  dim->sprite = e.resources().load_sprite("Bundles/UI/white");
  dim->color = layout::kDim;

  engine::Text* label = Label(e, "L_pause", overlay, layout::kPausePos, layout::kPauseSize, layout::kPauseFont, "pause");

  engine::Object* resume = engine::create_ui_object(e, "PauseResume", overlay);
  engine::rect_of(*resume).set_size_delta(layout::kResumeSize);
  engine::rect_of(*resume).set_anchored_position(layout::kResumePos);
  auto* face = resume->add_component<engine::Image>();
  face->sprite = e.resources().load_sprite("Bundles/UI/button_accent");
  face->type = engine::ImageType::sliced;  // rounded corners at any size
  auto* button = resume->add_component<engine::Button>();
  button->on_click.add_listener(button, [] {
    if (PauseControl* p = PauseControl::Instance()) p->PauseWithFade(false);
  });
  engine::Text* resume_label = Label(e, "L_pause_resume", resume, {0.0f, 0.0f}, layout::kResumeSize,
                                     layout::kResumeFont, "resume");
  engine::rect_of(resume_label->object()).stretch_to_parent();

  pause.pause_text = label;
  pause.fade = group;
}

}  // namespace

void build_game_managers(engine::Engine& e, engine::Scene&) {
  engine::Object* managers = e.create_object("FrameManagers");
  auto* pause = managers->add_component<PauseControl>();
  auto* audio = managers->add_component<AudioManager>();
  managers->add_component<LanguageSystem>();
  managers->add_component<SaveLoadSystem>();
  BuildSound(e, managers, *audio);
  BuildPauseOverlay(e, *pause);
}

}  // namespace scenes
