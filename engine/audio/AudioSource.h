#pragma once
// One sound emitter with a clip, volume, mute, loop and pitch: Play/Pause/UnPause/Stop drive its own
// voice; PlayOneShot adds overlapping voices that follow the source's volume and mute. Destroying the
// source stops everything it plays.
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace engine {

class AudioSource {
 public:
  explicit AudioSource(AudioSystem& system) : _system(system) {}
  ~AudioSource() { Stop(); }
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  AudioClipId Clip() const { return _clip; }
  // A new clip ends what the own voice was playing (one-shots go on).
  void SetClip(AudioClipId clip);
  float Volume() const { return _volume; }
  void SetVolume(float volume);
  bool Mute() const { return _mute; }
  void SetMute(bool mute);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch) { _pitch = pitch; }

  // Starts the clip from its beginning on the source's own voice, ending what that voice played.
  void Play();
  void Pause();
  void UnPause();
  // Ends the own voice and every one-shot.
  void Stop();
  void PlayOneShot(AudioClipId clip);
  // The own voice is playing and not paused.
  bool IsPlaying() const;
  // The own voice is paused and can be resumed.
  bool IsPaused() const;
  size_t ActiveOneShots() const;

 private:
  float Effective() const { return _mute ? 0.0f : _volume; }
  void ApplyVolume();
  void DropFinishedOneShots();

  AudioSystem& _system;
  AudioClipId _clip = 0;
  float _volume = 1.0f;
  bool _mute = false;
  bool _loop = false;
  float _pitch = 1.0f;
  AudioVoiceId _voice = 0;
  std::vector<AudioVoiceId> _oneShots;
};

}  // namespace engine
