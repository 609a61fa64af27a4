#pragma once
// The desktop (and Android) window: opens an SDL window with a renderer, runs the frame loop on
// it and draws on demand. Each frame it polls SDL's events in the Input phase (raising
// SdlEventReceived for input and UI, and the loop's life-cycle events), clears the window at the
// start of the Render phase and presents at its end. Between frames it sleeps: while a phase
// asks for the next frame it keeps ~60 frames a second; otherwise it waits for input, a queued
// main-thread action, the loop's wake time, or one second at most.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/LifecycleTranslator.h"
#include "engine/app/WindowPacing.h"
#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/math/Color.h"

namespace engine {

struct WindowOptions {
  std::string title = "Zendalo";
  int logicalWidth = 540;  // phone-shaped; the window is scaled down to fit the screen
  int logicalHeight = 1170;
  bool vsync = true;
  Color32 clearColor{0x26, 0x32, 0x4E, 0xFF};  // deep evening blue
  WindowPacing pacing;
};

class SdlWindowBackend {
 public:
  SdlWindowBackend();
  ~SdlWindowBackend();
  SdlWindowBackend(const SdlWindowBackend&) = delete;
  SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

  // Initialises SDL video and opens the window; false with a reason (e.g. no display).
  bool Open(const WindowOptions& options, std::string& error);

  // Runs frames until the loop is asked to quit (the window closed). Queued main-thread actions
  // wake an idle window when a dispatcher is given.
  void Run(FrameLoop& loop, MainThreadDispatcher* dispatcher = nullptr);

  SDL_Window* Window() const { return _window; }
  SDL_Renderer* Renderer() const { return _renderer; }
  uint64_t FramesDrawn() const { return _framesDrawn; }

  // Asked at the start of each frame's drawing: false when the frame would show exactly what the
  // window shows (the game's RedrawFilter). The backend then neither clears nor presents, and the
  // game's own drawing looks at DrawsThisFrame(). Without a check every frame is drawn.
  void SetDrawCheck(std::function<bool()> needsDrawing) { _needsDrawing = std::move(needsDrawing); }
  bool DrawsThisFrame() const { return _drawsThisFrame; }
  // Raised when the window lost its pixels (exposed, resized, restored): the next frame must draw.
  Event<> PixelsLost;
  // Events after which the window no longer shows what was presented last.
  static bool LosesWindowPixels(const SDL_Event& event);

  // Every SDL event polled in the Input phase (life-cycle events included), for input and UI.
  Event<const SDL_Event&> SdlEventReceived;

 private:
  static int EventFilter(void* self, SDL_Event* event);
  void PollEvents(FrameLoop& loop, LifecycleTranslator& lifecycle);

  WindowOptions _options;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  bool _sdlStarted = false;
  uint32_t _wakeEventType = 0;
  uint64_t _framesDrawn = 0;
  std::function<bool()> _needsDrawing;
  bool _drawsThisFrame = true;
  // Life-cycle events caught by the filter (possibly on another thread), handled in Input.
  std::mutex _appEventsMutex;
  std::vector<SDL_Event> _appEvents;
};

}  // namespace engine
