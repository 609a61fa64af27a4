/*
 * Routes static calls to the current manager, which plays through its audio sources and returns
 * tween sequences that time the sounds. Music depends on two static flags, one for the player's
 * switch and one for having been started; choosing a clip only sets it on the source, and
 * UpdateMusic then fades in or out according to the flags. Both music fades share one tween
 * handle, so a new fade has to kill the old one first. Every tween and sequence is tied to the
 * manager's lifetime, because their callbacks use its sources.
 */
#include "foundation/device/audio/AudioManager.h"

#include <random>
#include <string>

#include "foundation/device/DeviceSwitches.h"
#include "foundation/logging/DDebug.h"

namespace {

[[noreturn]] void ThrowClipOutOfRange(int value) {
  throw std::out_of_range("clip: " + std::to_string(value) + ": Set clip play for enum.");
}

}  // namespace

AudioManager::AudioManager(engine::AudioSystem& audio, engine::TweenManager& tweens, AudioPack pack,
                           std::function<size_t(size_t)> random)
    : _audio(audio),
      _tweens(tweens),
      _audioPack(std::move(pack)),
      _random(std::move(random)),
      _sourceSounds(std::make_unique<engine::AudioSource>(audio)),
      _sourceOneSound(std::make_unique<engine::AudioSource>(audio)),
      _sourceBackgroundMusic(std::make_unique<engine::AudioSource>(audio)) {
  if (!_random) {
    // The distribution includes its upper bound, hence n - 1; n must be at least 1, which
    // PickMusic ensures by leaving early on an empty list.
    _random = [engine = std::mt19937(std::random_device{}())](size_t n) mutable {
      return std::uniform_int_distribution<size_t>(0, n - 1)(engine);
    };
  }
  // Silent from the start, so the first fade-in rises from 0 instead of starting at full volume.
  _sourceBackgroundMusic->SetVolume(0.0f);
  // A second manager made while the first lives does not take over the static calls, and the
  // destructor clears the pointer only for its owner.
  if (!_instance) _instance = this;
}

AudioManager::~AudioManager() {
  _lifetime.End();  // running fades and sound sequences die quietly
  _hideAndStopTween.Kill();
  _fadingMusicTween.Kill();
  if (_instance == this) _instance = nullptr;
}

void AudioManager::ResetStatics() {
  _musicEnabled = false;
  _musicPlaying = false;
}

// --- static operations ---

void AudioManager::Initialize() {
  // These setters do not write to the store, since the values have just come from it.
  SoundsEnabled(DeviceSwitches::GetLocalBool(DeviceSwitch::Sound));
  MusicEnabled(DeviceSwitches::GetLocalBool(DeviceSwitch::Music));
}

bool AudioManager::SoundsEnabled() {
  // The mute flag of the shared source is itself the sound switch; no separate copy is kept.
  // Without a manager the answer is false.
  return _instance && !_instance->_sourceSounds->Mute();
}

void AudioManager::SoundsEnabled(bool value) {
  if (!_instance || value == SoundsEnabled()) return;
  _instance->_sourceSounds->SetMute(!value);
  _instance->_sourceOneSound->SetMute(!value);
}

void AudioManager::MusicEnabled(bool value) {
  if (value == _musicEnabled) return;
  // The flag changes even when no music has started; UpdateMusic then returns early and
  // StartPlayBackgroundMusic applies it later.
  _musicEnabled = value;
  UpdateMusic();
}

void AudioManager::SetSoundsEnabled(bool value) {
  SoundsEnabled(value);
  DeviceSwitches::SetLocalBool(DeviceSwitch::Sound, value);
}

void AudioManager::SetMusicEnabled(bool active) {
  if (_instance) _instance->SetMusicNative(active);
}

void AudioManager::StartPlayBackgroundMusic() {
  if (!_instance || _musicPlaying) return;
  // Means that music was started, not that it can be heard: switching music off leaves it true. It
  // must be set before UpdateMusic, which returns early without it.
  _musicPlaying = true;
  _instance->_sourceBackgroundMusic->SetLoop(true);
  UpdateMusic();
  DDebug::Log("[Audio] start");
}

void AudioManager::PlayMenuMusic() {
  if (!_instance) return;
  // With false, the remembered game clip is left alone, so PlayLastGameMusic can return to it
  // after the menu.
  _instance->PickMusic(_instance->_audioPack.MenuMusic, false);
  UpdateMusic();
}

void AudioManager::PlayGameMusic() {
  if (!_instance) return;
  _instance->PickMusic(_instance->_audioPack.GameMusic, true);
  UpdateMusic();
}

