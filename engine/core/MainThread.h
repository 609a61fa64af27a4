#pragma once
// Game logic and every UI object belong to the main thread. The backend marks the main thread at
// start-up; ZENDALO_ASSERT_MAIN_THREAD() then catches calls from other threads in debug builds.
#include <cassert>

namespace engine {

// Records the calling thread as the main thread.
void MarkMainThread();
// True on the main thread, and everywhere while no main thread has been marked.
bool IsMainThread();

}  // namespace engine

#define ZENDALO_ASSERT_MAIN_THREAD() \
  assert(::engine::IsMainThread() && "main-thread only: hand the call over with InvokeInMainThread")
