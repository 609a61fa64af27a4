#pragma once
// The main-thread frame loop. Every frame runs the phases below in order; engine modules plug in
// by registering a handler for a phase. Within a phase, handlers run by ascending `order`, then in
// the order they were added. A handler added or removed while its phase runs takes effect from
// the next frame (the usual Event rule).
//
// The loop itself never waits: a backend (headless or window) calls RunFrame() and decides when
// the next frame is due. Drawing is on demand: after a frame the backend may sleep until input
// arrives, until NextWakeTime(), or at the latest one second later, unless a phase called
// RequestNextFrame() ("I am animating, keep frames coming") during the frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameClock.h"

namespace engine {

enum class FramePhase : uint8_t {
  Input,        // poll input and the application's lifecycle (pause, focus, quit)
  EventSystem,  // UI event system: raycasts, press/release dispatch
  Services,     // main-thread dispatcher, then the service container's ticks
  Update,       // component updates
  Routines,     // resumable routines (next frame, seconds, predicates)
  Tweens,       // tweens and sequences
  Layout,       // rect layout
  Render,       // drawing (the window backend clears first and presents last)
  EndOfFrame,   // routines waiting for the end of the frame, deferred destruction
};
inline constexpr size_t kFramePhaseCount = 9;
const char* ToString(FramePhase phase);

// The application's life-cycle notifications, raised by the backend on the main thread during
// the Input phase. The app shell turns them into its ApplicationPause / ApplicationUnpause /
// ApplicationFocus signals.
struct AppLifecycle {
  Event<bool> PauseChanged;  // true: went to the background; false: back in the foreground
  Event<bool> FocusChanged;  // hasFocus
  Event<> QuitRequested;     // the user or the system asked to close the application
};

class FrameLoop {
 public:
  using PhaseHandler = std::function<void(const FrameClock&)>;

  explicit FrameLoop(const IClockSource& source);
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  [[nodiscard]] Subscription AddPhaseHandler(FramePhase phase, PhaseHandler handler, int order = 0);

  // Runs one frame: samples the clock, then every phase in order. Main thread only; not reentrant.
  void RunFrame();

  FrameClock& Clock() { return _clock; }
  const FrameClock& Clock() const { return _clock; }
  AppLifecycle& Lifecycle() { return _lifecycle; }

  bool InFrame() const { return _inFrame; }
  // The phase that is running (meaningful only while InFrame()).
  FramePhase CurrentPhase() const { return _phase; }

  // --- on-demand drawing ---
  // Something animates: the frame after this one should follow without waiting. Requests made
  // during a frame (or between frames) hold until the next frame starts.
  void RequestNextFrame() { _nextFrameRequested = true; }
  // A frame is due by this real time (the clock source's Now()), e.g. a routine's deadline.
  void RequestWakeAt(double realTime);
  bool IsNextFrameRequested() const { return _nextFrameRequested; }
  // When the next frame is due: now when a frame was requested, else the earliest requested
  // wake time, else none (the backend waits for input, or its own idle limit).
  std::optional<double> NextWakeTime() const;

  // --- quitting ---
  void RequestQuit() { _quitRequested = true; }
  bool IsQuitRequested() const { return _quitRequested; }

 private:
  struct PhaseSlots {
    std::map<int, Event<const FrameClock&>> byOrder;
    std::vector<Event<const FrameClock&>*> scratch;  // reused each frame: no allocation
  };
  FrameClock _clock;
  AppLifecycle _lifecycle;
  std::array<PhaseSlots, kFramePhaseCount> _phases;
  FramePhase _phase = FramePhase::Input;
  bool _inFrame = false;
  bool _nextFrameRequested = false;
  bool _quitRequested = false;
  std::optional<double> _wakeAt;
};

}  // namespace engine
