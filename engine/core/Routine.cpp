#include "engine/core/Routine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/ExceptionReport.h"
#include "engine/core/MainThread.h"

namespace engine {

namespace {
enum class ParentWake { Now, NextFrame, No };
}

bool RoutineHandle::IsRunning() const {
  return _host && _life.IsAlive() && _host->IsLive(_slot, _generation);
}

void RoutineHandle::Stop() const {
  if (_host && _life.IsAlive()) _host->Stop(_slot, _generation);
}

RoutineHost::RoutineHost(FrameLoop& loop) : _loop(loop) {
  _routinesPhase = loop.AddPhaseHandler(FramePhase::Routines, [this](const FrameClock&) { RunPass(false); });
  _endOfFramePhase =
      loop.AddPhaseHandler(FramePhase::EndOfFrame, [this](const FrameClock&) { RunPass(true); });
}

RoutineHost::~RoutineHost() {
  _routinesPhase.Unsubscribe();
  _endOfFramePhase.Unsubscribe();
  StopAll();
  _lifetime.End();
}

uint32_t RoutineHost::Allocate(Routine::Handle handle) {
  uint32_t slot;
  if (!_free.empty()) {
    slot = _free.back();
    _free.pop_back();
  } else {
    slot = static_cast<uint32_t>(_entries.size());
    _entries.emplace_back();
  }
  Entry& e = _entries[slot];
  _order.push_back(Ref{slot, e.generation});
  e.handle = handle;
  e.wait = {};
  e.parent = -1;
  e.running = false;
  e.stopRequested = false;
  handle.promise().host = this;
  handle.promise().slot = slot;
  ++_running;
  return slot;
}

bool RoutineHost::IsLive(uint32_t slot, uint32_t generation) const {
  return slot < _entries.size() && _entries[slot].handle && _entries[slot].generation == generation;
}

RoutineHandle RoutineHost::Current() const {
  if (_current < 0) return {};
  const auto slot = static_cast<uint32_t>(_current);
  return RoutineHandle(const_cast<RoutineHost*>(this), _lifetime.Handle(), slot, _entries[slot].generation);
}

RoutineHandle RoutineHost::Start(Routine routine) {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!routine.IsValid()) return {};
  const uint32_t slot = Allocate(routine.Release());
  const uint32_t generation = _entries[slot].generation;
  Resume(slot);
  return RoutineHandle(this, _lifetime.Handle(), slot, generation);
}

bool RoutineHost::StartChild(Routine child, uint32_t parentSlot, uint32_t& childSlot,
                             uint32_t& childGeneration) {
  childSlot = Allocate(child.Release());
  childGeneration = _entries[childSlot].generation;
  _entries[childSlot].parent = static_cast<int32_t>(parentSlot);
  _entries[childSlot].parentGeneration = _entries[parentSlot].generation;
  Resume(childSlot);
  if (!IsLive(childSlot, childGeneration)) return false;  // ended in its first step: no wait
  RoutineWait wait;
  wait.kind = RoutineWait::Kind::Child;
  Suspend(parentSlot, wait);
  return true;
}

void RoutineHost::AbandonChild(uint32_t childSlot, uint32_t childGeneration) {
  if (!IsLive(childSlot, childGeneration)) return;
  _entries[childSlot].parent = -1;
  Stop(childSlot, childGeneration);
}

void RoutineHost::Stop(uint32_t slot, uint32_t generation) {
  if (!IsLive(slot, generation)) return;
  if (_entries[slot].running) {
    _entries[slot].stopRequested = true;  // it is on the stack: end it when it suspends
    return;
  }
  Finish(slot, static_cast<int>(ParentWake::NextFrame));
}

void RoutineHost::StopAll() {
  for (uint32_t slot = 0; slot < _entries.size(); ++slot) {
    Entry& e = _entries[slot];
    if (!e.handle) continue;
    e.parent = -1;  // the parent is stopped as well
    if (e.running) {
      e.stopRequested = true;
    } else {
      Finish(slot, static_cast<int>(ParentWake::No));
    }
  }
}

void RoutineHost::Suspend(uint32_t slot, const RoutineWait& wait) {
  Entry& e = _entries[slot];
  const FrameClock& clock = _loop.Clock();
  e.wait = wait;
  e.frame = clock.FrameCount();
  switch (wait.kind) {
    case RoutineWait::Kind::NextFrame:
    case RoutineWait::Kind::Poll:
    case RoutineWait::Kind::Ready:
      _loop.RequestNextFrame();
      break;
    case RoutineWait::Kind::GameTime:
      e.wait.seconds = clock.Time() + wait.seconds;  // from here on: the absolute game time
      if (clock.TimeScale() > 0) _loop.RequestWakeAt(clock.Source().Now() + wait.seconds / clock.TimeScale());
      break;
    case RoutineWait::Kind::RealTime:
      e.wait.seconds = clock.RealtimeSinceStartup() + wait.seconds;
      _loop.RequestWakeAt(clock.Source().Now() + wait.seconds);
      break;
    case RoutineWait::Kind::EndOfFrame:
      // The frame whose EndOfFrame phase resumes it.
      if (!(_loop.InFrame() && _loop.CurrentPhase() < FramePhase::EndOfFrame)) {
        e.frame = clock.FrameCount() + 1;
        _loop.RequestNextFrame();
      }
      break;
    case RoutineWait::Kind::Child:
    case RoutineWait::Kind::None:
      break;
  }
}

