// Audio: clips, sources, one-shots and the two mixer groups driven by the
// decibel parameters "music_vol" and "sound_vol".
//
// The system opens on first use. With a headless backend, or when no audio
// device opens (one log line), it runs silent: nothing is heard, and a clip
// counts as playing for its length on the real clock, so code that waits for
// a sound to end behaves as with a device. Playback never follows the time
// scale. Short clips are decoded by SDL_mixer (WAV and OGG) into one fixed
// sample format, so lengths are the same whether or not a device is open.
// Loading only opens a short clip and reads its length from its headers; its
// samples are decoded on its first play or by the per-frame step, one clip a
// frame, and never in silent mode. Long clips (music) are streamed from their
// file as they play, on the mixer's one music stream: one of them plays at a
// time, and a new one ends the one before.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/object.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class Engine;

// A sound, shared by the sources that play it.
class AudioClip {
 public:
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  // Seconds.
  float length() const { return length_; }
  // Played from its file as it plays rather than held decoded.
  bool streamed() const { return music_ != nullptr; }
  // Its samples are held, ready to play.
  bool decoded() const { return chunk_ != nullptr; }

 private:
  friend class AudioSystem;
  AudioClip() = default;
  std::string name_;
  std::string file_;  // short clips: where the samples are decoded from
  float length_ = 0.0f;
  // Filled in once, on first need, by the system that loaded or plays it.
  mutable Mix_Chunk* chunk_ = nullptr;
  mutable bool undecodable_ = false;
  _Mix_Music* music_ = nullptr;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

enum class MixerGroup : uint8_t { music, sound };

class AudioSystem {
 public:
  enum class Mode : uint8_t { closed, device, silent };
  static constexpr int kMaxOneShots = 16;
  static constexpr float kMinDecibels = -80.0f;
  // Files larger than this are streamed (music); smaller ones are decoded whole.
  static constexpr uintmax_t kStreamFileBytes = 256 * 1024;

  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Given by the engine that owns this system; decides headless or device.
  void attach(Engine& engine) { engine_ = &engine; }
  Mode mode();
  // Opens now; `force_silent` keeps it silent even with a real backend.
  void open(bool force_silent = false);

  // ----- clips -----
  // By asset path without extension ("sounds/hit": .ogg, then .wav). A file
  // that is missing or is not a sound the mixer plays is logged once and
  // gives nullptr.
  ClipPtr load_clip(const std::string& path);
  ClipPtr load_clip_file(const std::string& file);

  // ----- the mixer -----
  // "music_vol" or "sound_vol", in decibels; -infinity is silence. An unknown
  // name or a NaN is refused with a log line.
  bool set_float(std::string_view name, float decibels);
  bool get_float(std::string_view name, float& decibels) const;
  float group_gain(MixerGroup group) const;
  // 10^(dB/20); 0 for -infinity.
  static float decibels_to_gain(float decibels);

  // ----- voices -----
  // Starts `clip`; 0 when nothing could start (no clip, a NaN volume).
  uint64_t play(const ClipPtr& clip, float volume, bool loop, MixerGroup group);
  void stop(uint64_t voice);
  bool is_playing(uint64_t voice);
  void set_volume(uint64_t voice, float volume);
  // What the voice is mixed at: its volume times its group's gain, in [0, 1];
  // 0 for a voice that has ended.
  float output_level(uint64_t voice);
  // A fire-and-forget voice that ends by itself. At most kMaxOneShots play at
  // once; a new one beyond that stops the oldest.
  uint64_t play_one_shot(const ClipPtr& clip, float volume = 1.0f, MixerGroup group = MixerGroup::sound);
  int one_shot_count();
  int voice_count();

  // After drawing, every frame: forgets voices that have ended and, on a
  // device, decodes the next clip still undecoded.
  void update(Engine& engine);
  // Stops every voice and drops the clip cache (engine shutdown).
  void clear();

 private:
  struct Voice {
    ClipPtr clip;
    float volume = 1.0f;
    bool loop = false;
    MixerGroup group = MixerGroup::sound;
    bool one_shot = false;
    double start = 0.0;  // real time, silent mode
    int channel = -1;    // device mode
  };

  double now() const;
  bool voice_live(uint64_t id, const Voice& v) const;
  void apply_volume(const Voice& v);
  // Device mode: the clip's samples, decoded now if they are not yet; false
  // when they will not decode (logged the first time).
  bool decode(const AudioClip& clip);
  void decode_next();
  void prune();
  void close();

  Engine* engine_ = nullptr;
  Mode mode_ = Mode::closed;
  bool decoder_ = false;  // a mixer is open for decoding (on a device or on SDL's dummy driver)
  float music_db_ = 0.0f;
  float sound_db_ = 0.0f;
  uint64_t next_voice_ = 1;
  uint64_t stream_voice_ = 0;  // device mode: the voice on the music stream
  // When voices were last pruned: within one frame (one clock reading) a
  // voice only ends by stop(), which forgets it at once.
  int64_t pruned_frame_ = -1;
  double pruned_at_ = -1.0;
  std::unordered_map<uint64_t, Voice> voices_;
  std::deque<uint64_t> one_shots_;        // oldest first
  std::vector<uint64_t> channel_owner_;  // device mode: the voice on each mixer channel
  std::unordered_map<std::string, ClipPtr> clips_;
  std::unordered_set<std::string> failed_;
  std::deque<std::weak_ptr<const AudioClip>> undecoded_;  // device mode, in load order
};

// A sound source on an object: a clip, a volume, a loop flag and a mixer
// group. Hiding or destroying its object stops it.
class AudioSource : public Behaviour {
 public:
  ClipPtr clip;
  bool loop = false;
  MixerGroup group = MixerGroup::sound;
  bool play_on_enable = false;

  float volume() const { return volume_; }
  // Clamped to [0, 1]; a NaN is refused with a log line. Applies at once.
  void set_volume(float volume);

  // From the start; a source that plays already starts over.
  void play();
  void stop();
  bool is_playing() const;
  // Plays `clip` beside whatever this source plays, at volume × scale.
  void play_one_shot(const ClipPtr& clip, float volume_scale = 1.0f);

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  float volume_ = 1.0f;
  uint64_t voice_ = 0;
};

}  // namespace engine
