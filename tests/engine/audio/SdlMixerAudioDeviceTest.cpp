// Runs against SDL's dummy audio driver (set by the test environment): real decoding and mixing
// into nowhere.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/audio/SdlMixerAudioDevice.h"

namespace engine {
namespace {

// The directory macro must expand to a string literal; the trailing slash lets the tests append
// bare file names.
const std::string kSounds = std::string(ZENDALO_RESOURCES_DIR) + "/Sounds/";

class SdlMixerAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver the environment has already chosen. This has to precede Open,
    // because SDL consults the variable when it initialises audio.
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real sound card in tests
    // A machine without usable audio output skips these tests instead of failing them; a skip
    // raised in SetUp also keeps the test body from running.
    if (!device.Open()) GTEST_SKIP() << "no audio output: " << SDL_GetError();
  }
  SdlMixerAudioDevice device;
};

TEST_F(SdlMixerAudioDeviceTest, LoadsTheGameSoundsWithTheirLengths) {
  const AudioClipId pick = device.LoadClip(kSounds + "TilePick.ogg");
  const AudioClipId music = device.LoadClip(kSounds + "MenuMusic1.ogg");
  ASSERT_NE(pick, 0u);
  ASSERT_NE(music, 0u);
  EXPECT_NEAR(device.ClipLength(pick), 0.14, 0.005);
  EXPECT_NEAR(device.ClipLength(music), 12.0, 0.005);
  // A file that cannot be loaded gives id 0, and an unknown id has length 0, so neither case needs
  // a separate error channel.
  EXPECT_EQ(device.LoadClip(kSounds + "NoSuchSound.ogg"), 0u);
  EXPECT_EQ(device.ClipLength(999), 0.0);
}

TEST_F(SdlMixerAudioDeviceTest, ResampledClipIsShorterByThePitch) {
  const AudioClipId chime = device.LoadClip(kSounds + "TileStrikeDestroy.ogg");
  ASSERT_NE(chime, 0u);
  for (float pitch : {0.8f, 1.25f, 2.0f}) {
    const AudioClipId pitched = device.ResampleClip(chime, pitch);
    ASSERT_NE(pitched, 0u) << pitch;
    // Length is divided by pitch: 0.8 makes the clip a quarter longer, 2.0 halves it.
    EXPECT_NEAR(device.ClipLength(pitched), device.ClipLength(chime) / pitch, 0.001) << pitch;
  }
  EXPECT_EQ(device.ResampleClip(chime, 0.0f), 0u);
  EXPECT_EQ(device.ResampleClip(12345, 1.5f), 0u);
}

TEST_F(SdlMixerAudioDeviceTest, VoicesStartPauseAndStopAndOldIdsStayDead) {
  const AudioClipId music = device.LoadClip(kSounds + "GameMusic1.ogg");
  ASSERT_NE(music, 0u);
  // Looping keeps the voice from running out by itself, so the later inactive state can be put
  // down to StopVoice.
  const AudioVoiceId first = device.PlayVoice(music, 0.5f, true);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(device.IsVoiceActive(first));
  device.PauseVoice(first);
  EXPECT_TRUE(device.IsVoicePaused(first));
  device.ResumeVoice(first);
  EXPECT_FALSE(device.IsVoicePaused(first));
  device.StopVoice(first);
  EXPECT_FALSE(device.IsVoiceActive(first));
  const AudioVoiceId second = device.PlayVoice(music, 0.5f, true);
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first) << "ids are not reused even on the same channel";
  EXPECT_FALSE(device.IsVoiceActive(first));
  device.StopVoice(first);  // a stale id must not stop the new voice
  EXPECT_TRUE(device.IsVoiceActive(second));
}

// A plain TEST without the fixture, since SetUp would open the device. Here Open is never called:
// loading and playing return 0, and a voice id that was never issued can be stopped or queried.
TEST(SdlMixerAudioDeviceClosed, EveryCallIsHarmlessWithoutADevice) {
  SdlMixerAudioDevice device;
  EXPECT_EQ(device.LoadClip(kSounds + "TilePick.ogg"), 0u);
  EXPECT_EQ(device.PlayVoice(1, 1.0f, false), 0u);
  device.StopVoice(1);
  EXPECT_FALSE(device.IsVoiceActive(1));
}

}  // namespace
}  // namespace engine
