/*
 * Opens the window and drives the frame loop on it. Open sets up SDL, the window, the renderer and
 * an event filter, and has to succeed before Run. Run hooks polling into the Input phase and
 * clearing and presenting into Render, then alternates frames with waits. App events take a
 * separate path: the filter copies them under a mutex, and PollEvents hands the copies to the
 * translator before it reads the SDL queue.
 */
#include "engine/app/SdlWindowBackend.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/app/KeyState.h"

namespace engine {

SdlWindowBackend::SdlWindowBackend() = default;

SdlWindowBackend::~SdlWindowBackend() {
  // The filter goes first because SDL holds a pointer to this object for it; the renderer goes
  // before its window, and the subsystems last.
  if (_sdlStarted) SDL_SetEventFilter(nullptr, nullptr);
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindowBackend::Open(const WindowOptions& options, std::string& error) {
  _options = options;
#if defined(__linux__) && !defined(__ANDROID__)
  // Nothing to connect to: say so before SDL's drivers print their own complaints.
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") &&
      !SDL_getenv("XDG_RUNTIME_DIR")) {
    error = "DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Set before the later exits, so the destructor shuts the subsystems down even when Open fails
  // further on.
  _sdlStarted = true;
  // Without a window system SDL falls back to drivers that show nothing; only take them when asked.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "no window system found (SDL video driver \"" + std::string(driver) +
            "\"); set DISPLAY or WAYLAND_DISPLAY";
    return false;
  }
  // Fit the phone-shaped window on the screen, keeping its shape.
  double scale = 1.0;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    // The tighter side decides, with a tenth of the screen left free. For 540x1170 on a usable
    // 1920x1040 the height gives 0.8 and the width 3.2, so the window becomes 432x936. The limit
    // of 1 means it is never enlarged.
    scale = std::min(1.0,
                     std::min(0.9 * usable.h / options.logicalHeight, 0.9 * usable.w / options.logicalWidth));
  }
  const int width = std::max(1, static_cast<int>(std::lround(options.logicalWidth * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(options.logicalHeight * scale)));
  _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!_window) {
    error = SDL_GetError();
    return false;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  _renderer = SDL_CreateRenderer(_window, -1, flags);
  // Without an accelerated renderer the software one still gives a working window.
  if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_renderer) {
    error = SDL_GetError();
    return false;
  }
  // Drawing code works in logical units, and SDL scales them to whatever size the window has.
  SDL_RenderSetLogicalSize(_renderer, options.logicalWidth, options.logicalHeight);
  _wakeEventType = SDL_RegisterEvents(1);
  SDL_SetEventFilter(&SdlWindowBackend::EventFilter, this);
  return true;
}

int SdlWindowBackend::EventFilter(void* self, SDL_Event* event) {
  // On Android these arrive on the Java thread and must be seen before the app is suspended.
  if (LifecycleTranslator::IsAppEvent(*event)) {
    auto* backend = static_cast<SdlWindowBackend*>(self);
    std::lock_guard lock(backend->_appEventsMutex);
    backend->_appEvents.push_back(*event);
  }
  return 1;  // keep every event in the queue: it also wakes an idle wait
}

bool SdlWindowBackend::LosesWindowPixels(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          return true;
        default:
          return false;
      }
    case SDL_APP_DIDENTERFOREGROUND:
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      return true;
    default:
      return false;
  }
}

void SdlWindowBackend::PollEvents(FrameLoop& loop, LifecycleTranslator& lifecycle) {
  {
    std::vector<SDL_Event> appEvents;
    {
      std::lock_guard lock(_appEventsMutex);
      // Swapping under the lock keeps it short: the handlers run without the mutex, so the filter
      // can add events meanwhile.
      appEvents.swap(_appEvents);
    }
    for (const SDL_Event& e : appEvents) lifecycle.Handle(e);
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // A wake event has done its work by ending the idle wait, so nobody else gets to see it.
    if (event.type == _wakeEventType) continue;
    if (!LifecycleTranslator::IsAppEvent(event)) lifecycle.Handle(event);  // app events came via the filter
    if (event.type == SDL_QUIT) loop.RequestQuit();
    if (LosesWindowPixels(event)) PixelsLost.Invoke();
    KeyState::Main().HandleSdlEvent(event);
    SdlEventReceived(event);
  }
}

void SdlWindowBackend::Run(FrameLoop& loop, MainThreadDispatcher* dispatcher) {
  LifecycleTranslator lifecycle(loop.Lifecycle());
  auto quitOnRequest = loop.Lifecycle().QuitRequested.Subscribe([&loop] { loop.RequestQuit(); });
  auto input = loop.AddPhaseHandler(
      FramePhase::Input, [&](const FrameClock&) { PollEvents(loop, lifecycle); }, -1000);
  // The keys this backend marks released count for one frame only.
  auto keys = KeyState::Main().AttachToFrameLoop(loop);
  auto clear = loop.AddPhaseHandler(
      FramePhase::Render,
      [this](const FrameClock&) {
        // Asked once per frame and stored, so that the clear, the game's drawing and the present
        // all follow the same answer.
        _drawsThisFrame = !_needsDrawing || _needsDrawing();
        if (!_drawsThisFrame) return;
        const Color32 c = _options.clearColor;
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderClear(_renderer);
      },
      -1000);
  auto present = loop.AddPhaseHandler(
      FramePhase::Render,
      [this](const FrameClock&) {
        if (!_drawsThisFrame) return;
        SDL_RenderPresent(_renderer);
        ++_framesDrawn;
      },
      1000);
  const uint32_t wakeType = _wakeEventType;
  if (dispatcher) {
    // The handler captures only the event type, by value, and SDL_PushEvent may be called from any
    // thread.
    dispatcher->SetWakeHandler([wakeType] {
      SDL_Event wake{};
      wake.type = wakeType;
      SDL_PushEvent(&wake);
    });
  }

  const IClockSource& clock = loop.Clock().Source();
  while (!loop.IsQuitRequested()) {
    const double frameStart = clock.Now();
    loop.RunFrame();
    // Leaves at once; otherwise closing could be held up by an idle wait.
    if (loop.IsQuitRequested()) break;
    // Actions still pending count as animation, because their wake event may already have been
    // polled and would not end an idle wait.
    const bool animating = loop.IsNextFrameRequested() || (dispatcher && dispatcher->PendingCount() > 0);
    const double wait = _options.pacing.WaitSeconds(frameStart, clock.Now(), animating, loop.NextWakeTime());
    if (wait <= 0) continue;
    // Rounded up so that a short wait does not become 0 ms and spin: 0.0004 s gives 1 ms, 0.0127 s
    // gives 13 ms.
    const int ms = static_cast<int>(std::ceil(wait * 1000.0));
    if (animating) {
      SDL_Delay(static_cast<Uint32>(ms));  // input waits for the next frame; it comes soon
    } else {
      // With a null pointer SDL leaves the event in the queue, where the next frame's PollEvents
      // finds it.
      SDL_WaitEventTimeout(nullptr, ms);  // input, a queued action or the timeout
    }
  }
  if (dispatcher) dispatcher->SetWakeHandler(nullptr);
}

}  // namespace engine
