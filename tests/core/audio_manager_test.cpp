// Sound: the save section, the mixer volumes, effects with jitter, the play list.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio.h"
#include "engine/engine.h"
#include "game/core/AudioManager.h"
#include "platform/error.h"
#include "platform/log.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

// Each test gets a fresh engine with one AudioManager and an opened audio device. Init is left to
// the test body, because volumes, clips and tracks have to be in place first.
class Audio : public ::testing::Test {
 protected:
  TestEngine te;
  AudioManager* audio = nullptr;
  void SetUp() override {
    engine::Object* o = te->create_object("audio");
    audio = o->add_component<AudioManager>();
    te->audio().open(true);
  }
  // Appends in index order, so that a sound id is also the number in the file name: RunSFX(5)
  // plays clips[5], loaded from Sounds/sfx_05.
  void LoadClips() {
    for (int i = 0; i < AudioManager::kClipCount; ++i) {
      char path[32];
      std::snprintf(path, sizeof path, "Sounds/sfx_%02d", i);
      audio->clips.push_back(te->audio().load_clip(path));
    }
  }
  std::vector<SFXItem*> Effects() { return te->find_all<SFXItem>(); }
};

TEST_F(Audio, SectionRoundTripsAndKeepsDefaultsForMissingElements) {
  EXPECT_EQ(audio->Save(),
            "\t<AudioManager>\n\t\t<cur_music_volume>0.7</cur_music_volume>\n"
            "\t\t<cur_sound_volume>0.3</cur_sound_volume>\n\t</AudioManager>\n\n");
  // Nine significant digits are what a float needs to survive a trip through text unchanged, which
  // is why the check below compares exactly.
  audio->cur_music_volume = 0.123456789f;
  audio->cur_sound_volume = 1.0f;
  std::string text = audio->Save();
  std::erase(text, '\n');
  AudioManager* other = te->create_object("other")->add_component<AudioManager>();
  other->Load(text);
  EXPECT_EQ(other->cur_music_volume, 0.123456789f);
  EXPECT_EQ(other->cur_sound_volume, 1.0f);

  AudioManager* fresh = te->create_object("fresh")->add_component<AudioManager>();
  fresh->Load("\t<AudioManager>\t\t<cur_music_volume>0.5</cur_music_volume>\t</AudioManager>");
  EXPECT_FLOAT_EQ(fresh->cur_music_volume, 0.5f);
  EXPECT_FLOAT_EQ(fresh->cur_sound_volume, 0.3f);

  // A value that is no number and a section cut short both throw, and neither may disturb the
  // volume already held.
  EXPECT_THROW(fresh->Load("<AudioManager><cur_sound_volume>loud</cur_sound_volume></AudioManager>"), platform::Error);
  EXPECT_THROW(fresh->Load("<AudioManager><cur_sound_volume>"), platform::Error);
  EXPECT_FLOAT_EQ(fresh->cur_sound_volume, 0.3f);
}

TEST_F(Audio, InitAppliesTheLoadedVolumesToTheMixer) {
  audio->cur_music_volume = 1.0f;
  audio->Init();
  float db = -1.0f;
  ASSERT_TRUE(te->audio().get_float("music_vol", db));
  EXPECT_FLOAT_EQ(db, 0.0f);
  ASSERT_TRUE(te->audio().get_float("sound_vol", db));
  // Decibels are 20 * log10(volume): the default 0.3 gives about -10.46, 0.7 gives about -3.10,
  // and full volume gives 0.
  EXPECT_NEAR(db, -10.457f, 0.01f);
  audio->SetMusicVolume(0.7f);
  te->audio().get_float("music_vol", db);
  EXPECT_NEAR(db, -3.098f, 0.01f);
}

TEST_F(Audio, RunSfxBeforeInitOrWithAnUnknownIdIsALoggedNoOp) {
  LoadClips();
  platform::LogCapture log;
  audio->RunSFX(1, 0.35f);
  EXPECT_TRUE(log.contains("before Init"));
  audio->Init();
  audio->RunSFX(19, -1.0f);
  audio->RunSFX(-1, -1.0f);
  EXPECT_EQ(log.count("no sound number"), 2);
  EXPECT_TRUE(Effects().empty());
}

