/*
 * Runs the phases of a frame in order and keeps track of when the next frame is due. RunFrame
 * clears the old wake requests, samples the clock, then raises each phase's events by ascending
 * order. Handlers may ask for another frame or a wake time as they run, and the backend reads the
 * outcome from NextWakeTime afterwards.
 */
#include "engine/core/FrameLoop.h"

#include <cassert>

namespace engine {

const char* ToString(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input:
      return "Input";
    case FramePhase::EventSystem:
      return "EventSystem";
    case FramePhase::Services:
      return "Services";
    case FramePhase::Update:
      return "Update";
    case FramePhase::Routines:
      return "Routines";
    case FramePhase::Tweens:
      return "Tweens";
    case FramePhase::Layout:
      return "Layout";
    case FramePhase::Render:
      return "Render";
    case FramePhase::EndOfFrame:
      return "EndOfFrame";
  }
  return "Unknown";
}

FrameLoop::FrameLoop(const IClockSource& source) : _clock(source) {}

Subscription FrameLoop::AddPhaseHandler(FramePhase phase, PhaseHandler handler, int order) {
  PhaseSlots& slots = _phases[static_cast<size_t>(phase)];
  // try_emplace keeps existing buckets in place; scratch grows in RunFrame, never while walked.
  return slots.byOrder.try_emplace(order).first->second.Subscribe(std::move(handler));
}

void FrameLoop::RequestWakeAt(double realTime) {
  // Only the earliest deadline is kept, so requests for 5.0 and then 7.0 leave 5.0.
  if (!_wakeAt || realTime < *_wakeAt) _wakeAt = realTime;
}

std::optional<double> FrameLoop::NextWakeTime() const {
  if (_nextFrameRequested) return _clock.Source().Now();
  return _wakeAt;
}

void FrameLoop::RunFrame() {
  assert(!_inFrame && "FrameLoop::RunFrame is not reentrant");
  _inFrame = true;
  // Cleared before the phases run, so that requests made during this frame survive it. A routine
  // still waiting must ask for its wake time again.
  _nextFrameRequested = false;
  _wakeAt.reset();
  _clock.BeginFrame();
  for (size_t p = 0; p < kFramePhaseCount; ++p) {
    _phase = static_cast<FramePhase>(p);
    PhaseSlots& slots = _phases[p];
    // Orders added while the phase runs join from the next frame, like listeners of one Event.
    slots.scratch.clear();
    // Map nodes stay where they are when orders are added, so these pointers hold while handlers
    // run.
    for (auto& [order, event] : slots.byOrder) slots.scratch.push_back(&event);
    for (Event<const FrameClock&>* event : slots.scratch) event->Invoke(_clock);
  }
  _inFrame = false;
}

}  // namespace engine