void RoutineHost::Resume(uint32_t slot) {
  ZENDALO_ASSERT_MAIN_THREAD();
  Routine::Handle handle = _entries[slot].handle;
  _entries[slot].wait = {};
  _entries[slot].running = true;
  const int64_t outer = _current;
  _current = slot;
  handle.resume();  // may start or stop other routines, and grow _entries
  _current = outer;
  Entry& e = _entries[slot];
  e.running = false;
  if (handle.done()) {
    Finish(slot, static_cast<int>(ParentWake::Now));
  } else if (e.stopRequested) {
    Finish(slot, static_cast<int>(e.parent >= 0 ? ParentWake::NextFrame : ParentWake::No));
  }
}

void RoutineHost::Finish(uint32_t slot, int wakeMode) {
  Entry& e = _entries[slot];
  Routine::Handle handle = e.handle;
  const int32_t parent = e.parent;
  const uint32_t parentGeneration = e.parentGeneration;
  std::exception_ptr error = handle.promise().error;
  e.handle = nullptr;
  e.parent = -1;
  e.wait = {};
  e.stopRequested = false;
  ++e.generation;
  _free.push_back(slot);
  --_running;
  handle.destroy();  // locals die here; a ChildAwaiter among them stops its child
  if (error) ReportException(error);

  const auto mode = static_cast<ParentWake>(wakeMode);
  if (parent < 0 || mode == ParentWake::No) return;
  const auto p = static_cast<uint32_t>(parent);
  if (!IsLive(p, parentGeneration) || _entries[p].wait.kind != RoutineWait::Kind::Child) return;
  if (mode == ParentWake::Now && !_entries[p].running) {
    Resume(p);
  } else {
    _entries[p].wait.kind = RoutineWait::Kind::Ready;
    _loop.RequestNextFrame();
  }
}

// Deadlines are sums of doubles: a nanosecond of slack keeps "10 ms after 35 ms" due at 45 ms.
constexpr double kTimeSlack = 1e-9;

bool RoutineHost::IsDue(const Entry& e, const FrameClock& clock, bool endOfFrame) const {
  using Kind = RoutineWait::Kind;
  if (endOfFrame) return e.wait.kind == Kind::EndOfFrame && clock.FrameCount() >= e.frame;
  const bool laterFrame = clock.FrameCount() > e.frame;
  switch (e.wait.kind) {
    case Kind::NextFrame:
      return laterFrame;
    case Kind::Ready:
      return true;
    case Kind::Poll:
      return laterFrame && e.wait.test(e.wait.context);
    case Kind::GameTime:
      return laterFrame &&
             (clock.Time() >= e.wait.seconds - kTimeSlack || (e.wait.test && e.wait.test(e.wait.context)));
    case Kind::RealTime:
      return laterFrame && (clock.RealtimeSinceStartup() >= e.wait.seconds - kTimeSlack ||
                            (e.wait.test && e.wait.test(e.wait.context)));
    default:
      return false;
  }
}

void RoutineHost::RequestWake(const Entry& e, const FrameClock& clock) {
  switch (e.wait.kind) {
    case RoutineWait::Kind::NextFrame:
    case RoutineWait::Kind::Poll:
    case RoutineWait::Kind::Ready:
      _loop.RequestNextFrame();
      break;
    case RoutineWait::Kind::GameTime:
      if (clock.TimeScale() > 0)
        _loop.RequestWakeAt(clock.Source().Now() + (e.wait.seconds - clock.Time()) / clock.TimeScale());
      break;
    case RoutineWait::Kind::RealTime:
      _loop.RequestWakeAt(clock.Source().Now() + (e.wait.seconds - clock.RealtimeSinceStartup()));
      break;
    default:
      break;
  }
}

void RoutineHost::RunPass(bool endOfFrame) {
  const FrameClock& clock = _loop.Clock();
  // In start order; routines started during the pass wait at least until the next one.
  const size_t count = _order.size();
  for (size_t i = 0; i < count; ++i) {
    const Ref ref = _order[i];
    if (!IsLive(ref.slot, ref.generation)) continue;
    const Entry& e = _entries[ref.slot];
    if (e.running) continue;
    if (IsDue(e, clock, endOfFrame)) {
      Resume(ref.slot);  // its next wait asks for its own wake-up (Suspend)
    } else if (!endOfFrame) {
      RequestWake(e, clock);  // tell the backend when this routine needs the next frame
    }
  }
  // Forget ended routines (in place: no allocation).
  std::erase_if(_order, [this](const Ref& r) { return !IsLive(r.slot, r.generation); });
}

}  // namespace engine
