// Sound: the music as an endless random play list, sound effects by number on
// throw-away objects (SFXItem), the two volumes through the mixer parameters
// "music_vol" and "sound_vol", and the save section "AudioManager".
#pragma once

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/controls.h"
#include "engine/scene.h"
#include "game/core/SingletonCrossScene.h"

// The component of the effect template "Prefabs/sfx_unit": plays one clip and
// destroys its object when the clip ends.
class SFXItem : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> source;

  void awake() override;
  // perc > 0 lowers the template's volume v at random to between
  // v × (1 − 2 × perc) and v; −1 plays it unchanged.
  void Init(engine::ClipPtr clip, float perc);

 private:
  engine::Routine PlayEffect();
};

class AudioManager : public SingletonCrossScene<AudioManager> {
 public:
  static constexpr int kClipCount = 19;
  static constexpr const char* kPrefabPath = "Prefabs/sfx_unit";
  static constexpr float kTemplateVolume = 1.0f;

  engine::AudioSystem* master = nullptr;
  std::vector<engine::Ref<engine::AudioSource>> tracks;
  // The clip of each track by asset path, decoded when the track is first
  // played rather than at scene load (music is most of the start-up's cost).
  // An empty path: the track's source has its clip already.
  std::vector<std::string> track_paths;
  std::vector<engine::ClipPtr> clips;
  engine::Ref<engine::Slider> slider_music;
  engine::Ref<engine::Slider> slider_sound;
  engine::Ref<engine::AudioSource> curent;
  engine::Template audio_prototype;
  engine::Ref<engine::Object> audio_parent;
  float cur_music_volume = 0.7f;
  float cur_sound_volume = 0.3f;

  AudioManager();
  void awake() override;

  void Init();
  void SetMusicVolume(float val);
  void SetSoundVolume(float val);
  void RunSFX(int id, float perc);
  void PlayEffect(const engine::ClipPtr& clip, float perc);
  void PlayTrack(int tid);

  std::string Save() const;
  // Throws platform::Error on malformed XML or a value that does not parse;
  // the fields then keep their values.
  void Load(const std::string& text);
  void ResetToStart();

  bool initialised() const { return initialised_; }

  // The effect template: an object with a sound source and an SFXItem.
  static engine::Object* BuildSfxUnit(engine::Engine& engine, engine::Object* parent);

 private:
  engine::Routine StartPlayList();
  // The track's source, its clip loaded if it has a path and no clip yet.
  engine::AudioSource* PrepareTrack(int index);
  bool initialised_ = false;
  // A track asked for by PlayTrack while another plays: it follows that one,
  // in place of the play list's next draw.
  int pending_track_ = -1;
};
