#include "engine/core/Runtime.h"

#include "engine/core/MainThread.h"

namespace engine {

Runtime* Runtime::s_instance = nullptr;

namespace {
std::unique_ptr<IClockSource> OrSteady(std::unique_ptr<IClockSource> clock) {
  return clock ? std::move(clock) : std::make_unique<SteadyClockSource>();
}
}  // namespace

Runtime::Runtime(std::unique_ptr<IClockSource> clock) : Runtime(std::move(clock), Options{}) {}

Runtime::Runtime(std::unique_ptr<IClockSource> clock, const Options& options)
    : _clockSource(OrSteady(std::move(clock))),
      _loop(*_clockSource),
      _pool(options.workerThreads),
      _routines(_loop) {
  MarkMainThread();
  _drain = _loop.AddPhaseHandler(
      FramePhase::Services, [this](const FrameClock&) { _dispatcher.Drain(); }, -100);
  _tick = _loop.AddPhaseHandler(
      FramePhase::Services, [this](const FrameClock&) { _services.Tick(); }, 0);
  if (!s_instance) s_instance = this;
}

Runtime::~Runtime() {
  Shutdown();
  if (s_instance == this) s_instance = nullptr;
}

void Runtime::Shutdown() {
  if (_shutDown) return;
  _shutDown = true;
  _services.Dispose();
  _routines.StopAll();
  _pool.Shutdown();
  _dispatcher.Dispose();
  _drain.Unsubscribe();
  _tick.Unsubscribe();
}

}  // namespace engine
