#include "engine/core/MainThread.h"

#include <atomic>
#include <thread>

namespace engine {

namespace {
std::atomic<std::thread::id> g_mainThread{};
}

void MarkMainThread() {
  g_mainThread.store(std::this_thread::get_id());
}

bool IsMainThread() {
  const std::thread::id main = g_mainThread.load();
  return main == std::thread::id{} || main == std::this_thread::get_id();
}

}  // namespace engine