void AudioManager::PlayLastGameMusic() {
  if (!_instance) return;
  // 0 means that no game clip has been picked yet, so one is chosen now.
  if (_instance->_currentGameBgClip == 0) {
    PlayGameMusic();
    return;
  }
  _instance->_sourceBackgroundMusic->SetClip(_instance->_currentGameBgClip);
  UpdateMusic();
}

void AudioManager::StopAllBackgroundMusic() {
  // Neither flag changes, so a later UpdateMusic with music switched on fades it back in.
  if (_instance) _instance->StopBackgroundMusic();
}

engine::Sequence AudioManager::Play(SoundClip clip, float pitch) {
  if (!_instance) return {};
  return _instance->PlaySound(clip, pitch);
}

engine::Sequence AudioManager::Play(SoundClipMiniGames clip) {
  if (!_instance) return {};
  return _instance->PlaySound(clip);
}

engine::Tween AudioManager::HideSoundSource() {
  if (!_instance) return {};
  return _instance->HideAndStopSource(HideSoundSeconds);
}

void AudioManager::UpdateMusic() {
  if (!_instance || !_musicPlaying) return;
  if (_musicEnabled) {
    _instance->PlayBackgroundMusic();
    DDebug::Log("[Audio] play");
  } else {
    _instance->StopBackgroundMusic();
    DDebug::Log("[Audio] stop");
  }
}

// --- instance operations ---

void AudioManager::PickMusic(const std::vector<engine::AudioClipId>& list, bool avoidCurrentGameClip) {
  if (list.empty()) {
    DDebug::LogWarning("[Audio] no music clip to play");
    return;
  }
  std::vector<engine::AudioClipId> choices;
  // With clips 4, 5 and 6 and 5 as the current game clip, the choices are 4 and 6; an index of 1
  // then picks 6.
  for (engine::AudioClipId clip : list) {
    if (!avoidCurrentGameClip || clip != _currentGameBgClip) choices.push_back(clip);
  }
  if (choices.empty()) choices = list;  // a list of one clip: that clip again
  const size_t index = _random(choices.size());
  // The index may come from a caller's function, so one past the end falls back to the first
  // choice.
  const engine::AudioClipId chosen = choices[index < choices.size() ? index : 0];
  if (avoidCurrentGameClip) _currentGameBgClip = chosen;
  _sourceBackgroundMusic->SetClip(chosen);
}

// WinScreen goes to the single-sound source and ignores the pitch. The switch has no default, so a
// value cast from outside the enum reaches the throw below.
engine::Sequence AudioManager::PlaySound(SoundClip clip, float pitch) {
  switch (clip) {
    case SoundClip::WinScreen:
      return PlaySoundNativeSource(_audioPack.WinScreen);
    case SoundClip::TilePick:
    case SoundClip::TileStrikeDestroy:
    case SoundClip::LooseScreen:
    case SoundClip::BoosterShuffle:
    case SoundClip::BoosterUndo:
    case SoundClip::BoosterHint:
      return PlayOneShotNative(_audioPack.Of(clip), pitch);
  }
  ThrowClipOutOfRange(static_cast<int>(clip));
}

engine::Sequence AudioManager::PlaySound(SoundClipMiniGames clip) {
  const int value = static_cast<int>(clip);
  // The first and last enumerators serve as the bounds; a value added outside them would be
  // rejected here.
  if (value < static_cast<int>(SoundClipMiniGames::Start) ||
      value > static_cast<int>(SoundClipMiniGames::Slots_Using)) {
    ThrowClipOutOfRange(value);
  }
  return PlaySoundNativeSource(_audioPack.Of(clip));
}

engine::Sequence AudioManager::PlayOneShotNative(engine::AudioClipId clip, float pitch) {
  engine::Sequence sequence = _tweens.CreateSequence();
  sequence.SetTarget(_lifetime.Handle());
  // With sounds off the sequence has no interval, so a caller that joins it does not wait.
  if (!SoundsEnabled()) return sequence;
  const engine::AudioSource* added = nullptr;
  if (pitch == 1.0f) {
    _sourceSounds->PlayOneShot(clip);
  } else {
    // Temporary sources whose sequence was killed before its end (a caller's sequence died)
    // would stay for the run: the finished ones go here.
    _temporarySources.remove_if(
        [](const std::unique_ptr<engine::AudioSource>& source) { return source->ActiveOneShots() == 0; });
    // Pitch is set on a source, not on one sound, so a pitched effect gets its own source and
    // leaves the shared one at its normal pitch.
    auto source = std::make_unique<engine::AudioSource>(_audio);
    source->SetPitch(pitch);
    source->PlayOneShot(clip);
    // The list owns the source; this pointer is only a key for finding it when the sequence ends.
    added = source.get();
    _temporarySources.push_back(std::move(source));
  }
  sequence.AppendInterval(static_cast<float>(_audio.Length(clip)));
  sequence.AppendCallback([this, added] {
    if (added) RemoveTemporarySource(added);
  });
  return sequence;
}

