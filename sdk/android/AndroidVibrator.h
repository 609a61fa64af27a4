#pragma once
// The Android vibrator service and android.os.VibrationEffect as the game uses them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An effect made by the VibrationEffect factories.
struct VibrationEffect {
  enum class Kind { OneShot, Waveform };
  static constexpr int DEFAULT_AMPLITUDE = -1;

  Kind EffectKind = Kind::OneShot;
  std::vector<int64_t> Timings;  // one-shot: the duration
  std::vector<int> Amplitudes;   // one-shot: the amplitude; empty for a waveform without amplitudes
  int Repeat = -1;

  // The static factories by name ("createOneShot", "createWaveform"), as the bridge calls them. Like
  // Android they refuse bad arguments (no positive time, amplitude outside -1 and 1..255, repeat out
  // of range, lists of different lengths): the result is then empty.
  static std::optional<VibrationEffect> CreateOneShot(int64_t milliseconds, int amplitude);
  static std::optional<VibrationEffect> CreateWaveform(const std::vector<int64_t>& timings, int repeat);
  static std::optional<VibrationEffect> CreateWaveform(const std::vector<int64_t>& timings,
                                                       const std::vector<int>& amplitudes, int repeat);
  std::string Describe() const;
};

class IAndroidVibrator {
 public:
  virtual ~IAndroidVibrator() = default;
  virtual bool HasVibrator() = 0;
  virtual bool HasAmplitudeControl() = 0;
  // Before SDK level 26.
  virtual void Vibrate(int64_t milliseconds) = 0;
  virtual void Vibrate(const std::vector<int64_t>& pattern, int repeat) = 0;
  // From SDK level 26.
  virtual void Vibrate(const VibrationEffect& effect) = 0;
  virtual void Cancel() = 0;
};

// The desktop vibrator: writes what it would do to the log and, when a game controller with rumble
// is connected, rumbles it for the same time at a strength from the amplitude.
class DesktopVibrator final : public IAndroidVibrator {
 public:
  bool HasVibrator() override { return true; }
  bool HasAmplitudeControl() override { return true; }
  void Vibrate(int64_t milliseconds) override;
  void Vibrate(const std::vector<int64_t>& pattern, int repeat) override;
  void Vibrate(const VibrationEffect& effect) override;
  void Cancel() override;

 private:
  void Rumble(int64_t milliseconds, int amplitude);
};

// Remembers every call, for tests.
class RecordingVibrator final : public IAndroidVibrator {
 public:
  struct Call {
    enum class What { Duration, Pattern, Effect, Cancel } Kind;
    int64_t Milliseconds = 0;
    std::vector<int64_t> Pattern;
    int Repeat = -1;
    std::optional<VibrationEffect> Effect;
  };
  bool HasVibratorValue = true;
  bool HasAmplitudeControlValue = true;
  bool ThrowOnEffect = false;  // a failing vibrate(effect) call of the platform
  std::vector<Call> Calls;

  bool HasVibrator() override { return HasVibratorValue; }
  bool HasAmplitudeControl() override { return HasAmplitudeControlValue; }
  void Vibrate(int64_t milliseconds) override {
    Calls.push_back({Call::What::Duration, milliseconds, {}, -1, {}});
  }
  void Vibrate(const std::vector<int64_t>& pattern, int repeat) override {
    Calls.push_back({Call::What::Pattern, 0, pattern, repeat, {}});
  }
  void Vibrate(const VibrationEffect& effect) override;
  void Cancel() override { Calls.push_back({Call::What::Cancel, 0, {}, -1, {}}); }
};
