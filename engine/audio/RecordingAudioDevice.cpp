/*
 * Simulates playback as bookkeeping: loading and resampling append to one clip list, playing
 * appends to a voice list, and Advance moves the voices along in time. Nothing is removed from
 * either list, so an id, which is the position plus one, keeps its meaning and 0 is free to signal
 * failure. Stopped voices stay on record with active cleared, which lets VoicesOf still report
 * them.
 */
#include "engine/audio/RecordingAudioDevice.h"

#include <cmath>

namespace engine {

AudioClipId RecordingAudioDevice::LoadClip(const std::string& path) {
  if (_failing.count(path) != 0) return 0;
  auto it = _lengths.find(path);
  _clips.push_back(Clip{path, it == _lengths.end() ? 1.0 : it->second, 1.0f});
  return static_cast<AudioClipId>(_clips.size());
}

const RecordingAudioDevice::Clip* RecordingAudioDevice::FindClip(AudioClipId clip) const {
  if (clip == 0 || clip > _clips.size()) return nullptr;
  return &_clips[clip - 1];
}

double RecordingAudioDevice::ClipLength(AudioClipId clip) const {
  const Clip* found = FindClip(clip);
  return found ? found->length : 0.0;
}

AudioClipId RecordingAudioDevice::ResampleClip(AudioClipId clip, float pitch) {
  ++_resampleCalls;
  const Clip* found = FindClip(clip);
  // Written as a negation so that a NaN pitch is refused too.
  if (!found || !(pitch > 0.0f)) return 0;
  // Built as a separate value first, because push_back may reallocate _clips and leave found
  // dangling. A 3 s clip at pitch 1.5 becomes 2 s long.
  const Clip copy{found->path, found->length / static_cast<double>(pitch), found->pitch * pitch};
  _clips.push_back(copy);
  return static_cast<AudioClipId>(_clips.size());
}

AudioVoiceId RecordingAudioDevice::PlayVoice(AudioClipId clip, float volume, bool loop) {
  if (!FindClip(clip)) return 0;
  Voice voice;
  voice.id = _voices.size() + 1;
  voice.clip = clip;
  voice.volume = volume;
  voice.loop = loop;
  voice.active = true;
  _voices.push_back(voice);
  return voice.id;
}

RecordingAudioDevice::Voice* RecordingAudioDevice::Find(AudioVoiceId voice) {
  if (voice == 0 || voice > _voices.size()) return nullptr;
  return &_voices[voice - 1];
}

const RecordingAudioDevice::Voice* RecordingAudioDevice::FindVoice(AudioVoiceId voice) const {
  if (voice == 0 || voice > _voices.size()) return nullptr;
  return &_voices[voice - 1];
}

void RecordingAudioDevice::SetVoiceVolume(AudioVoiceId voice, float volume) {
  if (Voice* v = Find(voice); v && v->active) v->volume = volume;
}

void RecordingAudioDevice::PauseVoice(AudioVoiceId voice) {
  if (Voice* v = Find(voice); v && v->active) v->paused = true;
}

void RecordingAudioDevice::ResumeVoice(AudioVoiceId voice) {
  if (Voice* v = Find(voice); v && v->active) v->paused = false;
}

void RecordingAudioDevice::StopVoice(AudioVoiceId voice) {
  if (Voice* v = Find(voice)) v->active = false;
}

bool RecordingAudioDevice::IsVoiceActive(AudioVoiceId voice) const {
  const Voice* v = FindVoice(voice);
  return v && v->active;
}

bool RecordingAudioDevice::IsVoicePaused(AudioVoiceId voice) const {
  const Voice* v = FindVoice(voice);
  return v && v->active && v->paused;
}

void RecordingAudioDevice::Advance(double seconds) {
  for (Voice& v : _voices) {
    if (!v.active || v.paused) continue;
    const double length = ClipLength(v.clip);
    v.position += seconds;
    if (v.position < length) continue;
    // The remainder handles a step longer than the clip: 2.5 s into a 1 s loop leaves position
    // 0.5. A looping clip of length 0 ends instead, since fmod by zero would give NaN.
    if (v.loop && length > 0) {
      v.position = std::fmod(v.position, length);
    } else {
      v.active = false;
    }
  }
}

// The pointers lead into _voices, so a later PlayVoice may invalidate them.
std::vector<const RecordingAudioDevice::Voice*> RecordingAudioDevice::VoicesOf(
    const std::string& path) const {
  std::vector<const Voice*> result;
  for (const Voice& v : _voices) {
    const Clip* clip = FindClip(v.clip);
    if (clip && clip->path == path) result.push_back(&v);
  }
  return result;
}

std::vector<const RecordingAudioDevice::Voice*> RecordingAudioDevice::ActiveVoices() const {
  std::vector<const Voice*> result;
  for (const Voice& v : _voices) {
    if (v.active) result.push_back(&v);
  }
  return result;
}

}  // namespace engine
