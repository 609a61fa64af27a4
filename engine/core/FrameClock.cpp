/*
 * Measures real time from the program's start and turns it into per-frame times. BeginFrame
 * samples the source once and derives the deltas and totals from that sample, while
 * RealtimeSinceStartup reads the source anew. The clock keeps only a reference to its source, so
 * the source must outlive it.
 */
#include "engine/core/FrameClock.h"

#include <chrono>

namespace engine {

namespace {
int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// The application's start: the first call, which the static below makes while the program loads.
int64_t ApplicationStartNanoseconds() {
  static const int64_t start = SteadyNanoseconds();
  return start;
}
[[maybe_unused]] const int64_t kApplicationStart = ApplicationStartNanoseconds();
}  // namespace

SteadyClockSource::SteadyClockSource() : _startNanoseconds(ApplicationStartNanoseconds()) {}

double SteadyClockSource::Now() const {
  return static_cast<double>(SteadyNanoseconds() - _startNanoseconds) * 1e-9;
}

FrameClock::FrameClock(const IClockSource& source) : _source(source), _start(source.Now()) {
  _lastSample = _start;
}

void FrameClock::BeginFrame() {
  const double now = _source.Now();
  if (_frameCount == 0) {
    _unscaledDeltaTime = 0.0;
  } else {
    double delta = now - _lastSample;
    if (delta < 0) delta = 0;  // a source must be monotonic; never let time run backwards
    if (_maximumDelta > 0 && delta > _maximumDelta) delta = _maximumDelta;
    _unscaledDeltaTime = delta;
  }
  // The true sample is stored even when the delta was capped, so time cut off is dropped, not
  // carried over: with a limit of 0.1, a 2 s stall reports 0.1 once.
  _lastSample = now;
  _deltaTime = _unscaledDeltaTime * _timeScale;
  _time += _deltaTime;
  // Taken from the sample, not summed from the deltas, so the cap doesn't slow it.
  _unscaledTime = now - _start;
  ++_frameCount;
}

double FrameClock::RealtimeSinceStartup() const {
  return _source.Now() - _start;
}

void FrameClock::SetTimeScale(double scale) {
  _timeScale = scale < 0 ? 0 : scale;
}

}  // namespace engine
