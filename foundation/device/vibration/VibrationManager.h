#pragma once
// Short haptic feedback behind one user switch. Talks to the vibrator of the current activity: the
// vibration-effect interface from SDK level 26, the older duration and pattern calls below that.
// Static, main thread only; before Initialise (or without a vibrator) every call does nothing.
#include <cstdint>
#include <string>
#include <vector>

class IAndroidVibrator;

class VibrationManager {
 public:
  enum class VibrationType : int {
    VIBRATE = 0,
    SUCCESS = 1,
    WARNING = 2,
    FAILURE = 3,
    HANDHELD = 4,
    LIGHT_IMPACT = 5,
    SELECTION = 6,
  };
  static constexpr int k_ModernAPIVersion = 26;

  // Once at load, before the first scene. Throws when binding the effects class fails (after
  // switching to the legacy calls); the load hook logs it.
  static void Initialise();

  static void Vibrate(VibrationType type);
  // The call the game uses: logs, then vibrates only with the switch on.
  static void VibrateIfSupportAndEnabled(VibrationType type);
  static bool IsSupport() { return true; }

  static bool EnabledSettings() { return _enabledSettings; }
  static void EnabledSettings(bool value) { _enabledSettings = value; }
  // Sets the switch and stores it as the local value of "vibro_default".
  static void SetEnabledSettings(bool value);

  static void CreateOneShot(int64_t milliseconds, int amplitude = -1);
  static void CreateWaveform(const std::vector<int64_t>& timings, int repeat);
  static void CreateWaveform(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes,
                             int repeat);
  static void Cancel();

  static bool HasVibrator() { return s_HasVibrator; }
  static bool HasAmplitudeControl() { return s_HasAmplitudeControl; }
  static bool UsesModernApi() { return s_UseModernAPI; }

  // Forgets the vibrator and everything read at Initialise (tests, shut-down).
  static void Reset();

 private:
  template <typename Make>
  static void CreateVibrationEffect(const char* function, Make make);

  static inline IAndroidVibrator* s_Vibrator = nullptr;
  static inline bool s_VibrationEffectClass = false;
  static inline int s_DefaultAmplitude = -1;
  static inline bool s_UseModernAPI = false;
  static inline bool s_HasVibrator = false;
  static inline bool s_HasAmplitudeControl = false;
  static inline bool _enabledSettings = false;
};
