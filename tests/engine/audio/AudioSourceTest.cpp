/*
 * Exercises AudioSystem's clip and pitch caches and AudioSource's playback on top of a recording
 * device that stands in for a sound card. Time moves when a test calls Advance on the device, so
 * clip endings need no real waiting. Sources start voices through the system, and the tests then
 * read the device's voice list to see what would be heard.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioDevice.h"

namespace engine {
namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    device.SetLength("a.ogg", 2.0);
    device.SetLength("b.ogg", 0.5);
    a = system.Clip("a.ogg");
    b = system.Clip("b.ogg");
  }
  // The device is declared before the system built on it, so it is constructed first and destroyed
  // last.
  RecordingAudioDevice device;
  AudioSystem system{device};
  AudioClipId a = 0;
  AudioClipId b = 0;
};

TEST_F(AudioSourceTest, ClipsAreLoadedOnceAndFailuresAreAskedAgain) {
  EXPECT_EQ(system.Clip("a.ogg"), a);
  device.FailLoading("missing.ogg");
  EXPECT_EQ(system.Clip("missing.ogg"), 0u);
  EXPECT_EQ(system.Clip("missing.ogg"), 0u);
  EXPECT_NE(a, b);
}

TEST_F(AudioSourceTest, PitchedCopiesAreCachedPerClipAndPitch) {
  EXPECT_EQ(system.Pitched(a, 1.0f), a) << "pitch 1 plays the clip itself";
  const AudioClipId high = system.Pitched(a, 1.2f);
  ASSERT_NE(high, a);
  EXPECT_NEAR(device.ClipLength(high), 2.0 / 1.2, 1e-6);
  EXPECT_EQ(system.Pitched(a, 1.2f), high);
  EXPECT_NE(system.Pitched(b, 1.2f), high) << "the cache is per clip";
  EXPECT_NE(system.Pitched(a, 1.4f), high) << "and per pitch";
  // Three resamples: a at 1.2, b at 1.2 and a at 1.4. Pitch 1 and the repeated request for a at
  // 1.2 added none.
  EXPECT_EQ(device.ResampleCalls(), 3);
  EXPECT_EQ(system.Pitched(a, 0.0f), a) << "a nonsense pitch falls back to the clip";
}

TEST_F(AudioSourceTest, OneShotsOverlapAndFollowVolumeAndMute) {
  AudioSource source(system);
  source.SetVolume(0.5f);
  source.PlayOneShot(b);
  source.PlayOneShot(b);
  ASSERT_EQ(source.ActiveOneShots(), 2u);
  // Mute must reach voices that are already sounding, and unmuting must bring back the 0.5 set
  // earlier rather than full volume.
  source.SetMute(true);
  for (const auto* voice : device.ActiveVoices()) EXPECT_EQ(voice->volume, 0.0f);
  source.SetMute(false);
  for (const auto* voice : device.ActiveVoices()) EXPECT_EQ(voice->volume, 0.5f);
  // Clip b lasts 0.5 seconds, so 0.6 takes both one-shots past their end.
  device.Advance(0.6);
  EXPECT_EQ(source.ActiveOneShots(), 0u) << "one-shots end with their clip";
}

TEST_F(AudioSourceTest, PlayRestartsTheOwnVoiceAndPauseKeepsIt) {
  AudioSource source(system);
  source.SetClip(a);
  source.SetLoop(true);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  source.Play();
  EXPECT_EQ(device.ActiveVoices().size(), 1u) << "a second Play replaces the first voice";
  source.Pause();
  EXPECT_FALSE(source.IsPlaying());
  device.Advance(10);
  source.UnPause();
  EXPECT_TRUE(source.IsPlaying()) << "a paused loop is still there to resume";
  device.Advance(10);
  EXPECT_TRUE(source.IsPlaying()) << "a loop does not end";
}

TEST_F(AudioSourceTest, StopAndDestructionSilenceEverything) {
  {
    AudioSource source(system);
    source.SetClip(a);
    source.Play();
    source.PlayOneShot(b);
    source.Stop();
    EXPECT_TRUE(device.ActiveVoices().empty());
    // Started again after Stop so that the destructor has both the source's own voice and a
    // one-shot to silence.
    source.Play();
    source.PlayOneShot(b);
  }
  EXPECT_TRUE(device.ActiveVoices().empty()) << "a destroyed source leaves nothing playing";
}

TEST_F(AudioSourceTest, SourcePitchPlaysTheResampledCopy) {
  AudioSource source(system);
  source.SetPitch(1.5f);
  source.PlayOneShot(b);
  ASSERT_EQ(device.Voices().size(), 1u);
  EXPECT_FLOAT_EQ(device.FindClip(device.Voices()[0].clip)->pitch, 1.5f);
}

}  // namespace
}  // namespace engine
