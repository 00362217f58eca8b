/*
 * Init() readies the effect template and its parent object, sends both volumes to the mixer and
 * starts the music routine; RunSFX() plays nothing before that. An effect goes from RunSFX()
 * through PlayEffect() to a fresh object, whose SFXItem starts the clip and later destroys the
 * object. The music routine and PlayTrack() meet in curent and pending_track_: a request made
 * during a track waits there until that track ends. Load() and ResetToStart() change only the
 * volume fields, so they belong before Init() unless the setters are called afterwards.
 */
#include "game/core/AudioManager.h"

#include <cmath>

#include "engine/engine.h"
#include "game/core/Prefabs.h"
#include "game/core/SaveLoadSystem.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

// ----- SFXItem -----

void SFXItem::awake() { source = object().get_component<engine::AudioSource>(); }

void SFXItem::Init(engine::ClipPtr clip, float perc) {
  engine::AudioSource* s = source.get();
  if (!s) {
    engine().destroy(&object());
    return;
  }
  s->clip = std::move(clip);
  if (perc > 0.0f) {
    const float v = s->volume();
    // With v = 1.0 and perc = 0.2, j is 0.2 and the result lies between 0.6 and 1.0: the spread is
    // centred on v − j so that it does not rise above v.
    const float j = v * perc;
    s->set_volume(v - j + engine().random().range(-j, j));
  }
  start_routine("PlayEffect", PlayEffect());
}

engine::Routine SFXItem::PlayEffect() {
  if (engine::AudioSource* s = source.get()) s->play();
  // Waits a frame before the first check. A clip that never starts still ends here, so its object
  // is destroyed as well.
  do {
    co_await engine::end_of_frame();
  } while (source && source->is_playing());
  if (engine::AudioSource* s = source.get()) s->clip = nullptr;
  engine().destroy(&object());
}

// ----- AudioManager -----

AudioManager::AudioManager() { Prefabs::Register(kPrefabPath, &AudioManager::BuildSfxUnit); }

engine::Object* AudioManager::BuildSfxUnit(engine::Engine& engine, engine::Object* parent) {
  engine::Object* o = engine.create_object("sfx_unit", parent);
  auto* source = o->add_component<engine::AudioSource>();
  source->group = engine::MixerGroup::sound;
  source->set_volume(kTemplateVolume);
  // Added after the source, which SFXItem::awake() looks up on the same object.
  o->add_component<SFXItem>();
  return o;
}

void AudioManager::awake() { master = &engine().audio(); }

void AudioManager::Init() {
  // A second run would start a second play list beside the first, both writing curent.
  if (initialised_) return;
  audio_prototype = Prefabs::Load(kPrefabPath);
  // A root of this manager's scene, so it goes with it.
  engine::Object* parent = engine().create_object("Audio Controls", &object());
  parent->set_parent(nullptr);
  audio_parent = parent;
  if (engine::Slider* s = slider_music.get()) s->set_value(cur_music_volume);
  if (engine::Slider* s = slider_sound.get()) s->set_value(cur_sound_volume);
  // Setting a slider from code does not reach its listeners: the volumes go
  // to the mixer here.
  SetMusicVolume(cur_music_volume);
  SetSoundVolume(cur_sound_volume);
  initialised_ = true;
  start_routine("StartPlayList", StartPlayList());
}

void AudioManager::SetMusicVolume(float val) {
  cur_music_volume = val;
  // Turns a fraction into decibels: 1 gives 0, 0.5 about −6, 0.1 gives −20.
  if (master) master->set_float("music_vol", 20.0f * std::log10(val));
}

void AudioManager::SetSoundVolume(float val) {
  cur_sound_volume = val;
  if (master) master->set_float("sound_vol", 20.0f * std::log10(val));
}

void AudioManager::RunSFX(int id, float perc) {
  if (!initialised_) {
    platform::log_warning("AudioManager: sound " + std::to_string(id) + " before Init; not played");
    return;
  }
  if (id < 0 || id >= static_cast<int>(clips.size())) {
    platform::log_error("AudioManager: no sound number " + std::to_string(id));
    return;
  }
  PlayEffect(clips[static_cast<size_t>(id)], perc);
}

void AudioManager::PlayEffect(const engine::ClipPtr& clip, float perc) {
  if (!audio_prototype) return;
  engine::Object* o = engine().instantiate(audio_prototype, audio_parent.get());
  if (!o) return;
  if (SFXItem* item = o->get_component<SFXItem>()) item->Init(clip, perc);
}

