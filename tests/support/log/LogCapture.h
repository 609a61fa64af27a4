/*
 * The constructor installs a sink that appends to _lines under _mutex, and the readers take the
 * same lock, so a test can look while other threads still log.
 */
#pragma once
// Collects the log lines of a test (from any thread) at the Debug level and restores the logger
// afterwards.
#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/logging/DDebug.h"

namespace test_support {

class LogCapture {
 public:
  struct Line {
    DDebug::LogLevel level;
    std::string channel;
    std::string text;
  };

  LogCapture() : _previous(DDebug::LogLevelType()) {
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    DDebug::SetSink([this](DDebug::LogLevel level, std::string_view channel, std::string_view text) {
      std::lock_guard lock(_mutex);
      // The views are copied into strings, since they may not outlive the call.
      _lines.push_back({level, std::string(channel), std::string(text)});
    });
  }
  // The sink becomes null, not an earlier one, so two captures must not overlap.
  ~LogCapture() {
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(_previous);
  }
  // The sink holds this object's address, so it must not be copied.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
  }
  // Lines that hold `part`.
  size_t Count(std::string_view part) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(
        _lines.begin(), _lines.end(), [&](const Line& l) { return l.text.find(part) != std::string::npos; }));
  }
  bool Contains(std::string_view part) const { return Count(part) > 0; }
  void Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
  }

 private:
  mutable std::mutex _mutex;
  std::vector<Line> _lines;
  DDebug::LogLevel _previous;
};

}  // namespace test_support
