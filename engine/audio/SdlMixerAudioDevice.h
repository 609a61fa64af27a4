#pragma once
// IAudioDevice over SDL2_mixer: clips are decoded whole into Mix_Chunks, voices are mixer channels.
// Without an audio device (Open failed) every call is a harmless no-op, so the game runs silent.
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerAudioDevice final : public IAudioDevice {
 public:
  SdlMixerAudioDevice();
  ~SdlMixerAudioDevice() override;
  SdlMixerAudioDevice(const SdlMixerAudioDevice&) = delete;
  SdlMixerAudioDevice& operator=(const SdlMixerAudioDevice&) = delete;

  // Opens the default output (SDL_AUDIODRIVER=dummy works headless); false when there is none.
  bool Open(int channels = 32);
  void Close();
  bool IsOpen() const { return _open; }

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

 private:
  Mix_Chunk* Chunk(AudioClipId clip) const;
  int Channel(AudioVoiceId voice) const;  // -1 when the voice is no longer on its channel
  AudioClipId AddChunk(Mix_Chunk* chunk);

  bool _open = false;
  bool _ownsSubsystem = false;
  int _frequency = 0;
  int _channelCount = 0;  // output channels (1 mono, 2 stereo)
  uint16_t _format = 0;
  std::vector<Mix_Chunk*> _chunks;       // index = clip id - 1
  std::vector<uint64_t> _channelSerial;  // serial of the voice that last started on each channel
  uint64_t _nextSerial = 1;
};

}  // namespace engine
