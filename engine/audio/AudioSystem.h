#pragma once
// Clips by path and their pitched copies, both cached, over one IAudioDevice.
#include <map>
#include <string>
#include <utility>

#include "engine/audio/AudioDevice.h"

namespace engine {

class AudioSystem {
 public:
  explicit AudioSystem(IAudioDevice& device) : _device(device) {}

  IAudioDevice& Device() { return _device; }

  // The clip of a file, loaded once; 0 when it cannot be read (asked again next time).
  AudioClipId Clip(const std::string& path);
  // The clip played at `pitch`: the clip itself at 1, else a resampled copy made once per clip and
  // pitch (pitches closer than 1/1000 share a copy). Falls back to the clip when resampling fails.
  AudioClipId Pitched(AudioClipId clip, float pitch);
  double Length(AudioClipId clip) const { return _device.ClipLength(clip); }
  size_t PitchedCount() const { return _pitched.size(); }

 private:
  IAudioDevice& _device;
  std::map<std::string, AudioClipId> _byPath;
  std::map<std::pair<AudioClipId, int>, AudioClipId> _pitched;
};

}  // namespace engine
