#pragma once
// The sound output the game plays through: loaded clips and the voices playing them. One real
// implementation over SDL2_mixer (SdlMixerAudioDevice) and a recording one for tests.
//
// A voice is one playback of one clip. Ids are never reused, so asking about a finished or
// stopped voice is safe and answers "not playing". Main thread only.
#include <cstdint>
#include <string>

namespace engine {

using AudioClipId = uint32_t;   // 0: no clip
using AudioVoiceId = uint64_t;  // 0: no voice

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;

  // Reads a sound file (Ogg Vorbis or WAV); 0 when it cannot be read.
  virtual AudioClipId LoadClip(const std::string& path) = 0;
  // Length in seconds at normal speed; 0 for an unknown clip.
  virtual double ClipLength(AudioClipId clip) const = 0;
  // A new clip holding `clip` resampled to play `pitch` times faster and higher; 0 on failure.
  virtual AudioClipId ResampleClip(AudioClipId clip, float pitch) = 0;

  // Starts a voice at a volume in [0, 1]; 0 when nothing could be played (no device, no free voice).
  virtual AudioVoiceId PlayVoice(AudioClipId clip, float volume, bool loop) = 0;
  virtual void SetVoiceVolume(AudioVoiceId voice, float volume) = 0;
  virtual void PauseVoice(AudioVoiceId voice) = 0;
  virtual void ResumeVoice(AudioVoiceId voice) = 0;
  virtual void StopVoice(AudioVoiceId voice) = 0;
  // True from PlayVoice until the voice ends or is stopped, paused or not.
  virtual bool IsVoiceActive(AudioVoiceId voice) const = 0;
  virtual bool IsVoicePaused(AudioVoiceId voice) const = 0;
};

}  // namespace engine
