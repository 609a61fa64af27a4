/*
 * While an instance lives, DDebug runs at Debug level and its lines go into a list that tests can
 * search.
 */
#pragma once
// Collects log lines for a test and restores the logger afterwards.
#include <string>
#include <vector>

#include "foundation/logging/DDebug.h"

class LogCapture {
 public:
  LogCapture() : _previous(DDebug::LogLevelType()) {
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    // The sink holds this, so the object must stay where it was built. The text is a view, hence
    // the copy.
    DDebug::SetSink([this](DDebug::LogLevel level, std::string_view, std::string_view text) {
      lines.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() {
    // Clears the sink instead of putting an earlier one back, so captures must not be nested.
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(_previous);
  }
  bool Has(DDebug::LogLevel level, const std::string& text) const {
    for (const auto& line : lines)
      if (line.level == level && line.text == text) return true;
    return false;
  }
  bool AnyAt(DDebug::LogLevel level) const {
    for (const auto& line : lines)
      if (line.level == level) return true;
    return false;
  }

  struct Line {
    DDebug::LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;

 private:
  DDebug::LogLevel _previous;
};
