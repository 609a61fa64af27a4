/*
 * Plays sound through the system's device with one main voice, which Play restarts, and a list of
 * overlapping one-shot voices. Voice 0 means there is no main voice, so the main-voice calls check
 * for it first. Volume and mute changes reach both kinds, while pausing touches only the main
 * voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {

void AudioSource::SetClip(AudioClipId clip) {
  // Setting the same clip again leaves its playback running; another clip stops the main voice but
  // not the one-shots.
  if (clip == _clip) return;
  if (_voice != 0) _system.Device().StopVoice(_voice);
  _voice = 0;
  _clip = clip;
}

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  _mute = mute;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  IAudioDevice& device = _system.Device();
  if (_voice != 0) device.SetVoiceVolume(_voice, Effective());
  DropFinishedOneShots();
  for (AudioVoiceId voice : _oneShots) device.SetVoiceVolume(voice, Effective());
}

void AudioSource::Play() {
  IAudioDevice& device = _system.Device();
  if (_voice != 0) device.StopVoice(_voice);
  // Pitch and loop are read at this moment. The device may answer 0, which leaves the source
  // without a main voice.
  _voice = _clip == 0 ? 0 : device.PlayVoice(_system.Pitched(_clip, _pitch), Effective(), _loop);
}

void AudioSource::Pause() {
  if (_voice != 0) _system.Device().PauseVoice(_voice);
}

void AudioSource::UnPause() {
  if (_voice != 0) _system.Device().ResumeVoice(_voice);
}

void AudioSource::Stop() {
  IAudioDevice& device = _system.Device();
  if (_voice != 0) device.StopVoice(_voice);
  _voice = 0;
  for (AudioVoiceId voice : _oneShots) device.StopVoice(voice);
  _oneShots.clear();
}

void AudioSource::PlayOneShot(AudioClipId clip) {
  if (clip == 0) return;
  // Pruned on each new shot, so the list does not keep growing with finished voices.
  DropFinishedOneShots();
  const AudioVoiceId voice = _system.Device().PlayVoice(_system.Pitched(clip, _pitch), Effective(), false);
  if (voice != 0) _oneShots.push_back(voice);
}

bool AudioSource::IsPlaying() const {
  const IAudioDevice& device = _system.Device();
  // The device still reports a paused voice as active, hence the second check.
  return _voice != 0 && device.IsVoiceActive(_voice) && !device.IsVoicePaused(_voice);
}

bool AudioSource::IsPaused() const {
  return _voice != 0 && _system.Device().IsVoicePaused(_voice);
}

size_t AudioSource::ActiveOneShots() const {
  const IAudioDevice& device = _system.Device();
  return static_cast<size_t>(std::count_if(_oneShots.begin(), _oneShots.end(),
                                           [&](AudioVoiceId voice) { return device.IsVoiceActive(voice); }));
}

void AudioSource::DropFinishedOneShots() {
  const IAudioDevice& device = _system.Device();
  std::erase_if(_oneShots, [&](AudioVoiceId voice) { return !device.IsVoiceActive(voice); });
}

}  // namespace engine
