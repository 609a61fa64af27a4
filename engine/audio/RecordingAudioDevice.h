#pragma once
// IAudioDevice that plays nothing and remembers everything, for tests. Clip lengths come from
// SetLength (1 s unless told); time moves only with Advance, which ends voices whose clip ran out.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class RecordingAudioDevice final : public IAudioDevice {
 public:
  struct Clip {
    std::string path;  // for a resampled clip: the source's path
    double length = 0;
    float pitch = 1.0f;
  };
  struct Voice {
    AudioVoiceId id = 0;
    AudioClipId clip = 0;
    float volume = 0;
    bool loop = false;
    bool paused = false;
    bool active = false;
    double position = 0;  // seconds played
  };

  void SetLength(const std::string& path, double seconds) { _lengths[path] = seconds; }
  void FailLoading(const std::string& path) { _failing[path] = true; }
  // Plays every unpaused voice on by `seconds`; voices that reach their end stop (loops wrap).
  void Advance(double seconds);

  AudioClipId LoadClip(const std::string& path) override;
  double ClipLength(AudioClipId clip) const override;
  AudioClipId ResampleClip(AudioClipId clip, float pitch) override;
  AudioVoiceId PlayVoice(AudioClipId clip, float volume, bool loop) override;
  void SetVoiceVolume(AudioVoiceId voice, float volume) override;
  void PauseVoice(AudioVoiceId voice) override;
  void ResumeVoice(AudioVoiceId voice) override;
  void StopVoice(AudioVoiceId voice) override;
  bool IsVoiceActive(AudioVoiceId voice) const override;
  bool IsVoicePaused(AudioVoiceId voice) const override;

  const Clip* FindClip(AudioClipId clip) const;
  const Voice* FindVoice(AudioVoiceId voice) const;
  const std::vector<Voice>& Voices() const { return _voices; }
  // Voices started so far whose clip came from `path` (resampled copies included).
  std::vector<const Voice*> VoicesOf(const std::string& path) const;
  std::vector<const Voice*> ActiveVoices() const;
  int ResampleCalls() const { return _resampleCalls; }

 private:
  Voice* Find(AudioVoiceId voice);

  std::map<std::string, double> _lengths;
  std::map<std::string, bool> _failing;
  std::vector<Clip> _clips;  // index = id - 1
  std::vector<Voice> _voices;
  int _resampleCalls = 0;
};

}  // namespace engine
