/*
 * Checks how the engine's audio system loads, times, mixes and ends sounds, using generated silent
 * WAVs and a few sound files. The tests load a file as a clip, play it as a voice known by an id,
 * then step frames and ask whether that voice still plays. The fixture's own engine is headless
 * and so runs silent. Tests of a real device build a second engine over DeviceBackend, and must
 * set the SDL driver before that engine's audio is first used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <SDL_mixer.h>
#include <unistd.h>

#include "engine/engine.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioSystem;
using engine::MixerGroup;

// A 16-bit PCM WAV of `seconds` of silence.
void write_wav(const fs::path& path, double seconds, int rate = 22050, uint16_t channels = 1) {
  // These copy the value's bytes as they lie in memory, which gives the little-endian order WAV
  // requires on a little-endian host.
  auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  // The cast drops a part frame: 0.3137 s at 11,025 Hz is 3458.5 frames, written as 3458, or 6916
  // bytes in mono. Lengths are therefore compared with a tolerance.
  uint32_t frames = static_cast<uint32_t>(seconds * rate);
  uint32_t bytes = frames * 2 * channels;
  std::ofstream o(path, std::ios::binary);
  o.write("RIFF", 4);
  // The RIFF size leaves out the 8 bytes up to and including itself: 4 for "WAVE", 24 for the
  // format chunk and 8 for the data header make 36, plus the samples.
  u32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);  // PCM
  u16(o, channels);
  u32(o, rate);
  // Bytes per second, then bytes per frame: 44,100 Hz stereo gives 176,400 and 4. They must agree
  // with the rate, channels and 16 bits in the other fields.
  u32(o, rate * 2 * channels);
  u16(o, static_cast<uint16_t>(2 * channels));
  u16(o, 16);
  o.write("data", 4);
  u32(o, bytes);
  std::vector<char> silence(bytes, 0);
  o.write(silence.data(), bytes);
}

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class DriverOverride {
 public:
  explicit DriverOverride(const char* driver) {
    // Copied into a string at once, because the pointer from getenv may no longer hold the old
    // value after setenv.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
    ::setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~DriverOverride() {
    // Empty means there was no value to put back, so the variable is removed instead of being left
    // naming the test's driver.
    if (saved_.empty())
      ::unsetenv("SDL_AUDIODRIVER");
    else
      ::setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
  }

 private:
  std::string saved_;
};

// Gives each test a silent engine and a folder of its own for sound files. Tests that build a
// device engine write their files with write_wav and load them through that engine, since wav()
// loads into the fixture's audio system.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes running side by side from writing
    // into, or removing, each other's files.
    dir_ = fs::temp_directory_path() / ("sw_audio_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  AudioSystem& audio() { return te_->audio(); }
  engine::ClipPtr wav(double seconds) {
    // to_string prints six decimals, so 0.25 becomes clip_0.250000.wav. Asking twice for one
    // length names the same file, and the loader then hands back the clip it has cached.
    fs::path p = dir_ / ("clip_" + std::to_string(seconds) + ".wav");
    write_wav(p, seconds);
    return audio().load_clip_file(p.string());
  }

  testing_support::TestEngine te_;
  fs::path dir_;
};

TEST(AudioGain, DecibelsToGain) {
  struct Case {
    float db, gain, tolerance;
  };
  // The gain is 10 to the power db / 20: -80 gives 10^-4, and -6.0206 gives 10^-0.30103, or 0.5.
  // The entries written as 20 * log10(g) must come back as g, and 0 dB must be exactly 1.
  const Case cases[] = {
      {0.0f, 1.0f, 0.0f},
      {-80.0f, 1e-4f, 1e-9f},                    // near silence
      {-std::numeric_limits<float>::infinity(), 0.0f, 0.0f},
      {20.0f * std::log10(0.7f), 0.7f, 1e-6f},   // the default music volume
      {20.0f * std::log10(0.3f), 0.3f, 1e-6f},   // the default effects volume
      {-6.0206f, 0.5f, 1e-5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.db);
    EXPECT_NEAR(AudioSystem::decibels_to_gain(c.db), c.gain, c.tolerance);
  }
}

TEST_F(AudioTest, HeadlessRunsSilentWithWavAndOggLengthsAndNeverDecodes) {
  EXPECT_EQ(audio().mode(), AudioSystem::Mode::silent);
  engine::ClipPtr w = wav(0.25);
  ASSERT_TRUE(w);
  EXPECT_NEAR(w->length(), 0.25f, 1e-3f);
  EXPECT_EQ(w->name(), "clip_0.250000");
  engine::ClipPtr ogg = audio().load_clip_file(std::string(SPIRITWALK_TEST_DATA_DIR) + "/tone_half_second.ogg");
  ASSERT_TRUE(ogg);
  EXPECT_NEAR(ogg->length(), 0.5f, 0.01f);
  EXPECT_EQ(audio().load_clip_file((dir_ / "clip_0.250000.wav").string()), w);  // cached
  // Nothing is heard, so the samples are never wanted: not on play, not later.
  const uint64_t v = audio().play(w, 1.0f, false, MixerGroup::sound);
  audio().play_one_shot(ogg);
  EXPECT_TRUE(audio().is_playing(v));
  // Thirty frames of 1/30 s make 1 s, longer than either clip, so decoding put off to a later
  // frame would show here too.
  te_.step(30);
  EXPECT_FALSE(w->decoded());
  EXPECT_FALSE(ogg->decoded());
}

// The length read from the headers at load is the decoded samples' length,
// for the formats and rates the game's sounds come in.
TEST_F(AudioTest, ClipLengthsFromTheHeadersMatchTheDecodedSamples) {
  write_wav(dir_ / "mono22k.wav", 0.25);
  write_wav(dir_ / "mono11k.wav", 0.3137, 11025);
  write_wav(dir_ / "stereo44k.wav", 0.5, 44100, 2);
  write_wav(dir_ / "mono48k.wav", 0.1234, 48000);
  const std::string sounds = std::string(SPIRITWALK_GENERATED_DIR) + "/Sounds/";
  const std::string files[] = {
      std::string(SPIRITWALK_TEST_DATA_DIR) + "/tone_half_second.ogg",
      (dir_ / "mono22k.wav").string(),
      (dir_ / "mono11k.wav").string(),
      (dir_ / "stereo44k.wav").string(),
      (dir_ / "mono48k.wav").string(),
      sounds + "sfx_00.wav",  // a hit
      sounds + "sfx_06.wav",  // the longest effect
      sounds + "sfx_18.wav",  // the shortest
  };
  ASSERT_EQ(audio().mode(), AudioSystem::Mode::silent);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // Mix_LoadWAV converts samples to the mixer's output format, so their length must be worked out
  // from that rate and channel count, not the file's. The format is asserted because the sum below
  // takes 2 bytes a sample.
  ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
  ASSERT_EQ(format, AUDIO_S16SYS);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    engine::ClipPtr clip = audio().load_clip_file(file);
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->decoded());
    Mix_Chunk* samples = Mix_LoadWAV(file.c_str());
    ASSERT_TRUE(samples);
    // Bytes over bytes per second: with a 44,100 Hz stereo mixer, 88,200 bytes / (44,100 * 2 * 2)
    // is 0.5 s.
    const double decoded = static_cast<double>(samples->alen) / (rate * channels * 2);
    Mix_FreeChunk(samples);
    // One output frame of slack, as converting between rates can round the number of frames.
    EXPECT_NEAR(clip->length(), decoded, 1.0 / rate);
  }
}

TEST_F(AudioTest, UndecodableOrMissingFileIsAMissingClipLoggedOnce) {
  std::ofstream(dir_ / "broken.ogg") << "this is not a sound";
  // Starts with the right tag, so it has to be turned down by what follows and not by its first
  // four bytes.
  std::ofstream(dir_ / "broken.wav") << "RIFF nor this";
  platform::LogCapture log;
  // Each name is asked for three times and must be logged once, so a failed load has to be
  // remembered as well as a good one.
  for (int i = 0; i < 3; ++i) {
    for (const char* name : {"broken.ogg", "broken.wav", "gone.wav"})
      EXPECT_FALSE(audio().load_clip_file((dir_ / name).string())) << name;
    EXPECT_FALSE(audio().load_clip("sounds/no_such_sound"));
  }
  for (const char* name : {"broken.ogg", "broken.wav", "gone.wav", "no_such_sound"}) EXPECT_EQ(log.count(name), 1) << name;
  // Playing nothing is harmless.
  engine::Object* o = te_->create_object("o");
  auto* src = o->add_component<engine::AudioSource>();
  src->play();
  EXPECT_FALSE(src->is_playing());
  // 0 is the id that stands for no voice.
  EXPECT_EQ(audio().play_one_shot(nullptr), 0u);
}

TEST_F(AudioTest, SourcePlaysForItsClipLengthOnRealTimeWhatEverTheTimeScale) {
  // With game time stopped, a voice timed by it would never end; the source below must still
  // finish.
  te_->time().time_scale = 0.0f;
  engine::Object* o = te_->create_object("o");
  auto* src = o->add_component<engine::AudioSource>();
  src->clip = wav(0.5);
  src->play();
  EXPECT_TRUE(src->is_playing());
  // Frames are 1/30 s: 14 of them fall short of the clip's 0.5 s, and the fifteenth reaches it
  // exactly, which already counts as the end.
  te_.step(14);  // 0.467 s
  EXPECT_TRUE(src->is_playing());
  te_.step();  // 0.5 s
  EXPECT_FALSE(src->is_playing());

  src->loop = true;
  src->play();
  // Four lengths of the clip, so only looping can keep it playing.
  te_.run_for(2.0);
  EXPECT_TRUE(src->is_playing());
  src->stop();
  EXPECT_FALSE(src->is_playing());

  src->play();
  // The source still loops here, so its voice can only go because the object was hidden.
  o->set_active(false);  // hiding stops it
  EXPECT_EQ(audio().voice_count(), 0);
}

TEST_F(AudioTest, OneShotIsGoneAfterItsLengthAndTheSeventeenthDropsTheOldest) {
  engine::ClipPtr clip = wav(0.5);
  uint64_t first = audio().play_one_shot(clip);
  EXPECT_EQ(audio().one_shot_count(), 1);
  te_.run_for(0.5);
  EXPECT_FALSE(audio().is_playing(first));
  EXPECT_EQ(audio().one_shot_count(), 0);
  EXPECT_EQ(audio().voice_count(), 0);

  std::vector<uint64_t> ids;
  // No frame passes between these, so "oldest" is decided by the order they were started in, not
  // by how long they have been heard.
  for (int i = 0; i < AudioSystem::kMaxOneShots; ++i) ids.push_back(audio().play_one_shot(clip));
  EXPECT_EQ(audio().one_shot_count(), 16);
  uint64_t seventeenth = audio().play_one_shot(clip);
  EXPECT_EQ(audio().one_shot_count(), 16);
  EXPECT_FALSE(audio().is_playing(ids[0]));
  EXPECT_TRUE(audio().is_playing(ids[1]));
  EXPECT_TRUE(audio().is_playing(seventeenth));
}

TEST_F(AudioTest, MixerGroupsScaleTheirVoices) {
  engine::ClipPtr clip = wav(1.0);
  uint64_t music = audio().play(clip, 0.5f, true, MixerGroup::music);
  uint64_t sound = audio().play(clip, 1.0f, true, MixerGroup::sound);
  // A voice's output is its own volume times its group's gain, and the group starts at a gain of
  // 1. At -80 dB the music falls to 0.5 * 0.0001, while the sound group at 0.3 leaves its voice at
  // 1.0 * 0.3.
  EXPECT_FLOAT_EQ(audio().output_level(music), 0.5f);
  EXPECT_TRUE(audio().set_float("music_vol", -80.0f));
  EXPECT_TRUE(audio().set_float("sound_vol", 20.0f * std::log10(0.3f)));
  EXPECT_LT(audio().output_level(music), 1e-4f);
  EXPECT_NEAR(audio().output_level(sound), 0.3f, 1e-6f);
  // Starts at a value the group was never given, so a read that left it alone would fail the
  // check.
  float db = 1;
  EXPECT_TRUE(audio().get_float("music_vol", db));
  EXPECT_EQ(db, -80.0f);

  platform::LogCapture log;
  // An unknown parameter and a NaN are both refused with one log line each, and the level set
  // earlier stays in force.
  EXPECT_FALSE(audio().set_float("master_vol", 0.0f));
  EXPECT_FALSE(audio().set_float("sound_vol", std::nanf("")));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_NEAR(audio().output_level(sound), 0.3f, 1e-6f);
}

// A backend that says it is not headless: the audio system then wants a device.
class DeviceBackend : public engine::HeadlessBackend {
 public:
  bool headless() const override { return false; }
};

TEST_F(AudioTest, DeviceModeOnTheDummyDriverPlaysAndStops) {
  // Declared before the engine, so the driver is set when the device is opened and is put back
  // only after the engine is gone. The backend likewise has to outlive the engine, which is handed
  // a pointer to it.
  DriverOverride dummy("dummy");  // a device that plays to nowhere
  DeviceBackend backend;
  engine::EngineConfig config;
  config.backend = &backend;
  engine::Engine device_engine(config);
  AudioSystem& a = device_engine.audio();
  EXPECT_EQ(a.mode(), AudioSystem::Mode::device);
  engine::ClipPtr clip = a.load_clip_file(std::string(SPIRITWALK_TEST_DATA_DIR) + "/tone_half_second.ogg");
  ASSERT_TRUE(clip);
  // Looped, so the voice can end only through stop().
  uint64_t v = a.play(clip, 1.0f, true, MixerGroup::sound);
  EXPECT_TRUE(a.is_playing(v));
  a.stop(v);
  EXPECT_FALSE(a.is_playing(v));
}

TEST_F(AudioTest, NoDeviceRunsSilentWithOneLogLine) {
  // The backend asks for a device but SDL has no driver of this name, so opening one must fail and
  // the system fall back to silence.
  DriverOverride broken("no_such_driver");
  DeviceBackend backend;
  engine::EngineConfig config;
  config.backend = &backend;
  {
    engine::Engine silent_engine(config);
    // In place before audio() is first called on this engine, because the line about running
    // silent is expected inside the capture.
    platform::LogCapture log;
    EXPECT_EQ(silent_engine.audio().mode(), AudioSystem::Mode::silent);
    EXPECT_EQ(log.count("runs silent"), 1);
    // Clips still know their length, so waits on it behave as with a device.
    fs::path p = dir_ / "a.wav";
    write_wav(p, 0.25);
    engine::ClipPtr clip = silent_engine.audio().load_clip_file(p.string());
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.25f, 1e-3f);
  }
}

}  // namespace

// Long clips stream from their file: the same length as decoded, heard for
// that long in silent mode.
TEST_F(AudioTest, LongClipsStreamWithTheirLengthAndOneAtATime) {
  engine::ClipPtr short_clip = wav(0.5);
  engine::ClipPtr music = wav(8.0);  // 8 s at 22,050 Hz: past the streaming size
  ASSERT_TRUE(short_clip && music);
  EXPECT_FALSE(short_clip->streamed());
  EXPECT_TRUE(music->streamed());
  EXPECT_NEAR(music->length(), 8.0f, 1e-4f);
  const uint64_t v = audio().play(music, 1.0f, false, MixerGroup::music);
  // 7.9 s and then 8.1 s close in on the clip's end from both sides.
  te_.run_for(7.9);
  EXPECT_TRUE(audio().is_playing(v));
  te_.run_for(0.2);
  EXPECT_FALSE(audio().is_playing(v));
}

TEST_F(AudioTest, OnADeviceOneLongClipStreamsAtATime) {
  DriverOverride dummy("dummy");
  DeviceBackend backend;
  engine::EngineConfig config;
  config.backend = &backend;
  engine::Engine device_engine(config);
  AudioSystem& a = device_engine.audio();
  ASSERT_EQ(a.mode(), AudioSystem::Mode::device);
  write_wav(dir_ / "first.wav", 8.0);
  write_wav(dir_ / "second.wav", 9.0);
  engine::ClipPtr first = a.load_clip_file((dir_ / "first.wav").string());
  engine::ClipPtr second = a.load_clip_file((dir_ / "second.wav").string());
  ASSERT_TRUE(first && second && first->streamed() && second->streamed());
  // Both clips loop, so the first can stop only because the second took over the stream, not
  // because it ran out.
  const uint64_t one = a.play(first, 1.0f, true, MixerGroup::music);
  EXPECT_TRUE(a.is_playing(one));
  const uint64_t two = a.play(second, 0.5f, true, MixerGroup::music);
  EXPECT_FALSE(a.is_playing(one));
  EXPECT_TRUE(a.is_playing(two));
  EXPECT_FLOAT_EQ(a.output_level(two), 0.5f);
  a.stop(two);
  EXPECT_FALSE(a.is_playing(two));
}

// On a device a clip is decoded on its first play, or by the per-frame step,
// one clip a frame; one whose samples will not decode plays nothing and is
// not tried again.
TEST_F(AudioTest, OnADeviceClipsDecodeOnFirstPlayOrOneAFrame) {
  DriverOverride dummy("dummy");
  DeviceBackend backend;
  engine::EngineConfig config;
  config.backend = &backend;
  engine::Engine device_engine(config);
  AudioSystem& a = device_engine.audio();
  ASSERT_EQ(a.mode(), AudioSystem::Mode::device);
  std::vector<engine::ClipPtr> clips;
  // Clips of 0.1 to 0.5 s, short enough to be decoded whole instead of streamed.
  for (int i = 1; i <= 5; ++i) {
    const fs::path p = dir_ / ("c" + std::to_string(i) + ".wav");
    write_wav(p, 0.1 * i);
    clips.push_back(a.load_clip_file(p.string()));
  }
  clips.push_back(a.load_clip_file(std::string(SPIRITWALK_TEST_DATA_DIR) + "/tone_half_second.ogg"));
  auto decoded = [&] {
    return static_cast<int>(std::count_if(clips.begin(), clips.end(), [](const auto& c) { return c && c->decoded(); }));
  };
  // decoded() passes over null clips, so a failed load has to be caught here or it would only look
  // like a clip not decoded yet.
  ASSERT_EQ(std::count(clips.begin(), clips.end(), nullptr), 0);
  EXPECT_EQ(decoded(), 0);

  // Played before the step reached it: decoded there and then, and heard.
  const uint64_t v = a.play(clips[3], 1.0f, false, MixerGroup::sound);
  EXPECT_TRUE(clips[3]->decoded());
  EXPECT_TRUE(a.is_playing(v));

  // Six clips with one already decoded by its play leave five for six frames. The step may take at
  // most one each frame, and must have finished them all by the end.
  for (size_t frame = 0; frame < clips.size(); ++frame) {
    const int before = decoded();
    device_engine.frame();
    EXPECT_LE(decoded() - before, 1);
  }
  EXPECT_EQ(decoded(), static_cast<int>(clips.size()));

  // A file that goes bad between its load and its decode.
  const fs::path p = dir_ / "spoilt.wav";
  write_wav(p, 0.2);
  // The load succeeds from the headers alone. No frame may run between it and the overwriting
  // below, or the step could decode the good samples first.
  engine::ClipPtr spoilt = a.load_clip_file(p.string());
  ASSERT_TRUE(spoilt);
  // The temporary stream closes at the end of this statement, so the spoilt text is in the file
  // before play() reads it.
  std::ofstream(p, std::ios::trunc) << "no longer a sound";
  platform::LogCapture log;
  EXPECT_EQ(a.play(spoilt, 1.0f, false, MixerGroup::sound), 0u);
  // These frames and the one-shot after them each give the system a chance to decode again; the
  // single log line shows that it does not.
  for (int i = 0; i < 3; ++i) device_engine.frame();
  EXPECT_EQ(a.play_one_shot(spoilt), 0u);
  EXPECT_FALSE(spoilt->decoded());
  EXPECT_EQ(log.count("spoilt.wav"), 1);
}
