#pragma once
// Application-wide routine hosts for services that have no scene object of their own.
#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"

// Made once by the composition root for the life of the application; Instance() is the
// container-made one, set by Initialize.
class CoroutineManager {
 public:
  explicit CoroutineManager(engine::FrameLoop& loop) : _host(loop) {}
  ~CoroutineManager();
  CoroutineManager(const CoroutineManager&) = delete;
  CoroutineManager& operator=(const CoroutineManager&) = delete;

  void Initialize();
  // Stops every routine running on Instance(), when there is one.
  void Dispose();

  engine::RoutineHandle StartCoroutine(engine::Routine routine) { return _host.Start(std::move(routine)); }
  void StopAllCoroutines() { _host.StopAll(); }
  engine::RoutineHost& Host() { return _host; }

  static CoroutineManager* Instance() { return s_instance; }

 private:
  engine::RoutineHost _host;
  static CoroutineManager* s_instance;
};

// A second application-wide host. Instance() makes the shared one on first use, on the
// application's runtime loop; the container's own instance is not stored there. The shared one
// stops its routines when the application is asked to quit.
class GlobalCoroutineManager {
 public:
  explicit GlobalCoroutineManager(engine::FrameLoop& loop);
  GlobalCoroutineManager(const GlobalCoroutineManager&) = delete;
  GlobalCoroutineManager& operator=(const GlobalCoroutineManager&) = delete;

  engine::RoutineHandle StartCoroutine(engine::Routine routine) { return _host.Start(std::move(routine)); }
  void StopAllCoroutines() { _host.StopAll(); }
  engine::RoutineHost& Host() { return _host; }

  static GlobalCoroutineManager& Instance();
  // Ends the shared instance (at shutdown, before the runtime goes). Safe when there is none.
  static void DestroyInstance();

 private:
  engine::RoutineHost _host;
  engine::Subscription _quit;
};
