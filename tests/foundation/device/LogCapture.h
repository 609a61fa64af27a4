/*
 * Swaps the global log sink for one that gathers text while the object lives, then removes it and
 * restores the earlier level.
 */
#pragma once
#include <string>
#include <vector>

#include "foundation/logging/DDebug.h"

// Collects log lines at debug level for one test.
struct LogCapture {
  std::vector<std::string> Lines;
  DDebug::LogLevel Previous = DDebug::LogLevelType();
  LogCapture() {
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    // The sink holds this object's address, so the object must stay where it was built.
    DDebug::SetSink(
        [this](DDebug::LogLevel, std::string_view, std::string_view text) { Lines.emplace_back(text); });
  }
  ~LogCapture() {
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(Previous);
  }
  // Counts matching lines, not occurrences within a line.
  int Count(const std::string& part) const {
    int n = 0;
    for (const std::string& line : Lines) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
};