TEST_F(Audio, EffectsJitterOnlyDownwardsAndGoWhenTheirClipEnds) {
  LoadClips();
  audio->Init();
  // Enough draws to come close to both ends: if they spread evenly over 0.3 to 1.0, the chance
  // that none of 200 falls below 0.4 is (6/7)^200, practically zero.
  for (int i = 0; i < 200; ++i) audio->RunSFX(1, 0.35f);
  float low = 1.0f, high = 0.0f;
  for (SFXItem* item : Effects()) {
    low = std::min(low, item->source->volume());
    high = std::max(high, item->source->volume());
  }
  EXPECT_GE(low, 0.3f - 1e-6f);
  EXPECT_LE(high, 1.0f);
  EXPECT_LT(low, 0.4f);
  EXPECT_GT(high, 0.9f);
  // A negative jitter turns the variation off and leaves the template volume. The 200 earlier
  // effects are still alive, as no frame has run, so back() relies on the newest being listed
  // last.
  audio->RunSFX(5, -1.0f);
  EXPECT_FLOAT_EQ(Effects().back()->source->volume(), AudioManager::kTemplateVolume);
  EXPECT_EQ(Effects().back()->object().parent(), audio->audio_parent.get());
  // The wait is taken from clip 5 alone, yet the list must be empty, so the effects of clip 1 have
  // to end within it too.
  te.run_for(audio->clips[5]->length() + 0.5);
  EXPECT_TRUE(Effects().empty());
}

TEST_F(Audio, PlayListWithoutTracksWaitsAFrameInsteadOfSpinning) {
  audio->Init();  // no tracks
  te.step(3);     // returns: the list does not spin within a frame
  engine::Object* o = te->create_object("track");
  auto* silent = o->add_component<engine::AudioSource>();  // no clip: never plays
  audio->tracks.emplace_back(silent);
  te.step(3);
  EXPECT_FALSE(silent->is_playing());
}

TEST_F(Audio, PlayListPlaysTracksOneAfterAnotherAndPlayTrackFollowsTheCurrentOne) {
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < 3; ++i) {
    auto* s = te->create_object("music")->add_component<engine::AudioSource>();
    s->group = engine::MixerGroup::music;
    s->clip = te->audio().load_clip("Sounds/music_" + std::to_string(i));
    ASSERT_NE(s->clip, nullptr);
    audio->tracks.emplace_back(s);
    sources.push_back(s);
  }
  // Before any music, PlayTrack starts at once.
  audio->PlayTrack(2);
  EXPECT_EQ(audio->curent.get(), sources[2]);
  EXPECT_TRUE(sources[2]->is_playing());
  audio->Init();
  // A request made while music plays does not cut it off. Track 0 takes over when the current
  // track ends, so the wait is that track's length plus a margin.
  audio->PlayTrack(0);
  engine::AudioSource* first = audio->curent.get();
  te.run_for(first->clip->length() + 0.2);
  EXPECT_EQ(audio->curent.get(), sources[0]);
  EXPECT_TRUE(sources[0]->is_playing());
  te.run_for(sources[0]->clip->length() + 0.2);
  EXPECT_TRUE(audio->curent && audio->curent->is_playing());
}

TEST_F(Audio, TrackClipsAreDecodedWhenTheTrackFirstPlays) {
  for (int i = 0; i < 3; ++i) {
    audio->tracks.emplace_back(te->create_object("music")->add_component<engine::AudioSource>());
    audio->track_paths.push_back("Sounds/music_" + std::to_string(i));
  }
  audio->Init();
  // Init starts one track and only that one's clip is decoded; the other two keep their path and a
  // null clip.
  int loaded = 0;
  for (auto& track : audio->tracks) loaded += track->clip != nullptr;
  EXPECT_EQ(loaded, 1);
  ASSERT_TRUE(audio->curent);
  EXPECT_TRUE(audio->curent->is_playing());
}

}  // namespace
