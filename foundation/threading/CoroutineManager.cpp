/*
 * Keeps two application-wide routine hosts reachable through static accessors. CoroutineManager
 * registers an existing object in Initialize, while GlobalCoroutineManager builds its shared
 * object on demand and ties it to the quit event.
 */
#include "foundation/threading/CoroutineManager.h"

#include <cassert>
#include <memory>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"

CoroutineManager* CoroutineManager::s_instance = nullptr;

CoroutineManager::~CoroutineManager() {
  // Destroying a manager that is not the registered one leaves Instance() as it is.
  if (s_instance == this) s_instance = nullptr;
}

void CoroutineManager::Initialize() {
  s_instance = this;
}

void CoroutineManager::Dispose() {
  if (s_instance) s_instance->StopAllCoroutines();
}

namespace {
std::unique_ptr<GlobalCoroutineManager> g_globalInstance;
}

GlobalCoroutineManager::GlobalCoroutineManager(engine::FrameLoop& loop) : _host(loop) {}

GlobalCoroutineManager& GlobalCoroutineManager::Instance() {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!g_globalInstance) {
    engine::Runtime* runtime = engine::Runtime::Instance();
    assert(runtime && "GlobalCoroutineManager::Instance needs the application's engine::Runtime");
    g_globalInstance = std::make_unique<GlobalCoroutineManager>(runtime->Loop());
    // The handler captures the raw pointer, and its subscription is kept in the same object.
    GlobalCoroutineManager* shared = g_globalInstance.get();
    shared->_quit =
        runtime->Loop().Lifecycle().QuitRequested.Subscribe([shared] { shared->StopAllCoroutines(); });
  }
  return *g_globalInstance;
}

void GlobalCoroutineManager::DestroyInstance() {
  // A later Instance() call would build a new one.
  g_globalInstance.reset();
}
