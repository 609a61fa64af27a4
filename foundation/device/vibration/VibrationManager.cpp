/*
 * Plays vibrations through the activity's vibrator, as VibrationEffect objects on newer systems
 * and as plain timed calls on older ones. Initialise fills the static state that chooses between
 * the two; without an activity the vibrator stays null and requests do nothing. A typed request is
 * looked up in a table and ends in CreateOneShot.
 */
#include "foundation/device/vibration/VibrationManager.h"

#include <stdexcept>

#include "foundation/device/DeviceSwitches.h"
#include "foundation/logging/DDebug.h"
#include "sdk/android/AndroidActivity.h"
#include "sdk/android/AndroidNativeHelper.h"
#include "sdk/android/AndroidVibrator.h"

namespace {

// The duration is in milliseconds; the amplitude counts only on the VibrationEffect path.
struct TypeEntry {
  int64_t duration;
  int amplitude;
};

// Indexed by VibrationType.
constexpr TypeEntry kTypes[] = {
    {40, 40},   // VIBRATE
    {75, 40},   // SUCCESS
    {120, 40},  // WARNING
    {180, 40},  // FAILURE
    {500, 40},  // HANDHELD
    {40, 35},   // LIGHT_IMPACT
    {20, 40},   // SELECTION
};

}  // namespace

void VibrationManager::Initialise() {
  // Clears what an earlier start left, so no vibrator of a previous activity stays in use.
  Reset();
  AndroidActivity* activity = AndroidNativeHelper::Activity();
  if (!activity) return;  // not running on a device: nothing vibrates
  // VibrationEffect exists from SDK 26 on.
  s_UseModernAPI = AndroidNativeHelper::AndroidSDKInt() > 25;
  s_Vibrator = activity->Vibrator();
  s_HasVibrator = s_Vibrator && s_Vibrator->HasVibrator();
  if (!s_UseModernAPI) return;
  if (!s_Vibrator || !activity->HasVibrationEffectClass()) {
    // Cleared before the throw, so a caller that catches it can go on with the legacy calls; the
    // vibrator is already set by then.
    s_UseModernAPI = false;
    throw std::runtime_error("[Vibro] android.os.VibrationEffect could not be bound; using the legacy calls");
  }
  s_VibrationEffectClass = true;
  s_DefaultAmplitude = VibrationEffect::DEFAULT_AMPLITUDE;
  s_HasAmplitudeControl = s_Vibrator->HasAmplitudeControl();
}

void VibrationManager::Reset() {
  s_Vibrator = nullptr;
  s_VibrationEffectClass = false;
  s_DefaultAmplitude = -1;
  s_UseModernAPI = false;
  s_HasVibrator = false;
  s_HasAmplitudeControl = false;
}

void VibrationManager::Vibrate(VibrationType type) {
  const auto index = static_cast<int>(type);
  // An enum can hold a value outside the table through a cast; such a value is ignored.
  if (index < 0 || index >= static_cast<int>(std::size(kTypes))) return;
  CreateOneShot(kTypes[index].duration, kTypes[index].amplitude);
}

void VibrationManager::VibrateIfSupportAndEnabled(VibrationType type) {
  DDebug::Log("<color=gray>vibro</color>");
  if (_enabledSettings) Vibrate(type);
}

void VibrationManager::SetEnabledSettings(bool value) {
  // VibrateIfSupportAndEnabled tests this field; calling Vibrate directly bypasses the setting.
  _enabledSettings = value;
  DeviceSwitches::SetLocalBool(DeviceSwitch::Vibration, value);
}

// Calls make only when both the vibrator and the effect class are present. An empty result is
// logged under the given function name and dropped.
template <typename Make>
void VibrationManager::CreateVibrationEffect(const char* function, Make make) {
  if (!s_Vibrator || !s_VibrationEffectClass) return;
  const std::optional<VibrationEffect> effect = make();
  if (!effect) {
    DDebug::Log([&] { return std::string("[Vibro] VibrationEffect.") + function + " gave no effect"; });
    return;
  }
  try {
    s_Vibrator->Vibrate(*effect);
  } catch (const std::exception&) {
    // A failing vibrate is not worth more than the missed buzz.
  }
}

void VibrationManager::CreateOneShot(int64_t milliseconds, int amplitude) {
  // An amplitude of -1 asks for the default one. The legacy call below takes no amplitude, so
  // there VIBRATE (40, 40) and LIGHT_IMPACT (40, 35) are the same 40 ms buzz.
  if (amplitude == -1) amplitude = s_DefaultAmplitude;
  if (!s_UseModernAPI) {
    if (s_Vibrator) s_Vibrator->Vibrate(milliseconds);
    return;
  }
  CreateVibrationEffect("createOneShot",
                        [&] { return VibrationEffect::CreateOneShot(milliseconds, amplitude); });
}

void VibrationManager::CreateWaveform(const std::vector<int64_t>& timings, int repeat) {
  if (!s_UseModernAPI) {
    if (s_Vibrator) s_Vibrator->Vibrate(timings, repeat);
    return;
  }
  CreateVibrationEffect("createWaveform", [&] { return VibrationEffect::CreateWaveform(timings, repeat); });
}

void VibrationManager::CreateWaveform(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes,
                                      int repeat) {
  if (!s_UseModernAPI) {
    // The legacy call has no place for amplitudes, so only the timings and the repeat value are
    // passed.
    if (s_Vibrator) s_Vibrator->Vibrate(timings, repeat);
    return;
  }
  CreateVibrationEffect("createWaveform",
                        [&] { return VibrationEffect::CreateWaveform(timings, amplitudes, repeat); });
}

void VibrationManager::Cancel() {
  // Needs no choice of path, since both start their vibrations on this same object.
  if (s_Vibrator) s_Vibrator->Cancel();
}
