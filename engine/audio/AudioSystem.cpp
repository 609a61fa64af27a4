/*
 * Looks each request up in a map before asking the device and stores only successes, so a failed
 * load or resample is tried again on the next call.
 */
#include "engine/audio/AudioSystem.h"

#include <cmath>

namespace engine {

AudioClipId AudioSystem::Clip(const std::string& path) {
  auto it = _byPath.find(path);
  if (it != _byPath.end()) return it->second;
  const AudioClipId clip = _device.LoadClip(path);
  if (clip != 0) _byPath.emplace(path, clip);
  return clip;
}

AudioClipId AudioSystem::Pitched(AudioClipId clip, float pitch) {
  if (clip == 0 || pitch == 1.0f || !std::isfinite(pitch) || pitch <= 0.0f) return clip;
  const auto key = std::make_pair(clip, static_cast<int>(std::lround(static_cast<double>(pitch) * 1000.0)));
  // A pitch such as 1.0004 rounds to 1000 and gets the clip itself, with no copy.
  if (key.second == 1000) return clip;
  auto it = _pitched.find(key);
  if (it != _pitched.end()) return it->second;
  const AudioClipId pitched = _device.ResampleClip(clip, pitch);
  if (pitched == 0) return clip;
  _pitched.emplace(key, pitched);
  return pitched;
}

}  // namespace engine