// Null for an index out of range, which includes the −1 of "nothing pending" that StartPlayList()
// passes in. A loaded clip stays on its source, so later calls do not load it again.
engine::AudioSource* AudioManager::PrepareTrack(int index) {
  if (index < 0 || index >= static_cast<int>(tracks.size())) return nullptr;
  engine::AudioSource* track = tracks[static_cast<size_t>(index)].get();
  if (track && !track->clip && index < static_cast<int>(track_paths.size()) &&
      !track_paths[static_cast<size_t>(index)].empty())
    track->clip = engine().audio().load_clip(track_paths[static_cast<size_t>(index)]);
  return track;
}

void AudioManager::PlayTrack(int tid) {
  engine::AudioSource* track = PrepareTrack(tid);
  if (!track) {
    platform::log_error("AudioManager: no track " + std::to_string(tid));
    return;
  }
  // Only before any track has been chosen does a request play at once. Later ones overwrite
  // pending_track_, so of two requests made during one track the second wins.
  if (!curent) {
    curent = track;
    curent->play();
    return;
  }
  pending_track_ = tid;
}

engine::Routine AudioManager::StartPlayList() {
  std::vector<int> untried;
  while (true) {
    if (engine::AudioSource* pending = PrepareTrack(pending_track_)) {
      curent = pending;
      // Cleared so that the request plays once; the next pass draws at random again.
      pending_track_ = -1;
      curent->play();
    } else {
      // Each track at most once per frame: with no device that can play, or
      // no tracks at all, the list waits a frame instead of spinning.
      untried.clear();
      for (int i = 0; i < static_cast<int>(tracks.size()); ++i) untried.push_back(i);
      bool playing = false;
      while (!untried.empty() && !playing) {
        // The upper bound is excluded: three untried tracks give 0 to 2. Erasing the pick keeps it
        // from being drawn twice in this pass, but the list is refilled on the next, so a track
        // may follow itself.
        const int pick = engine().random().range_exclusive(0, static_cast<int>(untried.size()));
        const int index = untried[static_cast<size_t>(pick)];
        untried.erase(untried.begin() + pick);
        engine::AudioSource* track = PrepareTrack(index);
        if (!track) continue;
        curent = track;
        track->play();
        playing = track->is_playing();
      }
      if (!playing) {
        co_await engine::next_frame();
        continue;
      }
    }
    while (curent && curent->is_playing()) co_await engine::end_of_frame();
  }
}

// ----- the save section -----

std::string AudioManager::Save() const {
  std::string s = "\t<AudioManager>\n";
  // Load() matches these element names exactly; one it does not know is ignored and the volume
  // stays as it was.
  s += "\t\t<cur_music_volume>" + platform::format_float(cur_music_volume) + "</cur_music_volume>\n";
  s += "\t\t<cur_sound_volume>" + platform::format_float(cur_sound_volume) + "</cur_sound_volume>\n";
  s += "\t</AudioManager>\n\n";
  return s;
}

void AudioManager::Load(const std::string& text) {
  // Starting from the current values lets a section that lacks an element keep that volume.
  float music = cur_music_volume;
  float sound = cur_sound_volume;
  std::string current;
  platform::XmlWalker walker;
  walker.start = [&](std::string_view name) { current = name; };
  // Without this, the whitespace after a closing tag would still count as the volume's text and be
  // parsed as a number.
  walker.end = [&](std::string_view) { current.clear(); };
  walker.text = [&](std::string_view value) {
    try {
      if (current == "cur_music_volume")
        music = platform::parse_float(value);
      else if (current == "cur_sound_volume")
        sound = platform::parse_float(value);
    } catch (const std::exception& e) {
      throw platform::Error("AudioManager <" + current + ">: " + e.what());
    }
  };
  try {
    platform::walk_xml(text, walker);
  } catch (const platform::Error& e) {
    const std::string what = e.what();
    // Errors thrown by the text handler already carry the manager's name; only the others get the
    // prefix.
    if (what.starts_with("AudioManager")) throw;
    throw platform::Error("AudioManager: " + what);
  }
  // Volumes are fractions of full; the mixer takes their logarithm.
  cur_music_volume = SaveBounds::Within(music, 0.0f, 1.0f, 0.7f, "AudioManager <cur_music_volume>");
  cur_sound_volume = SaveBounds::Within(sound, 0.0f, 1.0f, 0.3f, "AudioManager <cur_sound_volume>");
}

void AudioManager::ResetToStart() {
  cur_music_volume = 0.7f;
  cur_sound_volume = 0.3f;
}
