/*
 * Builds vibration effects from checked arguments and plays them as game-controller rumble. The
 * Create functions return nullopt for values out of range instead of adjusting them. Each desktop
 * Vibrate form logs the request, then reduces it to one duration and one strength for Rumble, so a
 * pattern's rhythm and repeat are not played.
 */
#include "sdk/android/AndroidVibrator.h"

#include <SDL.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "foundation/logging/DDebug.h"

namespace {
// Zero is refused for a one-shot, whereas the waveform overload with amplitudes accepts it as a
// silent step.
bool ValidAmplitude(int amplitude) {
  return amplitude == VibrationEffect::DEFAULT_AMPLITUDE || (amplitude >= 1 && amplitude <= 255);
}
// -1 means no repeat; other values are an index into the timings, so three entries allow -1 to 2.
bool ValidRepeat(int repeat, size_t count) {
  return repeat >= -1 && repeat < static_cast<int>(count);
}
bool ValidTimings(const std::vector<int64_t>& timings) {
  if (timings.empty()) return false;
  int64_t total = 0;
  for (int64_t t : timings) {
    if (t < 0) return false;
    // Only whether the total is above zero matters, so each entry is capped to keep huge timings
    // from overflowing the sum. {0, 50} passes and {0, 0} does not.
    total += std::min<int64_t>(t, 1'000'000);
  }
  return total > 0;
}
}  // namespace

std::optional<VibrationEffect> VibrationEffect::CreateOneShot(int64_t milliseconds, int amplitude) {
  if (milliseconds <= 0 || !ValidAmplitude(amplitude)) return std::nullopt;
  // EffectKind is not set here, so this relies on its default being OneShot; Describe and
  // DesktopVibrator::Vibrate branch on it.
  VibrationEffect effect;
  effect.Timings = {milliseconds};
  effect.Amplitudes = {amplitude};
  return effect;
}

std::optional<VibrationEffect> VibrationEffect::CreateWaveform(const std::vector<int64_t>& timings,
                                                               int repeat) {
  if (!ValidTimings(timings) || !ValidRepeat(repeat, timings.size())) return std::nullopt;
  VibrationEffect effect;
  effect.EffectKind = Kind::Waveform;
  effect.Timings = timings;
  effect.Repeat = repeat;
  return effect;
}

std::optional<VibrationEffect> VibrationEffect::CreateWaveform(const std::vector<int64_t>& timings,
                                                               const std::vector<int>& amplitudes,
                                                               int repeat) {
  if (!ValidTimings(timings) || timings.size() != amplitudes.size() || !ValidRepeat(repeat, timings.size())) {
    return std::nullopt;
  }
  for (int a : amplitudes) {
    if (a != DEFAULT_AMPLITUDE && (a < 0 || a > 255)) return std::nullopt;
  }
  VibrationEffect effect;
  effect.EffectKind = Kind::Waveform;
  effect.Timings = timings;
  effect.Amplitudes = amplitudes;
  effect.Repeat = repeat;
  return effect;
}

std::string VibrationEffect::Describe() const {
  // Appended piece by piece: g++ 12 at -O3 warns falsely on long temporary concatenations.
  std::string text;
  if (EffectKind == Kind::OneShot) {
    text.append("one-shot ");
    text.append(std::to_string(Timings.empty() ? 0 : Timings[0]));
    text.append(" ms, amplitude ");
    text.append(std::to_string(Amplitudes.empty() ? DEFAULT_AMPLITUDE : Amplitudes[0]));
    return text;
  }
  text.append("waveform");
  for (int64_t t : Timings) {
    text.push_back(' ');
    text.append(std::to_string(t));
  }
  text.append(" ms, repeat ");
  text.append(std::to_string(Repeat));
  return text;
}

void DesktopVibrator::Vibrate(int64_t milliseconds) {
  DDebug::Log([&] { return "[Vibro] vibrate " + std::to_string(milliseconds) + " ms"; });
  Rumble(milliseconds, 128);
}

void DesktopVibrator::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  DDebug::Log([&] {
    return "[Vibro] pattern of " + std::to_string(pattern.size()) + ", repeat " + std::to_string(repeat);
  });
  // Odd entries vibrate; a controller gets the total of them once.
  int64_t on = 0;
  // For {0, 100, 50, 200} this adds 100 and 200, giving one 300 ms rumble.
  for (size_t i = 1; i < pattern.size(); i += 2) on += pattern[i];
  Rumble(on, 128);
}

void DesktopVibrator::Vibrate(const VibrationEffect& effect) {
  DDebug::Log([&] { return "[Vibro] " + effect.Describe(); });
  if (effect.EffectKind == VibrationEffect::Kind::OneShot && !effect.Timings.empty()) {
    const int amplitude =
        effect.Amplitudes.empty() ? VibrationEffect::DEFAULT_AMPLITUDE : effect.Amplitudes[0];
    Rumble(effect.Timings[0], amplitude == VibrationEffect::DEFAULT_AMPLITUDE ? 128 : amplitude);
  } else {
    // A waveform becomes a single rumble for half its total length, whatever its amplitudes: {0,
    // 100, 50, 200} gives 350 / 2 = 175 ms. The int64_t start value keeps the sum in 64 bits.
    Rumble(std::accumulate(effect.Timings.begin(), effect.Timings.end(), int64_t{0}) / 2, 128);
  }
}

void DesktopVibrator::Cancel() {
  DDebug::Log("[Vibro] cancel");
  // A new SDL rumble replaces the running one, so zero strength stops it.
  Rumble(0, 0);
}

void DesktopVibrator::Rumble(int64_t milliseconds, int amplitude) {
  // Only when the window backend has the controllers up; the vibrator never starts SDL itself.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  // 257 stretches 0..255 over the full 16-bit range: 255 becomes 65535 and 128 becomes 32896.
  // Clamping first keeps the product within Uint16.
  const Uint16 strength = static_cast<Uint16>(std::clamp(amplitude, 0, 255) * 257);
  // Limits a buzz to ten seconds and keeps negative or huge values from wrapping in the cast.
  const Uint32 duration = static_cast<Uint32>(std::clamp<int64_t>(milliseconds, 0, 10'000));
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // The loop counts device indexes, but open controllers are found by instance id. Looking there
    // first avoids another open, which would raise SDL's reference count on every buzz.
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (!controller) controller = SDL_GameControllerOpen(i);  // stays open for the next buzz
    if (controller) SDL_GameControllerRumble(controller, strength, strength, duration);
  }
}

void RecordingVibrator::Vibrate(const VibrationEffect& effect) {
  // Recorded before the throw, so a test also sees the call that failed.
  Calls.push_back({Call::What::Effect, 0, {}, -1, effect});
  if (ThrowOnEffect) throw std::runtime_error("vibrate failed");
}
