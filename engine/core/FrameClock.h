#pragma once
// Frame time. A clock source says what time it is (monotonic seconds); the FrameClock samples it
// once at the start of every frame, so everything in one frame sees the same times. Tests use a
// ManualClockSource and step frames with exact times.
#include <cstdint>

namespace engine {

class IClockSource {
 public:
  virtual ~IClockSource() = default;
  // Monotonic real time in seconds; only differences matter.
  virtual double Now() const = 0;
};

// Real time (std::chrono::steady_clock), zero at the application's start (while the program
// loads): every instance reads the same, so Now() is the time since the application started.
class SteadyClockSource final : public IClockSource {
 public:
  SteadyClockSource();
  double Now() const override;

 private:
  int64_t _startNanoseconds;
};

// Time that moves only when told to.
class ManualClockSource final : public IClockSource {
 public:
  explicit ManualClockSource(double start = 0.0) : _now(start) {}
  double Now() const override { return _now; }
  void Set(double seconds) { _now = seconds; }
  void Advance(double seconds) { _now += seconds; }

 private:
  double _now;
};

class FrameClock {
 public:
  explicit FrameClock(const IClockSource& source);

  // Samples the source; called by the frame loop before the first phase of each frame.
  void BeginFrame();

  // Scaled seconds since the previous frame (unscaled x time scale); 0 in the first frame.
  double DeltaTime() const { return _deltaTime; }
  // Real seconds since the previous frame; 0 in the first frame.
  double UnscaledDeltaTime() const { return _unscaledDeltaTime; }
  // Scaled seconds accumulated since the first frame, as of this frame's start.
  double Time() const { return _time; }
  // Real seconds since the clock was made, as of this frame's start.
  double UnscaledTime() const { return _unscaledTime; }
  // Real seconds since the clock was made, read now (changes within a frame).
  double RealtimeSinceStartup() const;
  // Frames begun so far: 1 during the first frame.
  uint64_t FrameCount() const { return _frameCount; }

  double TimeScale() const { return _timeScale; }
  // Negative scales are taken as 0 (paused game time; real time goes on).
  void SetTimeScale(double scale);

  // Longest real delta a frame may report (0, the default, means no limit). A long stall then
  // moves game time by at most this much.
  void SetMaximumDeltaTime(double seconds) { _maximumDelta = seconds < 0 ? 0 : seconds; }
  double MaximumDeltaTime() const { return _maximumDelta; }

  const IClockSource& Source() const { return _source; }

 private:
  const IClockSource& _source;
  double _start;
  double _lastSample = 0.0;
  double _deltaTime = 0.0;
  double _unscaledDeltaTime = 0.0;
  double _time = 0.0;
  double _unscaledTime = 0.0;
  double _timeScale = 1.0;
  double _maximumDelta = 0.0;
  uint64_t _frameCount = 0;
};

}  // namespace engine
