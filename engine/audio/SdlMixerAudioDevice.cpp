/*
 * Turns clip ids into decoded chunks and voice ids into a mixer channel plus a serial number.
 * PlayVoice stamps a free channel with a fresh serial, and the other voice calls go through
 * Channel, which compares serials, so an id kept after its channel was reused does nothing to the
 * newer sound. Clips can load only between Open and Close. After a reopen clip ids count from 1
 * again, while serials carry on, so old voice ids still match nothing.
 */
#include "engine/audio/SdlMixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kSerialShift = 8;  // voice id = serial << 8 | channel
// The low 8 bits hold the channel, which limits the mixer to 256 channels. Serial 3 on channel 5
// gives the id 3 * 256 + 5 = 773.
constexpr int kMaxChannels = 1 << kSerialShift;

// The clamp also keeps negative values away from Mix_Volume, which would take -1 as a query and
// change nothing. A volume of 0.5 becomes 64 of 128.
int MixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

int BytesPerSample(uint16_t format) {
  return SDL_AUDIO_BITSIZE(format) / 8;
}

}  // namespace

SdlMixerAudioDevice::SdlMixerAudioDevice() = default;

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
  Close();
}

bool SdlMixerAudioDevice::Open(int channels) {
  if (_open) return true;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Remembered so that Close shuts down the subsystem only when this object started it.
    _ownsSubsystem = true;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Mix_Quit();
    if (_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _ownsSubsystem = false;
    return false;
  }
  // The opened output may differ from what was requested, and the length and resampling arithmetic
  // needs the real values.
  Mix_QuerySpec(&_frequency, &_format, &_channelCount);
  channels = std::clamp(channels, 1, kMaxChannels);
  Mix_AllocateChannels(channels);
  _channelSerial.assign(static_cast<size_t>(channels), 0);
  _open = true;
  return true;
}

void SdlMixerAudioDevice::Close() {
  if (!_open) return;
  // Playback ends first, so that no channel is mixing from a chunk when it is freed.
  Mix_HaltChannel(-1);
  for (Mix_Chunk* chunk : _chunks) Mix_FreeChunk(chunk);
  _chunks.clear();
  _channelSerial.clear();
  Mix_CloseAudio();
  Mix_Quit();
  if (_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  _ownsSubsystem = false;
  _open = false;
}

AudioClipId SdlMixerAudioDevice::AddChunk(Mix_Chunk* chunk) {
  _chunks.push_back(chunk);
  return static_cast<AudioClipId>(_chunks.size());
}

Mix_Chunk* SdlMixerAudioDevice::Chunk(AudioClipId clip) const {
  if (clip == 0 || clip > _chunks.size()) return nullptr;
  return _chunks[clip - 1];
}

AudioClipId SdlMixerAudioDevice::LoadClip(const std::string& path) {
  if (!_open) return 0;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  return chunk ? AddChunk(chunk) : 0;
}

double SdlMixerAudioDevice::ClipLength(AudioClipId clip) const {
  const Mix_Chunk* chunk = Chunk(clip);
  if (!chunk || _frequency <= 0) return 0.0;
  // A frame is one sample for every output channel. With 16-bit stereo at 44100 Hz, 352800 bytes
  // are 88200 frames, or 2 s.
  const double frameBytes = static_cast<double>(BytesPerSample(_format) * _channelCount);
  return static_cast<double>(chunk->alen) / frameBytes / _frequency;
}

AudioClipId SdlMixerAudioDevice::ResampleClip(AudioClipId clip, float pitch) {
  Mix_Chunk* source = Chunk(clip);
  // The negated comparisons refuse NaN as well as pitches outside the range.
  if (!source || !(pitch > 0.01f) || !(pitch < 100.0f)) return 0;
  // Telling the converter the samples were recorded `pitch` times faster plays them higher and shorter.
  const int fromRate = static_cast<int>(std::lround(_frequency * static_cast<double>(pitch)));
  SDL_AudioStream* stream = SDL_NewAudioStream(_format, static_cast<Uint8>(_channelCount), fromRate, _format,
                                               static_cast<Uint8>(_channelCount), _frequency);
  if (!stream) return 0;
  // The converter holds back the last few hundred frames of its filter; a little silence after the
  // clip pushes them out, and the result is cut back to the exact pitched length.
  const int frameBytes = BytesPerSample(_format) * _channelCount;
  const std::vector<Uint8> padding(static_cast<size_t>(frameBytes) * 2048, _format == AUDIO_U8 ? 0x80 : 0);
  const long frames = static_cast<long>(source->alen) / frameBytes;
  // Rounds in whole frames before converting to bytes, so the cut cannot split a frame: 1000
  // frames at pitch 1.5 give 667, or 2668 bytes in 16-bit stereo.
  const int wanted = static_cast<int>(std::lround(static_cast<double>(frames) / pitch)) * frameBytes;
  Mix_Chunk* result = nullptr;
  if (SDL_AudioStreamPut(stream, source->abuf, static_cast<int>(source->alen)) == 0 &&
      SDL_AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size())) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    const int available = std::min(SDL_AudioStreamAvailable(stream), wanted);
    auto* bytes = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(std::max(available, 1))));
    const int got = bytes ? SDL_AudioStreamGet(stream, bytes, available) : -1;
    if (got > 0) {
      // Both blocks come from SDL_malloc because Mix_FreeChunk releases them with SDL's own
      // allocator.
      result = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
      if (result) {
        result->allocated = 1;  // Mix_FreeChunk frees the samples too
        result->abuf = bytes;
        result->alen = static_cast<Uint32>(got);
        result->volume = MIX_MAX_VOLUME;
      }
    }
    // Without a chunk nothing else owns the samples. SDL_free accepts null, which covers a failed
    // allocation.
    if (!result) SDL_free(bytes);
  }
  SDL_FreeAudioStream(stream);
  return result ? AddChunk(result) : 0;
}