void AudioManager::RemoveTemporarySource(const engine::AudioSource* source) {
  _temporarySources.remove_if(
      [source](const std::unique_ptr<engine::AudioSource>& s) { return s.get() == source; });
}

engine::Sequence AudioManager::PlaySoundNativeSource(engine::AudioClipId clip) {
  // A fade left running would keep lowering the volume and then stop the new sound. The volume is
  // set again afterwards because that fade may already have brought it down to 0.
  _hideAndStopTween.Kill();
  _sourceOneSound->SetVolume(OneSoundVolume);
  _sourceOneSound->SetClip(clip);
  _sourceOneSound->Play();
  engine::Sequence sequence = _tweens.CreateSequence();
  sequence.SetTarget(_lifetime.Handle());
  // The sound switch is not checked here: muting acts on the source, so the sequence keeps the
  // full clip length even when nothing is heard.
  sequence.AppendInterval(static_cast<float>(_audio.Length(clip)));
  return sequence;
}

engine::Tween AudioManager::HideAndStopSource(float duration) {
  engine::AudioSource& source = *_sourceOneSound;
  // Fades from whatever volume the source has now. The handle is kept so that the next single
  // sound can cancel the fade before it stops the source.
  _hideAndStopTween = _tweens.To([&source] { return source.Volume(); },
                                 [&source](float v) { source.SetVolume(v); }, 0.0f, duration);
  _hideAndStopTween.SetTarget(_lifetime.Handle()).OnComplete([&source] { source.Stop(); });
  return _hideAndStopTween;
}

void AudioManager::PlayBackgroundMusic() {
  engine::AudioSource& music = *_sourceBackgroundMusic;
  // Ends a fade-out that is still running, which would otherwise pull the same volume the other
  // way. Interrupted at 0.3, the music climbs from 0.3 to 0.7.
  _fadingMusicTween.Kill();
  _fadingMusicTween = _tweens.To([&music] { return music.Volume(); },
                                 [&music](float v) { music.SetVolume(v); }, MusicVolume, MusicFadeSeconds);
  // Playback begins when the tween starts, not in this call. Music that is already playing keeps
  // its position and only changes volume.
  _fadingMusicTween.SetTarget(_lifetime.Handle()).OnStart([&music] {
    if (music.IsPlaying()) return;
    if (music.IsPaused()) {
      music.UnPause();  // carry on where the fade-out left it
    } else {
      music.Play();
    }
  });
}

void AudioManager::StopBackgroundMusic() {
  engine::AudioSource& music = *_sourceBackgroundMusic;
  _fadingMusicTween.Kill();
  _fadingMusicTween = _tweens.To([&music] { return music.Volume(); },
                                 [&music](float v) { music.SetVolume(v); }, 0.0f, MusicFadeSeconds);
  // Pausing instead of stopping keeps the position, which the next fade-in resumes from.
  _fadingMusicTween.SetTarget(_lifetime.Handle()).OnComplete([&music] { music.Pause(); });
}

void AudioManager::SetMusicNative(bool value) {
  // Compared before MusicEnabled is called, because that call updates the flag and would hide the
  // change.
  if (value == _musicEnabled) return;
  MusicEnabled(value);
  DeviceSwitches::SetLocalBool(DeviceSwitch::Music, value);
}

void AudioManager::OnApplicationPause(bool paused) {
  // A fade still waiting to start would otherwise start the music in the background.
  _fadingMusicTween.Kill();
  // Runs on both pause and return, so a return always begins from paused, silent music. With both
  // flags true, the fade then goes from 0 to 0.7 in 0.2 seconds.
  _sourceBackgroundMusic->Pause();
  _sourceBackgroundMusic->SetVolume(0.0f);
  if (!paused && _musicEnabled && _musicPlaying) PlayBackgroundMusic();
}

engine::Subscription AudioManager::ListenTo(engine::AppLifecycle& lifecycle) {
  // The handler holds this manager, so the subscription must end before the manager does.
  return lifecycle.PauseChanged.Subscribe([this](bool paused) { OnApplicationPause(paused); });
}
