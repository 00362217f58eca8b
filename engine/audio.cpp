/*
 * Loads sounds and plays them as numbered voices, through SDL_mixer when a device can be opened
 * and by elapsed time alone otherwise. The mixer opens on first use; a clip is then either
 * streamed as music or decoded to samples, on its first play or ahead of it, one per frame, from
 * update. Playing returns an id that later calls use to stop, query or re-level the voice, and 0
 * means nothing started. Ended voices are dropped by pruning, and since mixer channels get reused,
 * a table records which voice holds each one. AudioSource keeps one such id for its main sound and
 * forwards to the engine's shared system.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/engine.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace engine {
namespace {

// Every clip is decoded into this one format, whatever the device wants (SDL
// converts behind the scenes), so a clip's length never depends on the device.
constexpr int kRate = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
// Two bytes per 16-bit sample times two channels, so 4 bytes per frame.
constexpr int kBytesPerFrame = 2 * kChannels;
constexpr int kMixerChannels = 32;
// Tolerance in seconds, so rounding in the clock does not keep a finished voice alive for another
// frame.
constexpr double kTimeEpsilon = 1e-6;

// SDL_mixer has one mixer per process; the systems of all engines share it.
int g_mixer_users = 0;
// Whether the shared mixer was opened on a real device rather than the dummy driver; meaningful
// only while it has users.
bool g_mixer_on_device = false;
// The one system allowed to play on the device; the others run silent beside it.
AudioSystem* g_device_owner = nullptr;

// Takes one counted use of the shared mixer, to be matched by one close_mixer. If it is already
// open, the argument is ignored and the caller shares it as it stands, so open checks the kind of
// mixer first.
bool open_mixer(bool dummy_driver) {
  if (g_mixer_users > 0) {
    ++g_mixer_users;
    return true;
  }
  // Override priority beats an SDL_AUDIODRIVER environment variable. The hint is reset right after
  // the start so that a later device open is not forced onto the dummy driver.
  if (dummy_driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (dummy_driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!ok) return false;
  // The final 0 allows no format changes, which keeps decoded clips in the constants above.
  if (Mix_OpenAudioDevice(kRate, kFormat, kChannels, 1024, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(kMixerChannels);
  g_mixer_users = 1;
  g_mixer_on_device = !dummy_driver;
  return true;
}

void close_mixer() {
  if (g_mixer_users <= 0 || --g_mixer_users > 0) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_mixer_on_device = false;
}

// The whole file as samples in the mixer's format, or nullptr (SDL's error set).
Mix_Chunk* decode_file(const std::string& file) {
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) return nullptr;
  // The conversion leaves the samples in a buffer sized for its widest step
  // (up to four times the result): keep only the samples.
  if (chunk->allocated && chunk->alen > 0) {
    // SDL_mixer releases the samples with SDL_free, so the replacement has to come from
    // SDL_malloc. If that allocation fails, the oversized buffer simply stays in use.
    if (auto* fitted = static_cast<Uint8*>(SDL_malloc(chunk->alen))) {
      std::memcpy(fitted, chunk->abuf, chunk->alen);
      SDL_free(chunk->abuf);
      chunk->abuf = fitted;
    }
  }
  return chunk;
}

bool ends_with(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
  if (music_) Mix_FreeMusic(music_);
}

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() { clear(); }

AudioSystem::Mode AudioSystem::mode() {
  if (mode_ == Mode::closed) open();
  return mode_;
}

// Settles the mode once: device if this engine may have it, else silent. Calls made while already
// open do nothing.
void AudioSystem::open(bool force_silent) {
  if (mode_ != Mode::closed) return;
  bool headless = force_silent || !engine_ || engine_->backend().headless();
  if (!headless) {
    // A second engine cannot have the device while one owns it, nor can a mixer already running on
    // the dummy driver be switched to it.
    if (g_device_owner || (g_mixer_users > 0 && !g_mixer_on_device)) {
      platform::log_warning("audio: the mixer is in use by another engine; this one runs silent");
    } else if (open_mixer(false)) {
      decoder_ = true;
      mode_ = Mode::device;
      g_device_owner = this;
      // 0 marks a channel that no voice holds.
      channel_owner_.assign(kMixerChannels, 0);
      return;
    } else {
      platform::log_error(std::string("audio: no device could be opened (") + SDL_GetError() +
                          "); the game runs silent");
    }
  }
  // Set even if the mixer below fails to open, so mode() does not try again on each call.
  mode_ = Mode::silent;
  // Silent still opens a mixer, on SDL's dummy driver, to know every clip's length.
  decoder_ = open_mixer(true);
  if (!decoder_) platform::log_error(std::string("audio: no decoder (") + SDL_GetError() + "); clips are missing");
}

void AudioSystem::close() {
  if (mode_ == Mode::closed) return;
  if (g_device_owner == this) g_device_owner = nullptr;
  // decoder_ records that this system holds a use of the mixer; without one there is nothing to
  // give back.
  if (decoder_) close_mixer();
  decoder_ = false;
  mode_ = Mode::closed;
  channel_owner_.clear();
}

// Halts only channels still held by these voices, then drops voices and clips before closing, so
// that clips whose last reference is here are freed while the mixer is still open.
void AudioSystem::clear() {
  for (auto& [id, v] : voices_)
    if (mode_ == Mode::device && v.channel >= 0 && channel_owner_[v.channel] == id) Mix_HaltChannel(v.channel);
  if (mode_ == Mode::device && stream_voice_) Mix_HaltMusic();
  stream_voice_ = 0;
  voices_.clear();
  one_shots_.clear();
  clips_.clear();
  failed_.clear();
  undecoded_.clear();
  close();
}

double AudioSystem::now() const { return engine_ ? engine_->time().realtime_since_startup : 0.0; }

// ----- clips -----

ClipPtr AudioSystem::load_clip(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  // The first extension found decides: if the .ogg exists but fails to load, the result is null
  // and the .wav is not tried.
  for (const char* ext : {".ogg", ".wav"}) {
    if (auto file = platform::find_asset(path + ext)) {
      ClipPtr clip = load_clip_file(*file);
      if (clip) clips_[path] = clip;
      return clip;
    }
  }
  // The insert succeeds once per path, so a missing sound is logged a single time however often it
  // is asked for.
  if (failed_.insert(path).second) platform::log_error("audio: no sound '" + path + "'");
  return nullptr;
}

ClipPtr AudioSystem::load_clip_file(const std::string& file) {
  if (auto it = clips_.find(file); it != clips_.end()) return it->second;
  if (failed_.count(file)) return nullptr;
  // Opens the mixer if needed; decoder_ below is not valid before that.
  mode();
  std::shared_ptr<AudioClip> clip(new AudioClip());
  std::error_code ec;
  const uintmax_t bytes = std::filesystem::file_size(file, ec);
  // Opened as music, only its headers are read: enough to know it is a sound
  // and its exact length.
  Mix_Music* music = decoder_ ? Mix_LoadMUS(file.c_str()) : nullptr;
  const double seconds = music ? Mix_MusicDuration(music) : -1.0;
  bool deferred = false;
  // Streaming needs a known length and a known size. file_size returns the largest possible value
  // on error, which would pass the size test, hence the check of ec.
  if (music && seconds > 0.0 && !ec && bytes > kStreamFileBytes) {
    // Music: a few seconds of it decoded at a time instead of the whole
    // track held as samples for the run.
    clip->music_ = music;
    clip->length_ = static_cast<float>(seconds);
  } else {
    if (music) Mix_FreeMusic(music);
    if (seconds > 0.0) {
      clip->length_ = static_cast<float>(seconds);
      clip->file_ = file;  // to decode it from, later
      deferred = true;
    } else {
      // No length from the headers: decoded now, as the length is needed.
      clip->chunk_ = decoder_ ? decode_file(file) : nullptr;
      if (!clip->chunk_) {
        // Remembered so that later loads return null at once instead of decoding and logging
        // again.
        failed_.insert(file);
        platform::log_error("audio: '" + file + "' could not be decoded (" + SDL_GetError() + "); the clip is missing");
        return nullptr;
      }
      // Bytes over bytes per second: 352800 / (44100 * 4) gives 2 seconds.
      clip->length_ = static_cast<float>(static_cast<double>(clip->chunk_->alen) / (kRate * kBytesPerFrame));
    }
  }
  // "sfx/tap.ogg" becomes "tap". Without a slash, npos + 1 wraps to 0 and the whole string is
  // kept.
  std::string name = file.substr(file.find_last_of('/') + 1);
  for (const char* ext : {".ogg", ".wav"})
    if (ends_with(name, ext)) name.resize(name.size() - 4);
  clip->name_ = name;
  clips_[file] = clip;
  // Silent mode never needs the samples.
  if (deferred && mode_ == Mode::device) undecoded_.push_back(clip);
  return clip;
}

// Fills in the samples of a deferred clip at most once. A failed attempt marks the clip, so each
// later play gives up without another try or log line.
bool AudioSystem::decode(const AudioClip& clip) {
  if (clip.chunk_) return true;
  if (clip.undecodable_ || !decoder_) return false;
  clip.chunk_ = decode_file(clip.file_);
  if (clip.chunk_) return true;
  clip.undecodable_ = true;
  platform::log_error("audio: '" + clip.file_ + "' could not be decoded (" + SDL_GetError() + "); it plays nothing");
  return false;
}

// One clip a frame: a small, bounded cost, and a first tap rarely waits on a
// decode.
void AudioSystem::decode_next() {
  // Entries already released, decoded by an earlier play or known to fail cost nothing and are
  // skipped; the first real attempt ends the call, whether it succeeds or not.
  while (!undecoded_.empty()) {
    ClipPtr clip = undecoded_.front().lock();
    undecoded_.pop_front();
    if (clip && !clip->decoded() && !clip->undecodable_) {
      decode(*clip);
      return;
    }
  }
}

// ----- the mixer -----

float AudioSystem::decibels_to_gain(float decibels) {
  // Minus infinity is full silence. Otherwise 20 dB is a factor of ten: -20 gives 0.1 and 0 gives
  // 1.
  if (std::isinf(decibels) && decibels < 0.0f) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

bool AudioSystem::set_float(std::string_view name, float decibels) {
  float* target = name == "music_vol" ? &music_db_ : name == "sound_vol" ? &sound_db_ : nullptr;
  if (!target) {
    platform::log_error("audio mixer: no parameter '" + std::string(name) + "'");
    return false;
  }
  if (std::isnan(decibels)) {
    platform::log_error("audio mixer: NaN for '" + std::string(name) + "' refused");
    return false;
  }
  *target = decibels;
  // Voices already sounding take the new group level at once.
  for (auto& [id, v] : voices_) apply_volume(v);
  return true;
}

bool AudioSystem::get_float(std::string_view name, float& decibels) const {
  if (name == "music_vol") decibels = music_db_;
  else if (name == "sound_vol") decibels = sound_db_;
  else return false;
  return true;
}

float AudioSystem::group_gain(MixerGroup group) const {
  return decibels_to_gain(group == MixerGroup::music ? music_db_ : sound_db_);
}

// ----- voices -----

bool AudioSystem::voice_live(uint64_t id, const Voice& v) const {
  // The device is asked whether it still plays, but only after checking that the stream or channel
  // still belongs to this voice; a newer sound may have taken it over.
  if (mode_ == Mode::device && v.clip->streamed()) return stream_voice_ == id && Mix_PlayingMusic() != 0;
  if (mode_ == Mode::device)
    return v.channel >= 0 && channel_owner_[v.channel] == id && Mix_Playing(v.channel) != 0;
  // Without a device the clock decides: a 2-second clip started at 10.0 ends as the time reaches
  // 12.0, and a loop lasts until it is stopped.
  return v.loop || now() - v.start + kTimeEpsilon < v.clip->length();
}

float AudioSystem::output_level(uint64_t voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !voice_live(voice, it->second)) return 0.0f;
  return std::clamp(it->second.volume * group_gain(it->second.group), 0.0f, 1.0f);
}

void AudioSystem::apply_volume(const Voice& v) {
  if (mode_ != Mode::device) return;
  const float level = std::clamp(v.volume * group_gain(v.group), 0.0f, 1.0f);
  // Scales to the mixer's 0 to 128: volume 0.5 in a group at -20 dB is 0.05, or 6.4, rounded to 6.
  const int volume = static_cast<int>(std::nearbyint(level * MIX_MAX_VOLUME));
  if (v.clip->streamed()) {
    Mix_VolumeMusic(volume);
  } else if (v.channel >= 0) {
    Mix_Volume(v.channel, volume);
  }
}

// Starts a voice and returns its id. It is stored only once playback has begun, so a failure
// leaves no voice behind, although a number may have been used up.
uint64_t AudioSystem::play(const ClipPtr& clip, float volume, bool loop, MixerGroup group) {
  if (!clip) return 0;
  if (std::isnan(volume)) {
    platform::log_error("audio: NaN volume for '" + clip->name() + "' refused");
    return 0;
  }
  mode();
  prune();
  Voice v;
  v.clip = clip;
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.loop = loop;
  v.group = group;
  v.start = now();
  uint64_t id = next_voice_++;
  if (mode_ == Mode::device && clip->streamed()) {
    // The one music stream: whatever streamed before ends here.
    if (stream_voice_) stop(stream_voice_);
    // Set before the music starts, so its opening is not heard at the previous track's level. A
    // channel's volume has to wait until the mixer has picked the channel.
    apply_volume(v);
    if (Mix_PlayMusic(clip->music_, loop ? -1 : 0) != 0) {
      platform::log_warning("audio: '" + clip->name() + "' could not be streamed (" + SDL_GetError() + ")");
      return 0;
    }
    stream_voice_ = id;
  } else if (mode_ == Mode::device) {
    if (!decode(*clip)) return 0;
    v.channel = Mix_PlayChannel(-1, clip->chunk_, loop ? -1 : 0);
    if (v.channel < 0) {
      platform::log_warning("audio: no free channel for '" + clip->name() + "'");
      return 0;
    }
    if (static_cast<size_t>(v.channel) >= channel_owner_.size()) channel_owner_.resize(v.channel + 1, 0);
    channel_owner_[v.channel] = id;
    apply_volume(v);
  }
  voices_.emplace(id, std::move(v));
  return id;
}

void AudioSystem::stop(uint64_t voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  const Voice& v = it->second;
  if (mode_ == Mode::device && v.clip->streamed() && stream_voice_ == voice) {
    Mix_HaltMusic();
    stream_voice_ = 0;
  }
  // A channel that has passed to a newer voice must not be halted on behalf of the old one.
  if (mode_ == Mode::device && v.channel >= 0 && channel_owner_[v.channel] == voice) {
    Mix_HaltChannel(v.channel);
    channel_owner_[v.channel] = 0;
  }
  if (v.one_shot) std::erase(one_shots_, voice);
  voices_.erase(it);
}

bool AudioSystem::is_playing(uint64_t voice) {
  auto it = voices_.find(voice);
  return it != voices_.end() && voice_live(voice, it->second);
}

void AudioSystem::set_volume(uint64_t voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || std::isnan(volume)) return;
  it->second.volume = std::clamp(volume, 0.0f, 1.0f);
  apply_volume(it->second);
}

// Makes room by stopping the oldest one-shots once the limit is reached, so the newest sound is
// favoured.
uint64_t AudioSystem::play_one_shot(const ClipPtr& clip, float volume, MixerGroup group) {
  prune();
  if (!clip) return 0;
  while (static_cast<int>(one_shots_.size()) >= kMaxOneShots) stop(one_shots_.front());
  uint64_t id = play(clip, volume, false, group);
  if (id == 0) return 0;
  // play has just stored this voice; the mark makes stop and prune remove its id from one_shots_
  // too.
  voices_[id].one_shot = true;
  one_shots_.push_back(id);
  return id;
}

int AudioSystem::one_shot_count() {
  prune();
  return static_cast<int>(one_shots_.size());
}

int AudioSystem::voice_count() {
  prune();
  return static_cast<int>(voices_.size());
}

void AudioSystem::prune() {
  const int64_t frame = engine_ ? engine_->time().frame_count : -1;
  const double at = now();
  // Repeated calls within the same frame and at the same time skip the scan, so many sounds
  // started together cost one pass.
  if (frame == pruned_frame_ && at == pruned_at_) return;
  pruned_frame_ = frame;
  pruned_at_ = at;
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (voice_live(it->first, it->second)) {
      ++it;
      continue;
    }
    if (it->second.one_shot) std::erase(one_shots_, it->first);
    // Forgetting the ended stream keeps the next play from trying to stop it.
    if (stream_voice_ == it->first) stream_voice_ = 0;
    it = voices_.erase(it);
  }
}

void AudioSystem::update(Engine& engine) {
  if (!engine_) engine_ = &engine;
  if (!voices_.empty()) prune();
  if (mode_ == Mode::device && !undecoded_.empty()) decode_next();
}

// ----- AudioSource -----

void AudioSource::set_volume(float volume) {
  if (std::isnan(volume)) {
    platform::log_error("audio source '" + name() + "': NaN volume refused");
    return;
  }
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // Reaches the main voice only; one-shots keep the level they were started with.
  if (voice_) engine().audio().set_volume(voice_, volume_);
}

// Restarts from the beginning: the previous voice is stopped first, even when the source turns out
// to be inactive and nothing new starts.
void AudioSource::play() {
  AudioSystem& audio = engine().audio();
  if (voice_) audio.stop(voice_);
  voice_ = 0;
  if (!is_active_and_enabled()) {
    platform::log_warning("audio source '" + name() + "' cannot play while it is inactive");
    return;
  }
  voice_ = audio.play(clip, volume_, loop, group);
}

void AudioSource::stop() {
  if (voice_) engine().audio().stop(voice_);
  voice_ = 0;
}

bool AudioSource::is_playing() const { return voice_ && engine().audio().is_playing(voice_); }

// The id is not kept, so stop() and disabling the source leave a one-shot sounding to its end.
void AudioSource::play_one_shot(const ClipPtr& one_shot, float volume_scale) {
  if (!is_active_and_enabled()) return;
  engine().audio().play_one_shot(one_shot, volume_ * volume_scale, group);
}

void AudioSource::on_enable() {
  if (play_on_enable && clip) play();
}

void AudioSource::on_disable() { stop(); }
void AudioSource::on_destroy() { stop(); }

}  // namespace engine
