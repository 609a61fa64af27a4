/*
 * Tests the audio manager without sound hardware: a RecordingAudioDevice keeps the voices it was
 * asked to play, and time moves only when a test calls Frame or Frames. The fixture gives the
 * device its clip lengths, loads the pack and leaves the manager to Make, so a test can first
 * change the pack, the picks or the switches. Tests then call the static functions, let time pass
 * and look at the voices or at the manager's three fixed sources. The statics outlive a manager,
 * so they are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "FakeSwitchStore.h"
#include "LogCapture.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "foundation/device/audio/AudioManager.h"

namespace {

using engine::AudioClipId;

class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() {
    AudioManager::ResetStatics();
    // Lengths and load failures have to be known before Load. Effects last 1 second and music 10,
    // which the durations in the tests rely on.
    for (std::string_view name : AudioPack::EffectNames())
      device.SetLength("snd/" + std::string(name) + ".ogg", 1.0);
    for (const char* music : {"MenuMusic1", "MenuMusic2", "GameMusic1", "GameMusic2", "GameMusic3"}) {
      device.SetLength(std::string("snd/") + music + ".ogg", 10.0);
    }
    // These two fail to load, which leaves two menu clips and three game clips in the pack.
    for (const char* missing : {"MenuMusic3", "GameMusic4"})
      device.FailLoading(std::string("snd/") + missing + ".ogg");
    pack = AudioPack::Load(audio, "snd");
  }
  ~AudioManagerTest() override { AudioManager::ResetStatics(); }

  // The manager asks for a number below n and gets the next entry of picks, or 0 when picks is
  // empty. A second call needs manager.reset() first: the new manager is built while the old one
  // still lives, and the first one alive stays the instance.
  AudioManager& Make() {
    manager = std::make_unique<AudioManager>(audio, tweens, pack, [this](size_t n) {
      size_t pick = picks.empty() ? 0 : picks.front();
      if (!picks.empty()) picks.pop_front();
      return pick % n;
    });
    return *manager;
  }
  // One frame of `seconds`: tweens advance, the device plays on.
  void Frame(double seconds = 0.05) {
    // Tweens go first, so the device plays the frame at the volumes they have just set.
    tweens.Update(seconds, seconds);
    device.Advance(seconds);
  }
  void Frames(double seconds, double step = 0.05) {
    // Added up, steps of 0.05 can come out a hair under the total; without the tolerance, 0.5
    // seconds could run 11 frames instead of 10.
    for (double t = 0; t < seconds - 1e-9; t += step) Frame(step);
  }
  // Takes the last looping voice as the music, on the understanding that sounds do not loop. Null
  // when no music has played, so dereference it only after music has started.
  const engine::RecordingAudioDevice::Voice* MusicVoice() const {
    const engine::RecordingAudioDevice::Voice* last = nullptr;
    for (const auto& voice : device.Voices()) {
      if (voice.loop) last = &voice;
    }
    return last;
  }
  bool MusicAudible() const {
    const auto* voice = MusicVoice();
    return voice && voice->active && !voice->paused && voice->volume > 0;
  }

  ScopedSwitchStore switches;
  engine::RecordingAudioDevice device;
  engine::AudioSystem audio{device};
  engine::TweenManager tweens;
  AudioPack pack;
  std::deque<size_t> picks;
  // Declared last and so destroyed first, while the audio system, the tweens and the pack it was
  // given still exist.
  std::unique_ptr<AudioManager> manager;
};

TEST_F(AudioManagerTest, PackHasEveryClipAndTheNumberedMusicLists) {
  EXPECT_NE(pack.WinScreen, 0u);
  EXPECT_NE(pack.MgSlotsUsing, 0u);
  EXPECT_EQ(pack.MenuMusic.size(), 2u);
  EXPECT_EQ(pack.GameMusic.size(), 3u);
  EXPECT_EQ(pack.Of(SoundClip::TilePick), pack.TilePick);
  EXPECT_EQ(pack.Of(SoundClipMiniGames::Memo_Open), pack.MgMemoOpen);
  // Of answers 0 for a value with no clip, whereas Play throws out_of_range for a value such as 9.
  EXPECT_EQ(pack.Of(static_cast<SoundClip>(7)), 0u);
}

TEST_F(AudioManagerTest, TheShippedSoundsCoverEveryClip) {
  std::vector<std::string> missing;
  for (std::string_view name : AudioPack::EffectNames()) {
    const std::string path = AudioPack::DefaultFolder() + "/" + std::string(name) + ".ogg";
    if (!std::ifstream(path)) missing.emplace_back(name);
  }
  for (const char* music : {"MenuMusic1", "GameMusic1"}) {
    if (!std::ifstream(AudioPack::DefaultFolder() + "/" + music + ".ogg")) missing.emplace_back(music);
  }
  // The message reads front() only when the check fails, and then the list is not empty.
  EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(AudioManagerTest, SwitchStorageFollowsTheSettingsRules) {
  // The two setters differ: sound is stored even when unchanged, music only when the value
  // changes. writes is the full list expected, in order.
  struct Row {
    const char* what;
    bool initialSound, initialMusic;
    std::function<void()> act;
    std::vector<std::pair<DeviceSwitch, bool>> writes;
  };
  const std::vector<Row> rows = {
      {"SetSoundsEnabled stores an unchanged value",
       true,
       true,
       [] { AudioManager::SetSoundsEnabled(true); },
       {{DeviceSwitch::Sound, true}}},
      {"SetSoundsEnabled stores a change",
       true,
       true,
       [] { AudioManager::SetSoundsEnabled(false); },
       {{DeviceSwitch::Sound, false}}},
      {"SetMusicEnabled with the value already set stores nothing",
       true,
       true,
       [] { AudioManager::SetMusicEnabled(true); },
       {}},
      {"SetMusicEnabled stores a change",
       true,
       false,
       [] { AudioManager::SetMusicEnabled(true); },
       {{DeviceSwitch::Music, true}}},
      {"setting the switches without Set stores nothing",
       true,
       true,
       [] {
         AudioManager::SoundsEnabled(false);
         AudioManager::MusicEnabled(false);
       },
       {}},
  };
  for (const Row& row : rows) {
    AudioManager::ResetStatics();
    switches.Store.Values = {{DeviceSwitch::Sound, row.initialSound},
                             {DeviceSwitch::Music, row.initialMusic}};
    // Cleared before Initialize, so a write made while loading would count against the row as
    // well.
    switches.Store.Writes.clear();
    Make();
    AudioManager::Initialize();
    EXPECT_EQ(AudioManager::SoundsEnabled(), row.initialSound) << row.what;
    EXPECT_EQ(AudioManager::MusicEnabled(), row.initialMusic) << row.what;
    row.act();
    EXPECT_EQ(switches.Store.Writes, row.writes) << row.what;
    manager.reset();
  }
}

TEST_F(AudioManagerTest, SoundsSwitchMutesBothSoundSourcesButNeverTheMusic) {
  Make();
  AudioManager::SoundsEnabled(false);
  EXPECT_TRUE(manager->SoundsSource().Mute());
  EXPECT_TRUE(manager->OneSoundSource().Mute());
  EXPECT_FALSE(manager->MusicSource().Mute());
  AudioManager::SoundsEnabled(true);
  EXPECT_FALSE(manager->OneSoundSource().Mute());
}

TEST_F(AudioManagerTest, UpdateMusicFollowsTheFlowTable) {
  struct Row {
    bool started;
    bool musicOn;
    bool audible;
    const char* log;  // null: no line
  };
  const Row rows[] = {
      {false, false, false, nullptr},
      {false, true, false, nullptr},
      {true, true, true, "[Audio] play"},
      {true, false, false, "[Audio] stop"},
  };
  for (const Row& row : rows) {
    AudioManager::ResetStatics();
    Make();
    // Gives the music source a clip before the start, so silence in the first two rows comes from
    // not having started.
    AudioManager::PlayMenuMusic();
    if (row.started) AudioManager::StartPlayBackgroundMusic();
    AudioManager::MusicEnabled(row.musicOn);
    // Set up after the calls above, so only lines from UpdateMusic on are counted.
    LogCapture log;
    AudioManager::UpdateMusic();
    Frames(0.5);
    EXPECT_EQ(MusicAudible(), row.audible) << row.started << row.musicOn;
    if (row.audible) {
      EXPECT_FLOAT_EQ(manager->MusicSource().Volume(), AudioManager::MusicVolume);
    }
    EXPECT_EQ(log.Count("[Audio] play"), row.log && std::string(row.log) == "[Audio] play" ? 1 : 0);
    EXPECT_EQ(log.Count("[Audio] stop"), row.log && std::string(row.log) == "[Audio] stop" ? 1 : 0);
    manager.reset();
  }
}

TEST_F(AudioManagerTest, MenuMusicBeforeTheStartChangesTheClipButPlaysNothing) {
  Make();
  AudioManager::MusicEnabled(true);
  // Index 1 is the second clip in the list, MenuMusic2.
  picks = {1};
  AudioManager::PlayMenuMusic();
  Frames(0.5);
  EXPECT_EQ(manager->MusicSource().Clip(), pack.MenuMusic[1]);
  EXPECT_TRUE(device.Voices().empty());
  LogCapture log;
  AudioManager::StartPlayBackgroundMusic();
  AudioManager::StartPlayBackgroundMusic();
  Frames(0.5);
  EXPECT_EQ(log.Count("[Audio] start"), 1) << "once per run";
  ASSERT_TRUE(MusicAudible());
  EXPECT_EQ(device.FindClip(MusicVoice()->clip)->path, "snd/MenuMusic2.ogg");
}

TEST_F(AudioManagerTest, GameMusicChangesClipEachTimeAndLastGameMusicKeepsIt) {
  Make();
  // The first 0 picks GameMusic[0]. That clip is then left out, so the second 0 means the first of
  // the remaining two, GameMusic[1]. The 1 is used by PlayMenuMusic.
  picks = {0, 0, 1};
  AudioManager::PlayGameMusic();
  EXPECT_EQ(manager->CurrentGameBgClip(), pack.GameMusic[0]);
  AudioManager::PlayGameMusic();
  EXPECT_EQ(manager->CurrentGameBgClip(), pack.GameMusic[1]) << "the current clip is never picked again";
  AudioManager::PlayMenuMusic();
  EXPECT_EQ(manager->CurrentGameBgClip(), pack.GameMusic[1]) << "menu music leaves the game clip alone";
  AudioManager::PlayLastGameMusic();
  EXPECT_EQ(manager->MusicSource().Clip(), pack.GameMusic[1]);
}

TEST_F(AudioManagerTest, AGameListOfOneClipKeepsThatClip) {
  // The only clip is the old third one, now at index 0. With the current clip left out there would
  // be nothing to pick, so it is kept.
  pack.GameMusic = {pack.GameMusic[2]};
  Make();
  AudioManager::PlayLastGameMusic();  // none yet: picks one
  EXPECT_EQ(manager->CurrentGameBgClip(), pack.GameMusic[0]);
  AudioManager::PlayGameMusic();
  EXPECT_EQ(manager->CurrentGameBgClip(), pack.GameMusic[0]);
  pack.MenuMusic.clear();
  // Ends the old manager before the new one is built, so that the static calls reach the new one.
  manager.reset();
  Make();
  EXPECT_NO_THROW(AudioManager::PlayMenuMusic()) << "an empty list plays nothing";
}

TEST_F(AudioManagerTest, SwitchingMusicOffDuringTheFadeInFadesOutFromWhereItWas) {
  Make();
  AudioManager::MusicEnabled(true);
  AudioManager::PlayMenuMusic();
  AudioManager::StartPlayBackgroundMusic();
  Frame(0.0);  // the fade starts
  Frame(0.1);
  const float reached = manager->MusicSource().Volume();
  ASSERT_GT(reached, 0.0f);
  ASSERT_LT(reached, AudioManager::MusicVolume);
  AudioManager::MusicEnabled(false);
  // Again a frame of no length to begin the new fade, then 0.01 seconds, short enough to leave
  // some volume.
  Frame(0.0);
  Frame(0.01);
  EXPECT_LE(manager->MusicSource().Volume(), reached) << "the fade-out starts where the fade-in stopped";
  EXPECT_GT(manager->MusicSource().Volume(), 0.0f);
  Frames(0.3);
  EXPECT_EQ(manager->MusicSource().Volume(), 0.0f);
  EXPECT_TRUE(MusicVoice()->paused) << "paused at the end of the fade-out";
  AudioManager::MusicEnabled(true);
  Frames(0.3);
  EXPECT_TRUE(MusicAudible());
  EXPECT_GT(MusicVoice()->position, 0.1) << "resumed, not restarted";
}

TEST_F(AudioManagerTest, APitchedOneShotPlaysOnATemporarySourceThatGoesAfterTheClip) {
  Make();
  engine::Sequence normal = AudioManager::Play(SoundClip::TileStrikeDestroy, 1.0f);
  EXPECT_EQ(manager->SourceCount(), 3u) << "pitch 1 uses the shared one-shot source";
  EXPECT_FLOAT_EQ(normal.Duration(), 1.0f);
  engine::Sequence high = AudioManager::Play(SoundClip::TileStrikeDestroy, 1.2f);
  EXPECT_EQ(manager->SourceCount(), 4u);
  ASSERT_EQ(device.Voices().size(), 2u);
  // Voice 0 is the shot at pitch 1, voice 1 the pitched one.
  EXPECT_FLOAT_EQ(device.FindClip(device.Voices()[1].clip)->pitch, 1.2f);
  EXPECT_FLOAT_EQ(high.Duration(), 1.0f) << "the sequence lasts the clip's own length";
  // 0.9 seconds is still inside the clip's 1.0, and the next 0.3 take it to 1.2, past the end.
  Frames(0.9);
  EXPECT_EQ(manager->SourceCount(), 4u);
  Frames(0.3);
  EXPECT_EQ(manager->SourceCount(), 3u) << "gone once the clip's length has passed";
  AudioManager::Play(SoundClip::TileStrikeDestroy, 1.2f);
  EXPECT_EQ(device.ResampleCalls(), 1) << "the pitched copy is made once";
}

TEST_F(AudioManagerTest, WithSoundsOffOneShotsAreSkippedButSingleSoundsPlayMuted) {
  Make();
  AudioManager::SoundsEnabled(false);
  engine::Sequence shot = AudioManager::Play(SoundClip::TilePick);
  EXPECT_FLOAT_EQ(shot.Duration(), 0.0f);
  EXPECT_TRUE(device.Voices().empty());
  // A single sound keeps its 1 second although it is muted, so whatever waits for the sequence
  // keeps its timing; the skipped one-shot above gives a sequence of 0.
  engine::Sequence jingle = AudioManager::Play(SoundClip::WinScreen, 1.5f);
  EXPECT_FLOAT_EQ(jingle.Duration(), 1.0f);
  ASSERT_EQ(device.Voices().size(), 1u);
  EXPECT_EQ(device.Voices()[0].volume, 0.0f);
  EXPECT_FLOAT_EQ(device.FindClip(device.Voices()[0].clip)->pitch, 1.0f)
      << "the win jingle ignores the pitch";
}

TEST_F(AudioManagerTest, SingleSoundSourcePlaysOneSoundAtATimeAndFadesOut) {
  Make();
  AudioManager::Play(SoundClipMiniGames::Slots_Using);
  AudioManager::Play(SoundClipMiniGames::Win);
  ASSERT_EQ(device.ActiveVoices().size(), 1u) << "a new sound ends the one before";
  EXPECT_EQ(device.FindClip(device.ActiveVoices()[0]->clip)->path, "snd/MgWin.ogg");
  EXPECT_FLOAT_EQ(device.ActiveVoices()[0]->volume, AudioManager::OneSoundVolume);
  engine::Tween hide = AudioManager::HideSoundSource();
  EXPECT_FLOAT_EQ(hide.Duration(), 1.0f);
  Frame(0.0);
  Frame(0.5);
  const float half = manager->OneSoundSource().Volume();
  EXPECT_GT(half, 0.0f);
  AudioManager::Play(SoundClipMiniGames::Memo_Open);  // stops the fade where it is
  // Time enough for the old fade to reach 0 if it were still running, so the full volume shows
  // that the new sound has ended it and set the volume again.
  Frames(1.0);
  EXPECT_FLOAT_EQ(manager->OneSoundSource().Volume(), AudioManager::OneSoundVolume);
  AudioManager::HideSoundSource();
  Frames(1.2);
  EXPECT_TRUE(device.ActiveVoices().empty()) << "stopped at the end of the fade";
}

TEST_F(AudioManagerTest, PauseSilencesTheMusicAndResumeFadesItInAgain) {
  engine::AppLifecycle lifecycle;
  Make();
  auto listening = manager->ListenTo(lifecycle);
  AudioManager::MusicEnabled(true);
  AudioManager::PlayGameMusic();
  AudioManager::StartPlayBackgroundMusic();
  Frames(0.5);
  ASSERT_TRUE(MusicAudible());
  lifecycle.PauseChanged(true);
  // Checked with no frame in between: pausing acts at once instead of fading.
  EXPECT_TRUE(MusicVoice()->paused);
  EXPECT_EQ(manager->MusicSource().Volume(), 0.0f);
  // A fade left alive would raise the volume again during this second.
  Frames(1.0);
  EXPECT_FALSE(MusicAudible()) << "nothing plays in the background";
  lifecycle.PauseChanged(false);
  Frames(0.5);
  EXPECT_TRUE(MusicAudible());
  EXPECT_FLOAT_EQ(manager->MusicSource().Volume(), AudioManager::MusicVolume);

  AudioManager::StopAllBackgroundMusic();  // the lose path
  Frames(0.5);
  EXPECT_FALSE(MusicAudible());
  lifecycle.PauseChanged(true);
  lifecycle.PauseChanged(false);
  Frames(0.5);
  EXPECT_TRUE(MusicAudible()) << "resume with music on fades in even after a stop";
}

TEST_F(AudioManagerTest, ResumeStartsNoMusicThatWasNeverStartedOrIsSwitchedOff) {
  engine::AppLifecycle lifecycle;
  Make();
  auto listening = manager->ListenTo(lifecycle);
  AudioManager::MusicEnabled(true);
  // Chooses a clip, but a chosen clip alone must not make resume play it; the music has to have
  // been started.
  AudioManager::PlayMenuMusic();
  lifecycle.PauseChanged(true);
  lifecycle.PauseChanged(false);
  Frames(0.5);
  EXPECT_TRUE(device.Voices().empty()) << "music had not been started";

  AudioManager::StartPlayBackgroundMusic();
  Frames(0.5);
  AudioManager::MusicEnabled(false);
  Frames(0.5);
  lifecycle.PauseChanged(true);
  lifecycle.PauseChanged(false);
  Frames(0.5);
  EXPECT_FALSE(MusicAudible()) << "music switched off stays off";
}

TEST_F(AudioManagerTest, PauseRightAfterAFadeWasAskedForDoesNotStartMusicInTheBackground) {
  engine::AppLifecycle lifecycle;
  Make();
  auto listening = manager->ListenTo(lifecycle);
  AudioManager::MusicEnabled(true);
  AudioManager::PlayMenuMusic();
  AudioManager::StartPlayBackgroundMusic();  // fade made, not started yet
  // No frame has run since the start, so pausing has to cancel a fade that has not begun;
  // otherwise the next frames would bring the music in.
  lifecycle.PauseChanged(true);
  Frames(0.5);
  EXPECT_FALSE(MusicAudible());
}

TEST_F(AudioManagerTest, ValuesOutsideTheTablesAreAnError) {
  Make();
  // A plain EXPECT_THROW would not check the text, which must name the argument, the value and the
  // reason.
  try {
    AudioManager::Play(static_cast<SoundClip>(9));
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("clip"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("9"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("Set clip play for enum."), std::string::npos);
  }
  EXPECT_THROW(AudioManager::Play(static_cast<SoundClipMiniGames>(12)), std::out_of_range);
  EXPECT_THROW(AudioManager::Play(static_cast<SoundClipMiniGames>(-1)), std::out_of_range);
}

TEST_F(AudioManagerTest, StaticCallsWithoutAManagerAreHarmless) {
  // Make is not called here, so there is no instance: the switches can still be set, and the calls
  // that return a sequence or a tween give an inactive one.
  AudioManager::Initialize();
  AudioManager::SetSoundsEnabled(false);
  AudioManager::SetMusicEnabled(true);
  AudioManager::StartPlayBackgroundMusic();
  AudioManager::PlayMenuMusic();
  AudioManager::PlayGameMusic();
  AudioManager::PlayLastGameMusic();
  AudioManager::StopAllBackgroundMusic();
  EXPECT_FALSE(AudioManager::Play(SoundClip::TilePick).IsActive());
  EXPECT_FALSE(AudioManager::Play(SoundClipMiniGames::Win).IsActive());
  EXPECT_FALSE(AudioManager::HideSoundSource().IsActive());
  EXPECT_FALSE(AudioManager::SoundsEnabled());
  EXPECT_FALSE(AudioManager::MusicPlaying());
  EXPECT_TRUE(device.Voices().empty());
}

TEST_F(AudioManagerTest, TheFirstManagerStaysTheInstanceAndAnEndedOneLeavesNothingRunning) {
  AudioManager& first = Make();
  // Built while the first is alive, so it does not become the instance, not even after the first
  // has ended.
  AudioManager second(audio, tweens, pack);
  EXPECT_EQ(AudioManager::Instance(), &first);
  AudioManager::Play(SoundClip::BoosterHint, 1.3f);
  AudioManager::MusicEnabled(true);
  AudioManager::StartPlayBackgroundMusic();
  manager.reset();
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  EXPECT_TRUE(device.ActiveVoices().empty());
  // Longer than the 1-second clip, so the end of the pitched sound's sequence falls due after its
  // manager is gone.
  Frames(2.0);  // its sequences and fades die without touching it
  EXPECT_EQ(AudioManager::Instance(), nullptr);
}

}  // namespace