AudioVoiceId SdlMixerAudioDevice::PlayVoice(AudioClipId clip, float volume, bool loop) {
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return 0;
  // Pick the channel ourselves so its volume is set before the first sample is mixed.
  for (int channel = 0; channel < static_cast<int>(_channelSerial.size()); ++channel) {
    // A paused channel still counts as playing, so a paused voice keeps its channel.
    if (Mix_Playing(channel) != 0) continue;
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) return 0;
    const uint64_t serial = _nextSerial++;
    _channelSerial[static_cast<size_t>(channel)] = serial;
    return (serial << kSerialShift) | static_cast<uint64_t>(channel);
  }
  // With every channel busy the new sound is dropped rather than cutting off another.
  return 0;
}

int SdlMixerAudioDevice::Channel(AudioVoiceId voice) const {
  if (voice == 0) return -1;
  const auto channel = static_cast<size_t>(voice & (kMaxChannels - 1));
  if (channel >= _channelSerial.size() || _channelSerial[channel] != (voice >> kSerialShift)) return -1;
  return static_cast<int>(channel);
}

void SdlMixerAudioDevice::SetVoiceVolume(AudioVoiceId voice, float volume) {
  const int channel = Channel(voice);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlMixerAudioDevice::PauseVoice(AudioVoiceId voice) {
  const int channel = Channel(voice);
  if (channel >= 0) Mix_Pause(channel);
}

void SdlMixerAudioDevice::ResumeVoice(AudioVoiceId voice) {
  const int channel = Channel(voice);
  if (channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioDevice::StopVoice(AudioVoiceId voice) {
  const int channel = Channel(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  // Serials start at 1, so 0 matches no issued id and the stopped voice stops resolving at once.
  _channelSerial[static_cast<size_t>(channel)] = 0;
}

// A voice that ran out by itself keeps its serial until the channel is reused, so the mixer has to
// be asked too.
bool SdlMixerAudioDevice::IsVoiceActive(AudioVoiceId voice) const {
  const int channel = Channel(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

bool SdlMixerAudioDevice::IsVoicePaused(AudioVoiceId voice) const {
  const int channel = Channel(voice);
  return channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) != 0;
}

}  // namespace engine
