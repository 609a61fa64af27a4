/*
 * Passes each log line to the installed sink or, without one, to stderr, with one mutex guarding
 * both writing and replacing the sink.
 */
#include "engine/core/EngineLog.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {
std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}
EngineLog::Sink& CurrentSink() {
  static EngineLog::Sink sink;
  return sink;
}
}  // namespace

void EngineLog::Write(std::string_view line) {
  std::lock_guard lock(SinkMutex());
  if (CurrentSink()) {
    // The sink runs under the mutex, so it must not call Write or SetSink itself.
    CurrentSink()(line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void EngineLog::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  CurrentSink() = std::move(sink);
}

}  // namespace engine
